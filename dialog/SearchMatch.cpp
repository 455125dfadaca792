#include "dialog/SearchMatch.h"

#include <algorithm>

namespace {

constexpr qsizetype kTypoMinLength = 5;

// The tiers in which a word's finds are counted: a word found as shown counts only those, one found
// only by a keyword counts those, and one found only by a typo counts the typos.
int Tier(TMatchKind kind) {
  switch (kind) {
    case TMatchKind::Caption:
    case TMatchKind::Exact:
    case TMatchKind::WordForm:
      return 0;
    case TMatchKind::Keyword:
      return 1;
    case TMatchKind::Typo:
      return 2;
    case TMatchKind::None:
      break;
  }
  return 3;
}

struct TWordFind {
  TMatchKind kind = TMatchKind::None;
  QString nearest;  // for a typo: the word of the text it was taken for
};

// What a word is compared with: what the user types (the start of a word too, since it may still
// be being typed, and a typo), or a synonym, which is a whole word written by the page (itself or
// another of its forms only, so that «лог» stands for no «логин»).
enum class TCompare : std::uint8_t { Typed, Synonym };

// How a word occurs in one text: as one of its words or, typed, the start of one; as a form of one
// of its words; or, typed, one edit from one of its words or their stems.
TWordFind FindWord(const TSearchWord& typed, const TSearchText& text, TCompare compare = TCompare::Typed) {
  for (const TSearchWord& word : text.words)
    if (compare == TCompare::Typed ? word.word.startsWith(typed.word) : word.word == typed.word)
      return {TMatchKind::Exact, {}};
  for (const TSearchWord& word : text.words)
    if (word.stem == typed.stem) return {TMatchKind::WordForm, {}};
  if (compare == TCompare::Synonym || typed.word.size() < kTypoMinLength) return {};
  // Stems are compared only letter for letter: a stem one letter longer is mostly another word
  // (расход, расходн), while a changed or swapped letter in an equally long stem is a typo in
  // another form of the same word (сертефиката, сертификатов).
  for (const TSearchWord& word : text.words)
    if (OneEditApart(typed.word, word.word) ||
        (typed.stem.size() == word.stem.size() && typed.stem.size() >= kTypoMinLength - 1 &&
         OneEditApart(typed.stem, word.stem)))
      return {TMatchKind::Typo, word.word};
  return {};
}

// The same find met at the level its source stands for: a caption's is the best, a hidden text's
// a keyword's, and a typo stays a typo.
TMatchKind Lift(TMatchKind found, TMatchKind sourceLevel) {
  if (found == TMatchKind::None || found == TMatchKind::Typo) return found;
  return sourceLevel == TMatchKind::Exact ? found : sourceLevel;
}

// One word over the whole page: its best kind, its nearest word for a typo, the controls found at
// that best kind's tier.
struct TWordOnPage {
  TWordFind best;
  std::vector<bool> found;  // per entry
  int foundTier = 3;

  void Offer(TMatchKind kind, const QString& nearest, std::size_t entry, std::size_t entries) {
    if (kind == TMatchKind::None) return;
    if (kind < best.kind) best = {kind, nearest};
    const int tier = Tier(kind);
    if (tier < foundTier) {
      foundTier = tier;
      found.assign(entries, false);
    }
    // The caption or the page itself finds no control.
    if (tier == foundTier && entry < entries) found[entry] = true;
  }
};

TWordOnPage FindOnPage(const TSearchWord& typed, const TSearchablePage& page, const std::vector<bool>& passes) {
  const std::size_t count = page.entries.size();
  TWordOnPage on;
  on.found.assign(count, false);
  const TWordFind caption = FindWord(typed, SearchText(page.caption));
  on.Offer(Lift(caption.kind, TMatchKind::Caption), caption.nearest, count, count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!passes[i]) continue;
    const TSearchEntry& entry = page.entries[i];
    for (const QString& shown : entry.shown) {
      const TWordFind find = FindWord(typed, SearchText(shown));
      on.Offer(find.kind, find.nearest, i, count);
    }
    for (const QString& hidden : entry.hidden) {
      const TWordFind find = FindWord(typed, SearchText(hidden));
      on.Offer(Lift(find.kind, TMatchKind::Keyword), find.nearest, i, count);
    }
  }
  // A synonym line that holds the word stands for each of its words: the controls that show one are
  // found, and the page is found by the line even where none shows.
  for (const QString& line : page.synonyms) {
    const TSearchText& synonyms = SearchText(line);
    const TWordFind find = FindWord(typed, synonyms);
    if (find.kind == TMatchKind::None) continue;
    const TMatchKind kind = find.kind == TMatchKind::Typo ? TMatchKind::Typo : TMatchKind::Keyword;
    on.Offer(kind, find.nearest, count, count);
    for (std::size_t i = 0; i < count; ++i) {
      if (!passes[i]) continue;
      for (const TSearchWord& synonym : synonyms.words)
        for (const QString& shown : page.entries[i].shown)
          if (FindWord(synonym, SearchText(shown), TCompare::Synonym).kind != TMatchKind::None)
            on.Offer(kind, {}, i, count);
    }
  }
  return on;
}

}  // namespace

bool OneEditApart(const QString& a, const QString& b) {
  const qsizetype la = a.size(), lb = b.size();
  if (std::abs(la - lb) > 1 || a == b) return false;
  qsizetype i = 0;
  while (i < la && i < lb && a[i] == b[i]) ++i;
  if (la == lb) {
    // One change, or the two neighbours at i swapped.
    if (a.mid(i + 1) == b.mid(i + 1)) return true;
    return i + 1 < la && a[i] == b[i + 1] && a[i + 1] == b[i] && a.mid(i + 2) == b.mid(i + 2);
  }
  // One letter more in the longer one, at i.
  return la > lb ? a.mid(i + 1) == b.mid(i) : a.mid(i) == b.mid(i + 1);
}

TPageMatch MatchPage(const TSearchQuery& query, const TSearchablePage& page, const std::vector<bool>& passes) {
  TPageMatch match;
  const std::size_t count = page.entries.size();
  std::vector<bool> found(count, false);
  if (query.words.empty()) {
    // Filters only: the controls they let through.
    for (std::size_t i = 0; i < count; ++i) found[i] = passes[i];
    if (std::find(found.begin(), found.end(), true) != found.end()) match.kind = TMatchKind::Exact;
  } else {
    match.kind = TMatchKind::Caption;
    QStringList corrected;
    bool anyTypo = false;
    for (const TSearchWord& typed : query.words) {
      const TWordOnPage on = FindOnPage(typed, page, passes);
      if (on.best.kind == TMatchKind::None) return {};
      match.kind = std::max(match.kind, on.best.kind);
      for (std::size_t i = 0; i < count; ++i)
        if (on.found[i]) found[i] = true;
      const bool typo = on.best.kind == TMatchKind::Typo && !on.best.nearest.isEmpty();
      anyTypo = anyTypo || typo;
      corrected.append(typo ? on.best.nearest : typed.word);
    }
    // Filters narrow what the words find: a page none of whose controls passes is not found.
    if (!query.filters.isEmpty() && std::find(found.begin(), found.end(), true) == found.end()) return {};
    if (anyTypo) match.corrected = corrected.join(u' ');
  }
  for (std::size_t i = 0; i < count; ++i)
    if (found[i] && (match.controls.empty() || match.controls.back() != page.entries[i].control))
      match.controls.push_back(page.entries[i].control);
  return match;
}
