/*
 * Filters the page tree by the typed query and puts it back afterwards. TextChanged parses the
 * field; the first query that holds anything saves the selection and expansion, and each such
 * query goes to Filter, which matches every node, ranks the hits, hides the rest and settles the
 * selection. UpdateMarks then matches the selected page again for its marks. Searching() reads
 * query_, so that is set before Filter and cleared before ShowWholeTree.
 */
#include "dialog/PageSearch.h"

#include <algorithm>
#include <utility>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Marks and selections the search makes itself are not the user's choice of a node.
struct TSelecting {
  explicit TSelecting(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
  // Puts back the earlier value, not false: Select opens a second guard inside those of Filter and
  // ShowWholeTree.
  ~TSelecting() { flag_ = before_; }
  bool& flag_;
  bool before_;
};

// The order of the found pages: caption, then what the page shows, then keywords, then typos.
int Rank(TMatchKind kind) {
  switch (kind) {
    case TMatchKind::Caption:
      return 0;
    case TMatchKind::Exact:
    case TMatchKind::WordForm:
      return 1;
    case TMatchKind::Keyword:
      return 2;
    // Filter tests for this 3 when it offers the corrected word, so both must change together.
    default:
      return 3;
  }
}

// «1 совпадение», «3 совпадения», «12 совпадений», as a screen reader says the count.
QString SpokenCount(int count) {
  // The teens are tested first: 12 ends in 2 yet takes «совпадений», while 22 goes on to the 2 to
  // 4 case and 21 to last == 1.
  const int lastTwo = count % 100, last = count % 10;
  const char* word = lastTwo >= 11 && lastTwo <= 14 ? "совпадений"
                     : last == 1                    ? "совпадение"
                     : last >= 2 && last <= 4       ? "совпадения"
                                                    : "совпадений";
  return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

// Where the focus goes for a found control: a label hands it to its buddy, a group to its first
// control that takes it.
TWinControl* FocusTarget(TControl* control) {
  if (auto* label = dynamic_cast<TLabel*>(control)) return label->FocusControl();
  auto* windowed = dynamic_cast<TWinControl*>(control);
  // A control that holds no others is returned even if it cannot take the focus now; the callers
  // test CanFocus.
  if (!windowed || !windowed->IsContainer()) return windowed;
  for (TWinControl* child : windowed->TabList())
    if (TWinControl* target = FocusTarget(child); target && target->CanFocus()) return target;
  return nullptr;
}

}  // namespace

TPageSearch::TPageSearch(TCustomEdit& field, TLabel& line, TLabel& emptyArea, TTreeView& tree, TPageOf pageOf)
    : field_(field),
      line_(line),
      emptyArea_(emptyArea),
      tree_(tree),
      pageOf_(std::move(pageOf)),
      entriesOf_(SearchEntries) {}

void TPageSearch::AddFilter(const QStringList& names, TFilter filter) {
  // ParseSearchQuery folds the typed names and Match compares them exactly, so a name left
  // unfolded here might never be met.
  QStringList folded;
  for (const QString& name : names) folded.append(FoldedForSearch(name));
  filters_.push_back({folded, std::move(filter)});
}

void TPageSearch::Focus() {
  if (!field_.CanFocus()) return;
  field_.SetFocus();
  field_.SelectAll();
}

void TPageSearch::TextChanged() {
  TSearchQuery query = ParseSearchQuery(field_.Text());
  // Blanks or punctuation alone parse to no words, so they end a search just as an empty field
  // does.
  if (query.Empty()) {
    if (!Searching()) return;
    // Cleared first, or UpdateMarks in ShowWholeTree would still see a search and mark the page by
    // the old query.
    query_ = {};
    ShowWholeTree();
    return;
  }
  // query_ is still the previous one here, so this runs only as a search starts; later it would
  // save the filtered tree's state over the user's.
  if (!Searching()) {
    fieldDescription_ = field_.Widget()->accessibleDescription();
    chosen_ = tree_.Selected();
    TTreeNodes& nodes = tree_.Items();
    expanded_.assign(static_cast<std::size_t>(nodes.Count()), false);
    for (int i = 0; i < nodes.Count(); ++i) expanded_[static_cast<std::size_t>(i)] = nodes.Item(i)->Expanded();
  }
  query_ = std::move(query);
  Filter();
}

TPageMatch TPageSearch::Match(const TTreeNode& node) const {
  TSearchablePage searchable{node.Text(), {}, {}};
  if (const TWinControl* page = pageOf_(&node)) {
    searchable.entries = entriesOf_(*page);
    searchable.synonyms = page->Keywords();
  }
  // One flag per entry, in step with searchable.entries. A control has to pass every filter named,
  // and a name that no filter answers to lets none through.
  std::vector<bool> passes(searchable.entries.size(), true);
  for (const QString& name : query_.filters) {
    const auto named =
        std::find_if(filters_.begin(), filters_.end(), [&](const TNamedFilter& f) { return f.names.contains(name); });
    for (std::size_t i = 0; i < passes.size(); ++i)
      passes[i] = passes[i] && named != filters_.end() && named->filter(*searchable.entries[i].control);
  }
  return MatchPage(query_, searchable, passes);
}

void TPageSearch::Filter() {
  const TSelecting selecting(selecting_);
  TTreeNodes& nodes = tree_.Items();
  const auto count = static_cast<std::size_t>(nodes.Count());
  std::vector<TPageMatch> matches(count);
  std::vector<bool> shown(count);
  // Filled from the nodes' own matches, before parents are marked shown, so a node kept just for
  // its child is not among the found.
  found_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    matches[i] = Match(*nodes.Item(static_cast<int>(i)));
    shown[i] = matches[i].Matches();
    if (shown[i]) found_.push_back(nodes.Item(static_cast<int>(i)));
  }
  // Stable, so equal ranks keep tree order. The lookup relies on AbsoluteIndex being the index
  // that Item takes.
  std::stable_sort(found_.begin(), found_.end(), [&](const TTreeNode* a, const TTreeNode* b) {
    return Rank(matches[static_cast<std::size_t>(a->AbsoluteIndex())].kind) <
           Rank(matches[static_cast<std::size_t>(b->AbsoluteIndex())].kind);
  });
  // A parent comes before its children, so one walk from the end carries a shown child up the path.
  for (std::size_t i = count; i-- > 0;)
    if (TTreeNode* parent = nodes.Item(static_cast<int>(i))->Parent(); parent && shown[i])
      shown[static_cast<std::size_t>(parent->AbsoluteIndex())] = true;
  for (std::size_t i = 0; i < count; ++i) {
    TTreeNode* node = nodes.Item(static_cast<int>(i));
    node->SetHidden(!shown[i]);
    if (TTreeNode* parent = node->Parent(); parent && shown[i]) parent->SetExpanded(true);
    const int controls = static_cast<int>(matches[i].controls.size());
    if (controls > 0)
      node->SetNote(QString::number(controls), SpokenCount(controls));
    else
      node->SetNote(QString(), QString());
  }

