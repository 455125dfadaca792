#include "dialog/PageTexts.h"

#include <algorithm>

#include "host/ui/LineGroupBox.h"
#include "platform/vcl/CaptionText.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Controls whose caption is drawn as text; an edit's or a frame's caption never is.
bool ShowsCaption(const TControl& control) {
  return dynamic_cast<const TLabel*>(&control) || dynamic_cast<const TButtonControl*>(&control) ||
         dynamic_cast<const TLineGroupBox*>(&control) || dynamic_cast<const TPanel*>(&control);
}

void Collect(const TWinControl& parent, std::vector<TShownText>& texts) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* control = parent.Controls(i);
    if (!control->Visible()) continue;
    if (ShowsCaption(*control) && !control->Caption().isEmpty())
      texts.push_back({control, FoldedForSearch(WithoutAccelerators(CaptionLines(control->Caption())))});
    // A colour box is no combo box here: its entries name colours.
    if (auto* combo = dynamic_cast<const TComboBox*>(control))
      for (const QString& item : combo->Items().Items()) texts.push_back({control, FoldedForSearch(item)});
    if (auto* inner = dynamic_cast<const TWinControl*>(control)) Collect(*inner, texts);
  }
}

}  // namespace

std::vector<TShownText> ShownTexts(const TWinControl& root) {
  std::vector<TShownText> texts;
  Collect(root, texts);
  return texts;
}

QString FoldedForSearch(const QString& text) {
  QString folded = text.toCaseFolded();
  // Ё folds to ё; many write е for both, and the captions do not always spell it.
  folded.replace(u'\u0451', u'\u0435');
  return folded;
}

QStringList SearchWords(const QString& typed) {
  return FoldedForSearch(typed).simplified().split(u' ', Qt::SkipEmptyParts);
}

bool EveryWordOccurs(const QStringList& words, const QStringList& texts) {
  return std::all_of(words.begin(), words.end(), [&](const QString& word) {
    return std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.contains(word); });
  });
}
