/*
 * Joins a line edit and a button into one control whose value is the edit's text, and can fill
 * that text from a record on the server. The button and the shortcut keys both end in Lookup(),
 * which fetches the records, passes them to a chooser shared by all these edits and copies one
 * field of the chosen record into the text. The reference name and the result field have to be set
 * before that. Problems are raised as exceptions and leave the text as it was.
 */
#include "host/ui/ReferenceEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "host/server/ServerChannel.h"
#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"
#include "platform/xml/XmlDocument.h"

namespace {

std::optional<int> ChooseInDialog(const TReferenceEdit& edit, const std::vector<TReferenceRecord>& records) {
  // The edit's present text goes along so that the window can open on the record it came from.
  TReferenceLookup window(edit.Widget()->window(), edit.RefName(), records, edit.ResultFieldName(), edit.Text());
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.ChosenRecord();
}

// The keys that open a drop-down list elsewhere.
bool OpensLookup(const QEvent* event) {
  // The cast below is valid only for key events, so other types leave here first.
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  // The keypad flag is dropped so that the arrow on the numeric pad counts as well. The other
  // modifiers must match exactly: Ctrl+Alt+Down opens nothing.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  return (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier) ||
         (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier);
}

TReferenceEdit::TChooser& Chooser() {
  // Created on first use and returned by reference, so SetChooser() replaces it in place for every
  // edit.
  static TReferenceEdit::TChooser chooser = &ChooseInDialog;
  return chooser;
}

}  // namespace

TReferenceEdit::TReferenceEdit(TComponent* owner) : TWinControl(owner, new QWidget(NewControlWidgetParent())) {
  edit_ = new QLineEdit(Widget());
  button_ = new QToolButton(Widget());
  button_->setText(QStringLiteral("…"));
  // A click on the button leaves the keyboard focus where it was.
  button_->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(Widget());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(edit_, 1);
  layout->addWidget(button_);
  // Focus given to the outer widget lands in the line edit, where the typing happens.
  Widget()->setFocusProxy(edit_);
  Widget()->setFocusPolicy(Qt::StrongFocus);
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
  Connect(button_, &QToolButton::clicked, [this] { Lookup(); });
  // Keys arrive at the inner edit, not at the outer widget; WidgetEvent() compares against this
  // one.
  WatchWidget(edit_);
  Connect(edit_, &QLineEdit::textChanged, [this] {
    if (OnChange) OnChange(this);
  });
}

bool TReferenceEdit::WidgetEvent(QWidget* widget, QEvent* event) {
  // Those keys open the lookup window too, so that a keyboard user never needs the mouse for it.
  // The key is taken even when the lookup fails: it has been answered, by the error.
  if (widget == edit_ && OpensLookup(event)) {
    RunGuarded([this] { Lookup(); });
    return true;
  }
  return TWinControl::WidgetEvent(widget, event);
}

QVariant TReferenceEdit::Value() const { return QVariant(edit_->text()); }

void TReferenceEdit::SetValue(const QVariant& value) { edit_->setText(value.isNull() ? QString() : value.toString()); }

QString TReferenceEdit::Text() const { return edit_->text(); }
void TReferenceEdit::SetText(const QString& text) { edit_->setText(text); }

// Each child of the result's root becomes a record and its attributes the fields: A="1" B="2"
// gives the pairs (A, 1) and (B, 2). Nothing is cached, so each call asks the server again.
std::vector<TReferenceRecord> TReferenceEdit::LoadRecords() const {
  if (refName_.isEmpty())
    throw EServerError(
        QStringLiteral("Внутренняя ошибка программы: поле выбора %1 не указывает справочник").arg(Name()));
  const XmlDocument request = NewRequest(refName_, ServerProtocol::kList);
  const XmlDocument result = ParseResult(ExecXML(request.XML()));
  std::vector<TReferenceRecord> records;
  for (const XmlNode& child : result.DocumentElement().ChildNodes()) {
    const XmlElement element = child.AsElement();
    TReferenceRecord record;
    for (const auto& [name, value] : element.Attributes()) record.emplace_back(name, value);
    records.push_back(std::move(record));
  }
  return records;
}

bool TReferenceEdit::Lookup() {
  // Loaded before the chooser runs, so a failed request raises without a window having opened.
  const std::vector<TReferenceRecord> records = LoadRecords();
  const std::optional<int> chosen = Chooser()(*this, records);
  // The chooser can be replaced, so an index outside the records is treated like no choice.
  if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(records.size())) return false;
  for (const auto& [field, value] : records[static_cast<std::size_t>(*chosen)])
    if (field.compare(resultFieldName_, Qt::CaseInsensitive) == 0) {
      // The first field with a matching name wins, in any letter case; the text change then
      // reaches OnChange.
      SetValue(value);
      return true;
    }
  throw EServerError(
      QStringLiteral("В записях справочника %1 нет поля %2. Что сделать: сообщите администратору сервера.")
          .arg(refName_, resultFieldName_));
}

TReferenceEdit::TChooser TReferenceEdit::SetChooser(TChooser chooser) {
  TChooser previous = std::move(Chooser());
  // An empty chooser brings the lookup window back, so the slot always holds something callable.
  Chooser() = chooser ? std::move(chooser) : TChooser(&ChooseInDialog);
  return previous;
}

BEGIN_CLASS_INFO(TReferenceEdit, TWinControl)
    .String(QStringLiteral("RefName"), &TReferenceEdit::SetRefName)
    .String(QStringLiteral("ResultFieldName"), &TReferenceEdit::SetResultFieldName)
    .String(QStringLiteral("Text"), &TReferenceEdit::SetText)
    .Event(QStringLiteral("OnChange"), &TReferenceEdit::OnChange) END_CLASS_INFO()
