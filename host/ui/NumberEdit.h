#pragma once
// The host's numeric edit for whole numbers. A value the program sets is kept and shown exactly
// as it is, even outside the bounds, so that saving gives back what was loaded; what the user types
// stays within the bounds. Unset bounds mean no limit; an empty text reads as 0.
#include <optional>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Controls.h"

class QLineEdit;

class USERPROP_RUNTIME_EXPORT TNumberEdit : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TNumberEdit(TComponent* owner);

  int Value() const;
  void SetValue(int value);
  QString Text() const;
  void SetText(const QString& text);

  int Decimals() const { return decimals_; }
  void SetDecimals(int decimals);
  std::optional<int> MinValue() const { return minValue_; }
  std::optional<int> MaxValue() const { return maxValue_; }
  void SetMinValue(int value);
  void SetMaxValue(int value);
  void ClearBounds();

  QLineEdit* LineEditWidget() const;
  TNotifyEvent OnChange;

private:
  int Clamp(qint64 value) const;
  void UpdateValidator();
  int decimals_ = 0;
  std::optional<int> minValue_, maxValue_;
  bool typedByUser_ = false;
};
