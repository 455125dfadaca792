#pragma once
// The search over the settings dialog's page tree: as the user types in the field above the tree,
// the tree keeps the nodes whose caption or page holds every word (and the nodes above them), each
// found node says how many of its controls a word finds, the best found page is shown with those
// controls marked, and the field's line says when nothing is found or which word a typo was taken
// for. Words are compared as typed, by their Russian word forms, by the keywords a page or control
// carries, and at one letter off (SearchMatch.h). Emptying the field (Esc does) gives back the whole
// tree and the node the user had selected. It reads the pages' controls and the tree's nodes and
// changes nothing else: no value, no store.
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "dialog/PageTexts.h"
#include "dialog/SearchMarks.h"
#include "dialog/SearchMatch.h"
#include "platform/vcl/Keys.h"

class TControl;
class TCustomEdit;
class TLabel;
class TTreeNode;
class TTreeView;
class TWinControl;

class TPageSearch {
public:
  // The page a node shows, or null.
  using TPageOf = std::function<TWinControl*(const TTreeNode* node)>;
  // What the search finds on a page: SearchEntries unless told otherwise, so that whatever else
  // names a control (the key of the value it shows) can be added to its hidden texts.
  using TEntriesOf = std::function<std::vector<TSearchEntry>(const TWinControl& page)>;
  // A filter the query names as `@name`: which controls it lets through.
  using TFilter = std::function<bool(const TControl& control)>;

  // `line` is the field's line below it; `emptyArea` stands in the page area while nothing is found.
  TPageSearch(TCustomEdit& field, TLabel& line, TLabel& emptyArea, TTreeView& tree, TPageOf pageOf);

  void SetEntriesOf(TEntriesOf entriesOf) { entriesOf_ = std::move(entriesOf); }
  // The filter answers to each of `names` (folded as typed words are, without the @).
  void AddFilter(const QStringList& names, TFilter filter);

  // Whether the field holds a word or a filter, so that the tree is filtered.
  bool Searching() const { return !query_.Empty(); }
  // Ctrl+F: the focus into the field, its text selected.
  void Focus();
  // The field's text changed.
  void TextChanged();
  // The tree's selection changed: the new page's marks, and a node the user chose is the one to
  // come back to.
  void SelectionChanged();
  // The dialog's key preview, for a key pressed in the field: Down goes into the tree, Enter to the
  // best found page's first found control. True when the key was taken.
  bool KeyDown(std::uint16_t key, TShiftState shift);
  // Esc: empties the field when it has the focus and holds text, and says so; otherwise false, and
  // Esc is the dialog's Cancel.
  bool Escape();

  // The controls of the shown page that a word finds, in the page's order; empty while not searching.
  const std::vector<TControl*>& MatchingControls() const { return matching_; }
  // The found nodes, best first: those found by their caption, then by a shown word or its form,
  // then by a keyword, then by a typo; in tree order within each.
  const std::vector<TTreeNode*>& FoundNodes() const { return found_; }

private:
  struct TNamedFilter {
    QStringList names;
    TFilter filter;
  };
  TPageMatch Match(const TTreeNode& node) const;
  void Filter();
  void ShowWholeTree();
  void Select(TTreeNode* node);
  void ShowPageArea(bool show);
  void UpdateMarks();
  void FocusFirstMatch();

  TCustomEdit& field_;
  TLabel& line_;
  TLabel& emptyArea_;
  TTreeView& tree_;
  TPageOf pageOf_;
  TEntriesOf entriesOf_;
  std::vector<TNamedFilter> filters_;
  TSearchQuery query_;
  std::vector<TTreeNode*> found_;
  // While searching: the node to select again when the search ends, and each node's expansion.
  TTreeNode* chosen_ = nullptr;
  QString fieldDescription_;  // the field's own, which the line stands in for
  std::vector<bool> expanded_;
  bool selecting_ = false;
  std::vector<TControl*> matching_;
  TSearchMarks marks_;
};
