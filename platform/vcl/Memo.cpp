/*
 * Shows a multi-line Qt editor as a list of lines and as one LF-separated text, both computed from
 * the document on each read, so there is no second copy to keep in step. Writes go the other way:
 * a change to one line reads all lines, edits the list and sets the whole text again. Either route
 * leaves the editor alone when the text is the same, and a real change comes back through the
 * editor's signal as OnChange.
 */
#include <QPlainTextEdit>
#include <QTextDocument>

#include "platform/vcl/StdCtrls.h"

namespace {

// Qt ends its paragraphs with U+2029 and breaks a line inside one with U+2028 (Shift+Enter, or a
// pasted text); a memo's lines know only LF, so that a line never holds a hidden line break.
QString WithLineFeeds(QString text) {
  text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
  return text;
}

QString DocumentText(const QPlainTextEdit* editor) { return WithLineFeeds(editor->document()->toRawText()); }

// "a\n\n" splits into "a", "" and "", and dropping the last leaves "a" and "". Only one empty
// piece goes, so "\n" is one empty line, while an empty text has no lines at all.
QStringList SplitLines(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList lines = text.split(u'\n');
  // A final line break ends the last line; it does not start an empty one.
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// An item that holds a line break becomes several lines here, so the count read back can exceed
// the number of items given. The list "a", "" joins to "a\n" and gets a second LF.
QString JoinLines(const QStringList& lines) {
  QString text = WithLineFeeds(lines.join(u'\n'));
  // So that an empty last line survives the split above.
  if (!lines.isEmpty() && lines.last().isEmpty()) text += u'\n';
  return text;
}

class TMemoLines final : public TControlStrings {
public:
  explicit TMemoLines(QPlainTextEdit* editor) : editor_(editor) {}

  int Count() const override { return static_cast<int>(Items().size()); }
  QStringList Items() const override { return SplitLines(DocumentText(editor_)); }
  void Assign(const QStringList& items) override {
    const QString text = JoinLines(items);
    // An unchanged text keeps the cursor and raises no OnChange.
    if (text != DocumentText(editor_)) editor_->setPlainText(text);
  }

protected:
  // Splits the whole document on each call, so a loop over many lines is cheaper on one Items()
  // result. The index must name an existing line.
  QString Get(int index) const override { return Items()[index]; }
  void DoPut(int index, const QString& item) override {
    Change([&](QStringList& lines) { lines[index] = item; });
  }
  void DoInsert(int index, const QString& item) override {
    Change([&](QStringList& lines) { lines.insert(index, item); });
  }
  void DoDelete(int index) override {
    Change([&](QStringList& lines) { lines.removeAt(index); });
  }

private:
  template <class F>
  void Change(F change) {
    // Works on a copy, so the editor sees one setPlainText per change, which also resets its
    // cursor and undo history.
    QStringList lines = Items();
    change(lines);
    Assign(lines);
  }
  QPlainTextEdit* editor_;
};

}  // namespace

TMemo::TMemo(TComponent* owner) : TWinControl(owner, new QPlainTextEdit(NewControlWidgetParent())) {
  QPlainTextEdit* editor = PlainTextEditWidget();
  editor->setFocusPolicy(Qt::StrongFocus);
  lines_ = std::make_unique<TMemoLines>(editor);
  SetTabStop(true);
  SetBounds(0, 0, 185, 89);
  SetWordWrap(false);
  SetScrollBars(ssNone);
  // Connected last, so the setup above cannot reach OnChange.
  Connect(editor, &QPlainTextEdit::textChanged, [this] {
    if (!Loading() && OnChange) OnChange(this);
  });
}

TMemo::~TMemo() = default;

QPlainTextEdit* TMemo::PlainTextEditWidget() const { return static_cast<QPlainTextEdit*>(Widget()); }

QString TMemo::Text() const { return DocumentText(PlainTextEditWidget()); }

void TMemo::SetText(const QString& text) {
  QString lines = WithLineFeeds(text);
  // CR LF goes first: replacing lone CRs before it would turn "a\r\nb" into "a\n\nb", with an
  // extra empty line.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  if (lines != Text()) PlainTextEditWidget()->setPlainText(lines);
}

void TMemo::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  PlainTextEditWidget()->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
  scrollBars_ = scrollBars;
  // A bar is either permanently on or off, never shown on demand: ssVertical keeps the vertical
  // one even for a short text.
  const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
  const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
  PlainTextEditWidget()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  PlainTextEditWidget()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool TMemo::ReadOnly() const { return PlainTextEditWidget()->isReadOnly(); }

void TMemo::SetReadOnly(bool readOnly) { PlainTextEditWidget()->setReadOnly(readOnly); }

bool TMemo::WantsSpecialKey(std::uint16_t key) const { return key == VK_RETURN && wantReturns_; }

BEGIN_CLASS_INFO(TMemo, TWinControl)
    .Custom(QStringLiteral("Lines.Strings"), ControlStringsProperty(&TMemo::Lines))
    .Bool(QStringLiteral("WordWrap"), &TMemo::SetWordWrap)
    .Enum(QStringLiteral("ScrollBars"), &TMemo::SetScrollBars,
          {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}})
    .Bool(QStringLiteral("ReadOnly"), &TMemo::SetReadOnly)
    .Bool(QStringLiteral("WantReturns"), &TMemo::SetWantReturns)
    .Event(QStringLiteral("OnChange"), &TMemo::OnChange) END_CLASS_INFO()
