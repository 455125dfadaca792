#pragma once
// The host's group box: no frame, only its caption at the top followed by a line to the right edge.
#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Controls.h"

class USERPROP_RUNTIME_EXPORT TLineGroupBox : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TLineGroupBox(TComponent* owner);
  bool IsContainer() const override { return true; }
  void SetCaption(const QString& caption) override;
  // Aligned children start below the caption line.
  QRect AlignRect() const override;
};