  TTreeNode* best = found_.empty() ? nullptr : found_.front();
  const TPageMatch* bestMatch = best ? &matches[static_cast<std::size_t>(best->AbsoluteIndex())] : nullptr;
  if (!best)
    line_.SetCaption(QStringLiteral("Ничего не найдено"));
  else if (Rank(bestMatch->kind) == 3 && !bestMatch->corrected.isEmpty())
    line_.SetCaption(QStringLiteral("Возможно, вы искали: %1").arg(bestMatch->corrected));
  // When the best page was found without a typo the caption is left as it was, and hiding the line
  // keeps the old text from being read.
  line_.SetVisible(!best || (Rank(bestMatch->kind) == 3 && !bestMatch->corrected.isEmpty()));
  // A screen reader hears the line with the field, as a reader sees it below the field.
  field_.Widget()->setAccessibleDescription(line_.Visible() ? line_.Caption() : fieldDescription_);

  // The selected page stays while it is among the best found; otherwise the best is shown.
  TTreeNode* selected = tree_.Selected();
  // A selected page found by keyword (2) gives way to one found by caption (0), since 2 <= 0
  // fails. A selected node that matches is itself in found_, so bestMatch is not null once
  // Matches() holds.
  const bool keep = selected && !selected->Hidden() &&
                    matches[static_cast<std::size_t>(selected->AbsoluteIndex())].Matches() &&
                    Rank(matches[static_cast<std::size_t>(selected->AbsoluteIndex())].kind) <= Rank(bestMatch->kind);
  if (best && !keep) Select(best);
  // After Select, because it shows or hides the page of the node selected by then.
  ShowPageArea(best != nullptr);
  UpdateMarks();
}

