/*
 * Narrows the settings tree to the nodes whose caption or page holds every typed word, and marks
 * the matching controls of the selected page. TextChanged starts, refines or ends a search: Filter
 * hides and expands nodes, and ShowWholeTree puts back the expansion and selection saved at the
 * start. While selecting_ is set, SelectionChanged leaves chosen_ alone, so chosen_ stays the node
 * to return to. KeyDown and Escape act only while the field has the focus.
 */
#include "dialog/PageSearch.h"

#include <algorithm>
#include <utility>

#include "dialog/PageTexts.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Marks and selections the search makes itself are not the user's choice of a node.
struct TSelecting {
  // Filter holds one of these while Select makes another, so the destructor puts back the earlier
  // value instead of false.
  explicit TSelecting(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
  ~TSelecting() { flag_ = before_; }
  bool& flag_;
  bool before_;
};

bool ShowsAWord(const QStringList& words, const QString& text) {
  return std::any_of(words.begin(), words.end(), [&](const QString& word) { return text.contains(word); });
}

// Where the focus goes for a matching control: a label hands it to its buddy, a group to its first
// control that takes it.
TWinControl* FocusTarget(TControl* control) {
  if (auto* label = dynamic_cast<TLabel*>(control)) return label->FocusControl();
  auto* windowed = dynamic_cast<TWinControl*>(control);
  // A plain control is returned whether or not it can take the focus, so callers test for null and
  // CanFocus.
  if (!windowed || !windowed->IsContainer()) return windowed;
  for (TWinControl* child : windowed->TabList())
    if (TWinControl* target = FocusTarget(child); target && target->CanFocus()) return target;
  return nullptr;
}

}  // namespace

TPageSearch::TPageSearch(TCustomEdit& field, TLabel& nothingFound, TTreeView& tree, TPageOf pageOf)
    : field_(field), nothingFound_(nothingFound), tree_(tree), pageOf_(std::move(pageOf)) {}

void TPageSearch::Focus() {
  if (!field_.CanFocus()) return;
  field_.SetFocus();
  field_.SelectAll();
}

void TPageSearch::TextChanged() {
  QStringList words = SearchWords(field_.Text());
  if (words.isEmpty()) {
    if (!Searching()) return;
    words_.clear();
    ShowWholeTree();
    return;
  }
  if (!Searching()) {
    // Saved only when a search begins: by the second letter the tree carries Filter's own
    // expansions, which must not pass for the user's.
    chosen_ = tree_.Selected();
    TTreeNodes& nodes = tree_.Items();
    expanded_.assign(static_cast<std::size_t>(nodes.Count()), false);
    for (int i = 0; i < nodes.Count(); ++i) expanded_[static_cast<std::size_t>(i)] = nodes.Item(i)->Expanded();
  }
  words_ = std::move(words);
  Filter();
}

bool TPageSearch::NodeMatches(const TTreeNode& node) const {
  QStringList texts{FoldedForSearch(node.Text())};
  if (const TWinControl* page = pageOf_(&node))
    for (const TShownText& shown : ShownTexts(*page)) texts.append(shown.text);
  return EveryWordOccurs(words_, texts);
}

void TPageSearch::Filter() {
  const TSelecting selecting(selecting_);
  TTreeNodes& nodes = tree_.Items();
  const auto count = static_cast<std::size_t>(nodes.Count());
  // shown starts equal to matches and then gains the ancestors. With A, its child B and B's child
  // C at 0, 1 and 2 and only C matching, C sets shown[1], then B sets shown[0].
  std::vector<bool> matches(count), shown(count);
  TTreeNode* firstMatch = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    TTreeNode* node = nodes.Item(static_cast<int>(i));
    matches[i] = shown[i] = NodeMatches(*node);
    if (matches[i] && !firstMatch) firstMatch = node;
  }
  // A parent comes before its children, so one walk from the end carries a shown child up the path.
  for (std::size_t i = count; i-- > 0;)
    if (TTreeNode* parent = nodes.Item(static_cast<int>(i))->Parent(); parent && shown[i])
      shown[static_cast<std::size_t>(parent->AbsoluteIndex())] = true;
  for (std::size_t i = 0; i < count; ++i) {
    TTreeNode* node = nodes.Item(static_cast<int>(i));
    node->SetHidden(!shown[i]);
    if (TTreeNode* parent = node->Parent(); parent && shown[i]) parent->SetExpanded(true);
  }
  nothingFound_.SetVisible(!firstMatch);
  TTreeNode* selected = tree_.Selected();
  // A selected node that stays visible is kept, even if it only leads to a match. With no match at
  // all the selection does not move.
  if (firstMatch && (!selected || selected->Hidden())) Select(firstMatch);
  UpdateMarks();
}

