/*
 * Turns the text of a line edit into a whole number and back, and keeps apart what the user typed
 * from what the program set. Each edit by the user passes the validator, which refuses text that
 * cannot lead to a number within the bounds, and raises a flag that makes Value() clamp its
 * result. Setting a value or a text from the program lowers the flag, and the bounds are then left
 * out of the reading. Validator and control share one parser, so both see the same number in the
 * same text.
 */
#include "host/ui/NumberEdit.h"

#include <QLineEdit>
#include <QValidator>
#include <limits>

namespace {

// The fraction is cut off, not rounded: with two decimals "12.99" gives 12. With no decimals a
// point makes the text unreadable, and the result is nullopt, as it is for a number too large for
// 64 bits.
std::optional<qint64> ParseNumber(const QString& text, int decimals) {
  QString whole = text.trimmed();
  if (decimals > 0) {
    const qsizetype point = whole.indexOf(u'.');
    if (point >= 0) whole.truncate(point);
  }
  // A lone minus counts as 0 too: it is also what "-.5" leaves once its fraction is cut.
  if (whole.isEmpty() || whole == u"-") return 0;
  bool ok = false;
  const qint64 value = whole.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// Lets the user type only what can still become a number within the bounds.
class BoundedIntegerValidator : public QValidator {
public:
  BoundedIntegerValidator(QObject* parent, const TNumberEdit* edit) : QValidator(parent), edit_(edit) {}

  State validate(QString& input, int&) const override {
    if (input.isEmpty()) return Acceptable;
    // With no lower bound a minus is welcome; with a bound of 0 or more no text that starts with
    // one can become valid.
    const bool negativeAllowed = !edit_->MinValue() || *edit_->MinValue() < 0;
    qsizetype pos = 0;
    if (input[0] == u'-') {
      if (!negativeAllowed) return Invalid;
      pos = 1;
    }
    bool seenPoint = false;
    int fraction = 0;
    // isDigit() also accepts the digits of other scripts, so the code is compared with 128 to keep
    // to ASCII.
    for (; pos < input.size(); ++pos) {
      if (input[pos] == u'.' && edit_->Decimals() > 0 && !seenPoint) {
        seenPoint = true;
      } else if (input[pos].isDigit() && input[pos].unicode() < 128) {
        if (seenPoint && ++fraction > edit_->Decimals()) return Invalid;
      } else {
        return Invalid;
      }
    }
    if (input == u"-") return Intermediate;
    const std::optional<qint64> value = ParseNumber(input, edit_->Decimals());
    // Parsing in 64 bits lets a number such as 3000000000 be read and then refused here, instead
    // of wrapping round in an int.
    if (!value || *value > std::numeric_limits<int>::max() || *value < std::numeric_limits<int>::min()) return Invalid;
    if (edit_->MaxValue() && *value > *edit_->MaxValue()) return Invalid;
    // More digits can lift a positive number over the lower bound: with a minimum of 10, "1" may
    // still become 15. A negative one only sinks further, so with a minimum of -5, "-7" is refused
    // at once.
    if (edit_->MinValue() && *value < *edit_->MinValue()) return *value < 0 ? Invalid : Intermediate;
    return Acceptable;
  }

  // Qt calls this when editing ends on text that is not yet acceptable: with a minimum of 10, "1"
  // becomes "10".
  void fixup(QString& input) const override {
    const std::optional<qint64> value = ParseNumber(input, edit_->Decimals());
    if (!value) return;
    qint64 clamped = *value;
    if (edit_->MinValue()) clamped = std::max<qint64>(clamped, *edit_->MinValue());
    if (edit_->MaxValue()) clamped = std::min<qint64>(clamped, *edit_->MaxValue());
    input = QString::number(clamped);
  }

private:
  const TNumberEdit* edit_;
};

}  // namespace

TNumberEdit::TNumberEdit(TComponent* owner) : TWinControl(owner, new QLineEdit(NewControlWidgetParent())) {
  QLineEdit* edit = LineEditWidget();
  edit->setText(QStringLiteral("0"));
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setValidator(new BoundedIntegerValidator(edit, this));
  edit->setFocusPolicy(Qt::StrongFocus);
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
  // Qt emits textEdited only for the user's edits, but textChanged for setText() as well, so
  // OnChange also reports values set by the program.
  Connect(edit, &QLineEdit::textEdited, [this] { typedByUser_ = true; });
  Connect(edit, &QLineEdit::textChanged, [this] {
    if (OnChange) OnChange(this);
  });
}

QLineEdit* TNumberEdit::LineEditWidget() const { return static_cast<QLineEdit*>(Widget()); }

// The upper bound is applied last and wins if the two cross. The final clamp makes the narrowing
// to int lossless: 5000000000 without bounds gives 2147483647.
int TNumberEdit::Clamp(qint64 value) const {
  if (minValue_) value = std::max<qint64>(value, *minValue_);
  if (maxValue_) value = std::min<qint64>(value, *maxValue_);
  return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TNumberEdit::Value() const {
  const std::optional<qint64> value = ParseNumber(LineEditWidget()->text(), decimals_);
  if (!value) return 0;
  // A number still being typed may lie under the lowest value; what the user typed counts clamped.
  if (typedByUser_) return Clamp(*value);
  return static_cast<int>(std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void TNumberEdit::SetValue(int value) {
  // Lowered before the text changes, because setText() may run OnChange, whose handler can read
  // Value().
  typedByUser_ = false;
  QString text = QString::number(value);
  if (decimals_ > 0) text += u'.' + QString(decimals_, u'0');
  LineEditWidget()->setText(text);
}

QString TNumberEdit::Text() const { return LineEditWidget()->text(); }

void TNumberEdit::SetText(const QString& text) {
  typedByUser_ = false;
  // setText() does not consult the validator, so text outside the bounds is shown as given.
  LineEditWidget()->setText(text);
}

void TNumberEdit::SetDecimals(int decimals) { decimals_ = std::max(0, decimals); }
void TNumberEdit::SetMinValue(int value) { minValue_ = value; }
void TNumberEdit::SetMaxValue(int value) { maxValue_ = value; }
void TNumberEdit::ClearBounds() {
  minValue_.reset();
  maxValue_.reset();
}

BEGIN_CLASS_INFO(TNumberEdit, TWinControl)
    .Int(QStringLiteral("Value"), &TNumberEdit::SetValue)
    .String(QStringLiteral("Text"), &TNumberEdit::SetText)
    .Int(QStringLiteral("Decimals"), &TNumberEdit::SetDecimals)
    .Int(QStringLiteral("MinValue"), &TNumberEdit::SetMinValue)
    .Int(QStringLiteral("MaxValue"), &TNumberEdit::SetMaxValue)
    .Event(QStringLiteral("OnChange"), &TNumberEdit::OnChange) END_CLASS_INFO()
