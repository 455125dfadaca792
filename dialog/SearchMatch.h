#pragma once
// How a typed query meets one page: word by word, each word by the best way it occurs, from the
// node's caption down to a word one letter off, and which of the page's controls it finds.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "dialog/PageTexts.h"

class TControl;

// How a word was found, best first.
enum class TMatchKind : std::uint8_t {
  Caption,   // in the node's caption
  Exact,     // as typed, a word the page shows or its start (a word being typed)
  WordForm,  // another form of the word (its Russian stem)
  Keyword,   // a word the page or a control is known by without showing it, or one of its synonyms
  Typo,      // a word of five letters or more, one letter inserted, left out, changed or two swapped
  None,
};

struct TPageMatch {
  // The weakest of the words' best ways; None when a word does not occur or no control passes the
  // filters.
  TMatchKind kind = TMatchKind::None;
  // The controls that a word finds (in its best way), in the page's order; each once.
  std::vector<TControl*> controls;
  // The query with each word that only a typo found replaced by the word it was taken for; empty
  // when there is none.
  QString corrected;
  bool Matches() const { return kind != TMatchKind::None; }
};

// What the page offers a search: its caption in the tree, its controls, its synonyms (lines of its
// Keywords, each the words a user may type for one thing) and which controls the query's filters
// let through (all when it has none).
struct TSearchablePage {
  QString caption;
  std::vector<TSearchEntry> entries;
  QStringList synonyms;
};

// `passes` says per entry whether it passes the query's filters; a query of filters only finds
// every control that passes.
TPageMatch MatchPage(const TSearchQuery& query, const TSearchablePage& page, const std::vector<bool>& passes);

// Whether `a` becomes `b` by one insertion, deletion, change or swap of two neighbours.
bool OneEditApart(const QString& a, const QString& b);