void TPageSearch::ShowWholeTree() {
  const TSelecting selecting(selecting_);
  TTreeNodes& nodes = tree_.Items();
  for (int i = 0; i < nodes.Count(); ++i) {
    nodes.Item(i)->SetHidden(false);
    if (static_cast<std::size_t>(i) < expanded_.size())
      nodes.Item(i)->SetExpanded(expanded_[static_cast<std::size_t>(i)]);
  }
  nothingFound_.SetVisible(false);
  if (chosen_) Select(chosen_);
  chosen_ = nullptr;
  UpdateMarks();
}

void TPageSearch::Select(TTreeNode* node) {
  const TSelecting selecting(selecting_);
  tree_.SetSelected(node);
}

void TPageSearch::SelectionChanged() {
  if (Searching() && !selecting_) chosen_ = tree_.Selected();
  UpdateMarks();
}

void TPageSearch::UpdateMarks() {
  matching_.clear();
  const TTreeNode* node = tree_.Selected();
  const TWinControl* page = Searching() && node && !node->Hidden() ? pageOf_(node) : nullptr;
  // The node must hold every word, a control just one: for "font size", a control showing only
  // "size" is marked if "font" occurs elsewhere on the page or in the caption. Comparing with the
  // last entry keeps a control with several texts in a row from being listed twice.
  if (page && NodeMatches(*node))
    for (const TShownText& shown : ShownTexts(*page))
      if (ShowsAWord(words_, shown.text) && (matching_.empty() || matching_.back() != shown.control))
        matching_.push_back(shown.control);
  std::vector<QWidget*> widgets;
  for (TControl* control : matching_) widgets.push_back(control->Widget());
  marks_.Mark(widgets);
}

bool TPageSearch::KeyDown(std::uint16_t key, TShiftState shift) {
  if (!field_.Focused()) return false;
  if (key == VK_DOWN && shift == 0) {
    TTreeNode* selected = tree_.Selected();
    if (!selected || selected->Hidden()) {
      TTreeNodes& nodes = tree_.Items();
      for (int i = 0; i < nodes.Count(); ++i)
        if (!nodes.Item(i)->Hidden()) {
          tree_.SetSelected(nodes.Item(i));
          break;
        }
    }
    if (tree_.CanFocus()) tree_.SetFocus();
    return true;
  }
  if (key == VK_RETURN && shift == 0 && Searching()) {
    FocusFirstMatch();
    return true;
  }
  return false;
}

void TPageSearch::FocusFirstMatch() {
  TTreeNodes& nodes = tree_.Items();
  TTreeNode* first = nullptr;
  // Tests for a match rather than visibility, since a parent may be shown only for the sake of its
  // child.
  for (int i = 0; i < nodes.Count() && !first; ++i)
    if (NodeMatches(*nodes.Item(i))) first = nodes.Item(i);
  if (!first) return;
  // The user's own choice of a page: the one to come back to as well.
  tree_.SetSelected(first);
  chosen_ = first;
  UpdateMarks();
  for (TControl* control : matching_)
    if (TWinControl* target = FocusTarget(control); target && target->CanFocus()) {
      target->SetFocus();
      return;
    }
  // Reached when only the caption matched, or when no marked control leads to one that can take
  // the focus.
  if (tree_.CanFocus()) tree_.SetFocus();
}

bool TPageSearch::Escape() {
  // False leaves the key to the caller, so one Escape clears the field and the next is free for
  // other use.
  if (!field_.Focused() || field_.Text().isEmpty()) return false;
  field_.SetText(QString());
  return true;
}
