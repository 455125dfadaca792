/*
 * Shows the installed wait sign for one scope, hiding it only if shown.
 */
#include "host/server/ServerWait.h"

template class TInstalled<IServerWaitSign>;

TServerWait::TServerWait() {
  IServerWaitSign* sign = TInstalled<IServerWaitSign>::Current();
  if (sign && sign->Show()) shown_ = sign;
}

TServerWait::~TServerWait() {
  if (shown_) shown_->Hide();
}
