#pragma once
// Input that cannot be kept as the user gave it. The message says why and what to change; the
// control that holds the input is where the user puts it right, so whoever shows the message can
// bring that control into view and give it the focus first.
#include <utility>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/RuntimeExport.h"

class TWinControl;

class USERPROP_RUNTIME_EXPORT EInputError : public Exception {
public:
  EInputError(QString message, TWinControl* control) : Exception(std::move(message)), control_(control) {}
  TWinControl* Control() const { return control_; }

private:
  TWinControl* control_;
};