void TPageSearch::ShowWholeTree() {
  const TSelecting selecting(selecting_);
  TTreeNodes& nodes = tree_.Items();
  for (int i = 0; i < nodes.Count(); ++i) {
    nodes.Item(i)->SetHidden(false);
    nodes.Item(i)->SetNote(QString(), QString());
    if (static_cast<std::size_t>(i) < expanded_.size())
      nodes.Item(i)->SetExpanded(expanded_[static_cast<std::size_t>(i)]);
  }
  found_.clear();
  line_.SetVisible(false);
  field_.Widget()->setAccessibleDescription(fieldDescription_);
  // Null when nothing was selected as the search began and the user chose nothing since; the
  // present selection then stays.
  if (chosen_) Select(chosen_);
  chosen_ = nullptr;
  ShowPageArea(true);
  UpdateMarks();
}

void TPageSearch::Select(TTreeNode* node) {
  const TSelecting selecting(selecting_);
  tree_.SetSelected(node);
}

// With nothing found the area shows no page, which would read as a result, but says so.
void TPageSearch::ShowPageArea(bool show) {
  emptyArea_.SetVisible(!show);
  if (TWinControl* page = pageOf_(tree_.Selected())) page->SetVisible(show);
}

void TPageSearch::SelectionChanged() {
  // selecting_ is true while Filter or ShowWholeTree runs, so a selection change they cause leaves
  // chosen_ alone.
  if (Searching() && !selecting_) chosen_ = tree_.Selected();
  UpdateMarks();
}

void TPageSearch::UpdateMarks() {
  matching_.clear();
  const TTreeNode* node = tree_.Selected();
  // Matched anew, since the selection can move between two runs of Filter. Outside a search the
  // list stays empty, which clears the marks.
  if (Searching() && node && !node->Hidden()) matching_ = Match(*node).controls;
  std::vector<QWidget*> widgets;
  for (TControl* control : matching_) widgets.push_back(control->Widget());
  marks_.Mark(widgets);
}

bool TPageSearch::KeyDown(std::uint16_t key, TShiftState shift) {
  if (!field_.Focused()) return false;
  if (key == VK_DOWN && shift == 0) {
    TTreeNode* selected = tree_.Selected();
    // Takes the first node in view, which may be a parent kept for its child. With nothing found
    // there is none, and the selection stays.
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
    // The key counts as taken even when nothing was found and the focus stays in the field.
    FocusFirstMatch();
    return true;
  }
  return false;
}

void TPageSearch::FocusFirstMatch() {
  if (found_.empty()) return;
  TTreeNode* first = found_.front();
  // The user's own choice of a page: the one to come back to as well.
  tree_.SetSelected(first);
  chosen_ = first;
  // Refreshes matching_ for the page just selected, as the loop below reads it.
  UpdateMarks();
  for (TControl* control : matching_)
    if (TWinControl* target = FocusTarget(control); target && target->CanFocus()) {
      target->SetFocus();
      return;
    }
  // Reached when no found control can take the focus, for example a label without a buddy.
  if (tree_.CanFocus()) tree_.SetFocus();
}

bool TPageSearch::Escape() {
  // Tests the text, not Searching(), so a field holding only blanks is emptied too.
  if (!field_.Focused() || field_.Text().isEmpty()) return false;
  field_.SetText(QString());
  return true;
}
