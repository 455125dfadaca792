#pragma once
// What a search of the settings looks in: for each control of a page, the texts it shows, read from
// the controls as their descriptions made them, and the words it is known by without showing them;
// and the folding and word splitting under which a typed word meets them.
#include <QString>
#include <QStringList>
#include <vector>

class TControl;
class TWinControl;

// One control a search can find. `shown` is what it draws (captions, fixed entries), `hidden` what
// finds it without being drawn (its Keywords; whatever else names it, such as the key of the value it
// shows); both as written, folded when they are compared.
struct TSearchEntry {
  TControl* control;
  QStringList shown;
  QStringList hidden;
};

// In the order of the controls inside `page`, depth first: labels, buttons, check boxes, radio
// buttons, group boxes and panels with their captions as drawn (no accelerator marks), combo boxes
// with their entries, and every control that carries Keywords. Not what edits, memos and lookups
// hold (the user's or the server's values) and not the names in colour boxes. A control hidden by
// its own flag shows nothing, nor does anything inside it. The page's own Keywords are its
// synonyms (TPageSearch), not an entry.
std::vector<TSearchEntry> SearchEntries(const TWinControl& page);

// Letter case folded in every alphabet, and ё as е.
QString FoldedForSearch(const QString& text);

// A word of a text and its Russian stem, both folded.
struct TSearchWord {
  QString word;
  QString stem;
};
// A text as the search compares it: folded whole (for what is typed as a part of it) and in words.
// A word is a run of letters and digits; one written in parts (ExportZORFolder, Exchange.Folder)
// also gives each part. Kept per text for the process, since the same texts are read at every key.
struct TSearchText {
  QString folded;
  std::vector<TSearchWord> words;
};
const TSearchText& SearchText(const QString& text);
// The same, not kept: for texts that come and go (a history's records).
TSearchText SearchTextOnce(const QString& text);

// What the user typed: its folded words, split as texts are (SearchText), each once, and the names
// of the filters it asks for (`@name`, without the @).
struct TSearchQuery {
  std::vector<TSearchWord> words;
  QStringList filters;
  bool Empty() const { return words.empty() && filters.isEmpty(); }
};
TSearchQuery ParseSearchQuery(const QString& typed);
