#pragma once
// The search over the settings dialog's page tree: as the user types in the field above the tree,
// the tree keeps the nodes whose caption or page shows every word (and the nodes above them), the
// controls on the shown page that show a word are marked, and a line says when nothing is found.
// Emptying the field (Esc does) gives back the whole tree and the node the user had selected. It
// reads the pages' controls and the tree's nodes and changes nothing else: no value, no store.
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "dialog/SearchMarks.h"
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
  TPageSearch(TCustomEdit& field, TLabel& nothingFound, TTreeView& tree, TPageOf pageOf);

  // Whether the field holds a word, so that the tree is filtered.
  bool Searching() const { return !words_.isEmpty(); }
  // Ctrl+F: the focus into the field, its text selected.
  void Focus();
  // The field's text changed.
  void TextChanged();
  // The tree's selection changed: the new page's marks, and a node the user chose is the one to
  // come back to.
  void SelectionChanged();
  // The dialog's key preview, for a key pressed in the field: Down goes into the tree, Enter to the
  // first matching page's first matching control. True when the key was taken.
  bool KeyDown(std::uint16_t key, TShiftState shift);
  // Esc: empties the field when it has the focus and holds text, and says so; otherwise false, and
  // Esc is the dialog's Cancel.
  bool Escape();

  // The controls of the shown page that show a word, in the page's order; empty while not searching.
  const std::vector<TControl*>& MatchingControls() const { return matching_; }

private:
  bool NodeMatches(const TTreeNode& node) const;
  void Filter();
  void ShowWholeTree();
  void Select(TTreeNode* node);
  void UpdateMarks();
  void FocusFirstMatch();

  TCustomEdit& field_;
  TLabel& nothingFound_;
  TTreeView& tree_;
  TPageOf pageOf_;
  QStringList words_;
  // While searching: the node to select again when the search ends, and each node's expansion.
  TTreeNode* chosen_ = nullptr;
  std::vector<bool> expanded_;
  bool selecting_ = false;
  std::vector<TControl*> matching_;
  TSearchMarks marks_;
};
