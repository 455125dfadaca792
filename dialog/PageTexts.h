#pragma once
// What a search of the settings looks in: the texts a page shows, read from its controls as their
// descriptions made them, and the folding under which a word matches whatever its letter case.
#include <QString>
#include <QStringList>
#include <vector>

class TControl;
class TWinControl;

// A text on screen and the control that shows it, folded for the search (FoldedForSearch).
struct TShownText {
  TControl* control;
  QString text;
};

// In the order of the controls inside `root`, depth first: the captions of labels, buttons, check
// boxes, radio buttons, group boxes and panels as drawn (no accelerator marks), and the entries of
// combo boxes; not what edits,
// memos and lookups hold (the user's or the server's values) and not the names in colour boxes.
// A control hidden by its own flag shows nothing, nor does anything inside it.
std::vector<TShownText> ShownTexts(const TWinControl& root);

// Letter case folded in every alphabet, and ё as е.
QString FoldedForSearch(const QString& text);
// The folded words of what the user typed, split at blanks; none for blanks only.
QStringList SearchWords(const QString& typed);
// Whether each word occurs in at least one of the texts.
bool EveryWordOccurs(const QStringList& words, const QStringList& texts);
