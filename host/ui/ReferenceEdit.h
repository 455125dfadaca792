#pragma once
// The host's lookup edit bound to a server reference: the user types a value or picks a record of
// the reference from a list, and the chosen record's result field becomes the value.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "host/ui/ReferenceLookup.h"
#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Controls.h"

class QLineEdit;
class QToolButton;

class USERPROP_RUNTIME_EXPORT TReferenceEdit : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TReferenceEdit(TComponent* owner);

  const QString& RefName() const { return refName_; }
  void SetRefName(const QString& name) { refName_ = name; }
  const QString& ResultFieldName() const { return resultFieldName_; }
  void SetResultFieldName(const QString& name) { resultFieldName_ = name; }

  // Always a string: an empty or null value reads as the empty string.
  QVariant Value() const;
  void SetValue(const QVariant& value);
  QString Text() const;
  void SetText(const QString& text);

  // The reference's records, from the server.
  std::vector<TReferenceRecord> LoadRecords() const;
  // What the lookup button, Alt+Down and F4 do: load the records, let the user choose, take the
  // chosen one's result field. Returns false when the user chose nothing.
  bool Lookup();

  // Asks the user to choose one of the records (index), or nothing. Tests replace it; by default
  // the lookup window opens modally.
  using TChooser =
      std::function<std::optional<int>(const TReferenceEdit& edit, const std::vector<TReferenceRecord>& records)>;
  static TChooser SetChooser(TChooser chooser);

  QLineEdit* LineEditWidget() const { return edit_; }
  QToolButton* LookupButtonWidget() const { return button_; }
  TNotifyEvent OnChange;

protected:
  bool WidgetEvent(QWidget* widget, QEvent* event) override;

private:
  QString refName_;
  QString resultFieldName_;
  QLineEdit* edit_ = nullptr;
  QToolButton* button_ = nullptr;
};
