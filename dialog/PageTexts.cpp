#include "dialog/PageTexts.h"

#include <QHash>
#include <algorithm>

#include "dialog/RussianStems.h"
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

void Collect(const TWinControl& parent, std::vector<TSearchEntry>& entries) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* control = parent.Controls(i);
    if (!control->Visible()) continue;
    TSearchEntry entry{control, {}, control->Keywords()};
    if (ShowsCaption(*control) && !control->Caption().isEmpty())
      entry.shown.append(WithoutAccelerators(CaptionLines(control->Caption())));
    // A colour box is no combo box here: its entries name colours.
    if (auto* combo = dynamic_cast<const TComboBox*>(control)) entry.shown.append(combo->Items().Items());
    if (!entry.shown.isEmpty() || !entry.hidden.isEmpty()) entries.push_back(std::move(entry));
    if (auto* inner = dynamic_cast<const TWinControl*>(control)) Collect(*inner, entries);
  }
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber(); }

// The parts of a word written without blanks: at a lower-case letter followed by a capital, and
// before the last capital of a run followed by a small letter (ZORFolder: ZOR, Folder).
QStringList Parts(const QString& word) {
  QStringList parts;
  qsizetype start = 0;
  for (qsizetype i = 1; i < word.size(); ++i) {
    const QChar before = word[i - 1], at = word[i];
    const bool lowerToUpper = before.isLower() && at.isUpper();
    const bool endOfCapitals = before.isUpper() && at.isUpper() && i + 1 < word.size() && word[i + 1].isLower();
    const bool letterDigit = before.isLetter() != at.isLetter();
    if (lowerToUpper || endOfCapitals || letterDigit) {
      parts.append(word.mid(start, i - start));
      start = i;
    }
  }
  if (start > 0) parts.append(word.mid(start));
  return parts;
}

TSearchWord Word(const QString& text) {
  const QString folded = FoldedForSearch(text);
  return {folded, RussianStem(folded)};
}

TSearchText MakeSearchText(const QString& text) {
  TSearchText result{FoldedForSearch(text), {}};
  qsizetype i = 0;
  while (i < text.size()) {
    while (i < text.size() && !IsWordChar(text[i])) ++i;
    const qsizetype start = i;
    while (i < text.size() && IsWordChar(text[i])) ++i;
    if (i == start) continue;
    const QString word = text.mid(start, i - start);
    result.words.push_back(Word(word));
    for (const QString& part : Parts(word)) result.words.push_back(Word(part));
  }
  return result;
}

}  // namespace

std::vector<TSearchEntry> SearchEntries(const TWinControl& page) {
  std::vector<TSearchEntry> entries;
  Collect(page, entries);
  return entries;
}

QString FoldedForSearch(const QString& text) {
  QString folded = text.toCaseFolded();
  // Ё folds to ё; many write е for both, and the captions do not always spell it.
  folded.replace(u'\u0451', u'\u0435');
  return folded;
}

const TSearchText& SearchText(const QString& text) {
  static QHash<QString, TSearchText> texts;
  auto found = texts.constFind(text);
  if (found != texts.constEnd()) return *found;
  return *texts.insert(text, MakeSearchText(text));
}

TSearchText SearchTextOnce(const QString& text) { return MakeSearchText(text); }

TSearchQuery ParseSearchQuery(const QString& typed) {
  TSearchQuery query;
  for (const QString& part : FoldedForSearch(typed).simplified().split(u' ', Qt::SkipEmptyParts)) {
    if (part.size() > 1 && part.startsWith(u'@')) {
      query.filters.append(part.mid(1));
      continue;
    }
    // Split as the texts are, so that «документы-обработка» or «ini-файл» finds what it names.
    for (const TSearchWord& word : SearchText(part).words)
      if (std::none_of(query.words.begin(), query.words.end(),
                       [&](const TSearchWord& known) { return known.word == word.word; }))
        query.words.push_back(word);
  }
  return query;
}
