#pragma once
// How contracts of funds raising and placement are marked in their lists: the colours of contracts
// with overdue principal or interest, the colours and the lead time of the warning that they are
// about to be overdue, and the lead time and colour of the warning that an obligation under a
// guarantee falls due. Client parameters of the extended store only; nothing on the server.
#include "pages/StdUserProp_Frame.h"

class TLoanDocFrame : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit TLoanDocFrame(TComponent* owner) : TStdUserPropFrame(owner) { ReloadAtFirstAfterShow(); }

protected:
  void DeclareBindings(TBindings& bindings) override;
};
