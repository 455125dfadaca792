#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <algorithm>
#include <limits>

#include "platform/vcl/StdCtrls.h"

// Qt's own length limit would cut a longer text that the program sets, so the limit is kept here:
// of what the user types or pastes, the characters that do not fit are dropped.
class TCustomEdit::TEditValidator : public QValidator {
public:
  TEditValidator(QObject* parent, const TCustomEdit* edit) : QValidator(parent), edit_(edit) {}

  State validate(QString& input, int& cursor) const override {
    const qsizetype limit = edit_->maxLength_;
    // A text already over the limit may shrink but not grow.
    const qsizetype excess = input.size() - std::max<qsizetype>(limit, edit_->acceptedLength_);
    if (limit > 0 && excess > 0) {
      // What was just inserted ends at the cursor.
      const qsizetype from = cursor - excess;
      if (from < 0) return Invalid;
      input.remove(from, excess);
      cursor = static_cast<int>(from);
    }
    return edit_->ValidateInput(input, cursor);
  }

private:
  const TCustomEdit* edit_;
};

TCustomEdit::TCustomEdit(TComponent* owner, QLineEdit* edit) : TWinControl(owner, edit) {
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setValidator(new TEditValidator(edit, this));
  edit->setFocusPolicy(Qt::StrongFocus);
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
  // A text the program set has run OnChange already (SetText).
  Connect(edit, &QLineEdit::textChanged, [this](const QString& text) {
    acceptedLength_ = static_cast<int>(text.size());
    if (!Loading() && !handingOver_) Change();
  });
}

TCustomEdit::~TCustomEdit() {
  // The validator asks this object; it must not outlive it inside the widget.
  if (OwnLineEdit()) OwnLineEdit()->setValidator(nullptr);
}

QLineEdit* TCustomEdit::OwnLineEdit() const { return static_cast<QLineEdit*>(Widget()); }

QLineEdit* TCustomEdit::LineEditWidget() const {
  KeepWidgetCurrent();
  return OwnLineEdit();
}

QString TCustomEdit::Text() const { return WidgetStale() ? waitingText_ : OwnLineEdit()->text(); }

void TCustomEdit::SetText(const QString& text) {
  const bool changed = text != Text();
  waitingText_ = text;
  MarkWidgetStale();  // the widget takes it now if it is shown or kept current
  if (changed && !Loading()) Change();
}

void TCustomEdit::FillWidget() {
  // The program's text is taken whole, whatever the limit.
  acceptedLength_ = static_cast<int>(waitingText_.size());
  {
    const QScopedValueRollback<bool> handingOver(handingOver_, true);
    OwnLineEdit()->setText(waitingText_);
  }
  waitingText_ = QString();
  acceptedLength_ = static_cast<int>(OwnLineEdit()->text().size());
}

void TCustomEdit::SetMaxLength(int maxLength) { maxLength_ = std::max(0, maxLength); }

namespace {

// The application's style, but for the character a password edit shows for each one typed. A style
// sheet would say it too, at the price of a style-sheet style for the edit: its parsing at every
// start, and every later paint and size of the edit through it.
class PasswordCharacterStyle final : public QProxyStyle {
public:
  explicit PasswordCharacterStyle(QChar character) : character_(character) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return character_.unicode();
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

private:
  QChar character_;
};

// One style a character, kept by the application for the edits that show it.
QStyle* PasswordStyle(QChar character) {
  static QHash<char16_t, QPointer<QStyle>> styles;
  QPointer<QStyle>& style = styles[character.unicode()];
  if (!style) {
    style = new PasswordCharacterStyle(character);
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

void TCustomEdit::SetPasswordChar(QChar passwordChar) {
  passwordChar_ = passwordChar;
  const bool hidden = !passwordChar.isNull();
  OwnLineEdit()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
  OwnLineEdit()->setStyle(hidden ? PasswordStyle(passwordChar) : nullptr);
}

bool TCustomEdit::ReadOnly() const { return OwnLineEdit()->isReadOnly(); }

void TCustomEdit::SetReadOnly(bool readOnly) { OwnLineEdit()->setReadOnly(readOnly); }

QString TCustomEdit::TextHint() const { return OwnLineEdit()->placeholderText(); }

void TCustomEdit::SetTextHint(const QString& hint) { OwnLineEdit()->setPlaceholderText(hint); }

void TCustomEdit::SelectAll() { LineEditWidget()->selectAll(); }

QValidator::State TCustomEdit::ValidateInput(QString&, int&) const { return QValidator::Acceptable; }

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

BEGIN_CLASS_INFO(TCustomEdit, TWinControl)
    .String(QStringLiteral("Text"), &TCustomEdit::SetText)
    .Int(QStringLiteral("MaxLength"), &TCustomEdit::SetMaxLength)
    .Custom(QStringLiteral("PasswordChar"),
            [](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
              const QString& text = ctx.String(v);
              if (text.size() > 1) ctx.Fail(QStringLiteral("Недопустимое значение свойства: нужен один символ"));
              static_cast<TCustomEdit*>(c)->SetPasswordChar(text.isEmpty() ? QChar() : text[0]);
            })
    .Bool(QStringLiteral("ReadOnly"), &TCustomEdit::SetReadOnly)
    .String(QStringLiteral("TextHint"), &TCustomEdit::SetTextHint)
    .Event(QStringLiteral("OnChange"), &TCustomEdit::OnChange) END_CLASS_INFO()

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner, new QLineEdit(NewControlWidgetParent())) {}

IMPLEMENT_EMPTY_CLASS_INFO(TEdit, TCustomEdit)
