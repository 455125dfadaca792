#pragma once
// The host controls library's tree view, the one the host's forms navigate with.
#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/ComCtrls.h"

class USERPROP_RUNTIME_EXPORT TClientTreeView : public TTreeView {
  DECLARE_CLASS_INFO()
public:
  explicit TClientTreeView(TComponent* owner) : TTreeView(owner) {}
};
