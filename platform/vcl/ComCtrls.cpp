#include "platform/vcl/ComCtrls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeWidget>

#include "platform/sysutils/Exception.h"

namespace {

constexpr int kNodeItemType = QTreeWidgetItem::UserType + 1;
constexpr int kNoteRole = Qt::UserRole + 1;
// Between the caption and its note.
constexpr int kNoteGap = 8;

// The tree widget's item for one node, pointing back at it.
class NodeItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  TTreeNode* node = nullptr;
};

int SubtreeSize(const QTreeWidgetItem* item) {
  int size = 1;
  for (int i = 0; i < item->childCount(); ++i) size += SubtreeSize(item->child(i));
  return size;
}

// The item `remaining` steps further in pre-order from `item` (counting `item` as step 0), or null
// when its subtree is shorter; `remaining` is reduced by the steps taken.
QTreeWidgetItem* WalkPreOrder(QTreeWidgetItem* item, int& remaining) {
  if (remaining == 0) return item;
  --remaining;
  for (int i = 0; i < item->childCount(); ++i)
    if (QTreeWidgetItem* found = WalkPreOrder(item->child(i), remaining)) return found;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QString TTreeNode::Text() const { return item_->text(0); }

void TTreeNode::SetText(const QString& text) { item_->setText(0, text); }

TTreeNode* TTreeNode::Parent() const { return TTreeNodes::NodeOf(item_->parent()); }

TTreeView* TTreeNode::TreeView() const { return &owner_.Owner(); }

int TTreeNode::Index() const {
  QTreeWidgetItem* parent = item_->parent();
  return parent ? parent->indexOfChild(item_) : item_->treeWidget()->indexOfTopLevelItem(item_);
}

int TTreeNode::AbsoluteIndex() const {
  // The nodes before this one in pre-order: each ancestor, and the whole subtree of every earlier
  // sibling of this node and of each ancestor.
  int index = 0;
  for (QTreeWidgetItem* item = item_; item; item = item->parent()) {
    QTreeWidgetItem* parent = item->parent();
    const int position = parent ? parent->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item);
    for (int i = 0; i < position; ++i)
      index += SubtreeSize(parent ? parent->child(i) : item->treeWidget()->topLevelItem(i));
    if (parent) ++index;
  }
  return index;
}

int TTreeNode::Level() const {
  int level = 0;
  for (QTreeWidgetItem* item = item_->parent(); item; item = item->parent()) ++level;
  return level;
}

int TTreeNode::Count() const { return item_->childCount(); }

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("Внутренняя ошибка программы: номер узла дерева вне его границ (%1)").arg(index));
  return TTreeNodes::NodeOf(item_->child(index));
}

bool TTreeNode::Expanded() const { return item_->isExpanded(); }

void TTreeNode::SetExpanded(bool expanded) { item_->setExpanded(expanded); }

void TTreeNode::Expand(bool recursive) {
  SetExpanded(true);
  if (recursive)
    for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recursive) {
  SetExpanded(false);
  if (recursive)
    for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

bool TTreeNode::Selected() const { return item_->treeWidget()->currentItem() == item_; }

bool TTreeNode::Hidden() const { return item_->isHidden(); }

void TTreeNode::SetHidden(bool hidden) { item_->setHidden(hidden); }

QString TTreeNode::Note() const { return item_->data(0, kNoteRole).toString(); }

void TTreeNode::SetNote(const QString& note, const QString& spoken) {
  if (note == Note()) return;
  item_->setData(0, kNoteRole, note.isEmpty() ? QVariant() : QVariant(note));
  item_->setData(0, Qt::AccessibleTextRole,
                 spoken.isEmpty() ? QVariant() : QVariant(Text() + QStringLiteral(", ") + spoken));
}

// ---------------------------------------------------------------------------------------------

TTreeNodes::~TTreeNodes() = default;

TTreeNode* TTreeNodes::NodeOf(QTreeWidgetItem* item) {
  return item && item->type() == kNodeItemType ? static_cast<NodeItem*>(item)->node : nullptr;
}

TTreeNode* TTreeNodes::Insert(QTreeWidgetItem* parent, const QString& text) {
  auto* item = parent ? new NodeItem(parent, kNodeItemType) : new NodeItem(tree_.TreeWidget(), kNodeItemType);
  item->setText(0, text);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  nodes_.push_back(std::unique_ptr<TTreeNode>(new TTreeNode(*this, item)));
  item->node = nodes_.back().get();
  return item->node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const QString& text) {
  return Insert(sibling ? sibling->item_->parent() : nullptr, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const QString& text) {
  return Insert(parent ? parent->item_ : nullptr, text);
}

void TTreeNodes::Clear() {
  // The items go first, so that nothing the widget reports while emptying names a freed node.
  if (QTreeWidget* tree = tree_.TreeWidget()) tree->clear();
  nodes_.clear();
}

TTreeNode* TTreeNodes::Item(int absoluteIndex) const {
  if (absoluteIndex < 0 || absoluteIndex >= Count())
    throw EListError(
        QStringLiteral("Внутренняя ошибка программы: номер узла дерева вне его границ (%1)").arg(absoluteIndex));
  QTreeWidget* tree = tree_.TreeWidget();
  int remaining = absoluteIndex;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* found = WalkPreOrder(tree->topLevelItem(i), remaining)) return NodeOf(found);
  return nullptr;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return NodeOf(tree_.TreeWidget()->topLevelItem(0)); }

// ---------------------------------------------------------------------------------------------

namespace {
QFont NoteFont(QFont font) {
  font.setBold(true);
  return font;
}

// Rows as tall as the platform draws them: the text with a little room above and below, so that
// capitals are never cut at the top of a row.
class TTreeRowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
    if (const QString note = index.data(kNoteRole).toString(); !note.isEmpty())
      size.rwidth() += kNoteGap + 4 + QFontMetrics(NoteFont(option.font)).horizontalAdvance(note);
    return size;
  }
  // The note right after the caption; where the tree is too narrow for both, at the visible right
  // edge over the end of the caption, so that the count is always in sight.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QString note = index.data(kNoteRole).toString();
    if (note.isEmpty()) return;
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* view = option.widget;
    const QStyle* style = view ? view->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    const QFont font = NoteFont(option.font);
    const int width = QFontMetrics(font).horizontalAdvance(note) + 4;
    const auto* scrolled = qobject_cast<const QAbstractScrollArea*>(view);
    const int visibleRight = scrolled ? scrolled->viewport()->width() : option.rect.right() + 1;
    const int left = std::min(text.left() + option.fontMetrics.horizontalAdvance(item.text) + kNoteGap,
                              std::min(visibleRight, option.rect.right() + 1) - width);
    const QRect place(left, option.rect.top(), width, option.rect.height());
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    painter->save();
    painter->fillRect(place.adjusted(-kNoteGap / 2, 0, 0, 0),
                      option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(font);
    painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter, note);
    painter->restore();
  }
};
// The size the tree's delegate gives the item's row, measured as the tree draws it.
QSize RowSize(const QTreeWidget* tree, QTreeWidgetItem* item) {
  QStyleOptionViewItem option;
  option.initFrom(tree);
  option.widget = tree;
  option.font = tree->font();
  option.fontMetrics = tree->fontMetrics();
  option.textElideMode = tree->textElideMode();
  return tree->itemDelegate()->sizeHint(option, tree->indexFromItem(item));
}

// Where the item's text ends, from the left edge of the tree's content: its indentation (one step
// per level, and one for the expand marks of the top level) and its row.
int NodeRight(const QTreeWidget* tree, QTreeWidgetItem* item) {
  int depth = tree->rootIsDecorated() ? 1 : 0;
  for (const QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent()) ++depth;
  return depth * tree->indentation() + RowSize(tree, item).width();
}

template <class Visit>
void EveryItem(QTreeWidgetItem* item, const Visit& visit) {
  visit(item);
  for (int i = 0; i < item->childCount(); ++i) EveryItem(item->child(i), visit);
}

}  // namespace

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner, new QTreeWidget(NewControlWidgetParent())) {
  QTreeWidget* tree = TreeWidget();
  tree->setColumnCount(1);
  tree->header()->hide();
  // Long labels scroll sideways as on the platform, rather than being cut short with an ellipsis.
  tree->setTextElideMode(Qt::ElideNone);
  tree->setItemDelegate(new TTreeRowDelegate(tree));
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setUniformRowHeights(true);
  tree->setIndentation(19);
  // Right clicks reach the viewport, where the toolkit would select regardless of RightClickSelect.
  WatchWidget(tree->viewport());
  Connect(tree, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* current) {
    // The toolkit may move the current item without selecting it (on focus); on this platform the
    // current node is the selected one.
    if (current && !current->isSelected()) current->setSelected(true);
    if (OnChange) OnChange(this, TTreeNodes::NodeOf(current));
  });
  SetTabStop(true);
  SetReadOnly(false);
  ApplySelectionPalette();
  SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView() {
  // Emptying the tree moves its current item: nothing of that may reach OnChange now.
  EndEvents();
  items_.Clear();
}

QTreeWidget* TTreeView::TreeWidget() const { return static_cast<QTreeWidget*>(Widget()); }

TTreeNode* TTreeView::Selected() const { return TTreeNodes::NodeOf(TreeWidget()->currentItem()); }

void TTreeView::SetSelected(TTreeNode* node) {
  if (node && node->TreeView() != this)
    throw EListError(QStringLiteral("Внутренняя ошибка программы: узел принадлежит другому дереву"));
  TreeWidget()->setCurrentItem(node ? node->item_ : nullptr);
}

void TTreeView::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  TreeWidget()->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                         : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void TTreeView::SetHideSelection(bool hide) {
  hideSelection_ = hide;
  ApplySelectionPalette();
}

int TTreeView::Indent() const { return TreeWidget()->indentation(); }

void TTreeView::SetIndent(int pixels) { TreeWidget()->setIndentation(pixels); }

int TTreeView::WidthForAllNodes() const {
  QTreeWidget* tree = TreeWidget();
  int widest = 0, rows = 0, rowHeight = 0;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    EveryItem(tree->topLevelItem(i), [&](QTreeWidgetItem* item) {
      widest = std::max(widest, NodeRight(tree, item));
      rowHeight = std::max(rowHeight, RowSize(tree, item).height());
      ++rows;
    });
  const int frame = 2 * tree->frameWidth();
  const bool barNeeded = rows * rowHeight > Height() - frame;
  return widest + frame + (barNeeded ? tree->verticalScrollBar()->sizeHint().width() : 0);
}

void TTreeView::ApplyColor() {
  TWinControl::ApplyColor();
  ApplySelectionPalette();
}

void TTreeView::ApplySelectionPalette() {
  QTreeWidget* tree = TreeWidget();
  QPalette palette = tree->palette();
  // Without focus (an inactive window) the selection is drawn in the inactive colours: the same
  // as the active ones keeps it visible; the toolkit's own keeps its usual, fainter look.
  const QPalette& source = hideSelection_ ? QApplication::palette(tree) : palette;
  const QPalette::ColorGroup group = hideSelection_ ? QPalette::Inactive : QPalette::Active;
  palette.setColor(QPalette::Inactive, QPalette::Highlight, source.color(group, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, source.color(group, QPalette::HighlightedText));
  tree->setPalette(palette);
}

bool TTreeView::WidgetEvent(QWidget* widget, QEvent* event) {
  if (widget == TreeWidget()->viewport() && (ViewportMouseEvent(event) || ViewportToolTip(event))) return true;
  return TWinControl::WidgetEvent(widget, event);
}

bool TTreeView::ViewportMouseEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return false;
  if (rightClickSelect_ && type == QEvent::MouseButtonPress)
    if (TTreeNode* node = TTreeNodes::NodeOf(TreeWidget()->itemAt(mouse->position().toPoint()))) SetSelected(node);
  // The toolkit would select on any right click; here only RightClickSelect does.
  return true;
}

bool TTreeView::ViewportToolTip(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return false;
  QTreeWidget* tree = TreeWidget();
  auto* help = static_cast<QHelpEvent*>(event);
  QTreeWidgetItem* item = tree->itemAt(help->pos());
  if (!item) {
    QToolTip::hideText();
    return true;
  }
  // The item's text in viewport coordinates: scrolled sideways, its start may be cut off too.
  const int left = -tree->horizontalScrollBar()->value();
  const bool cut = left < 0 || left + NodeRight(tree, item) > tree->viewport()->width();
  if (cut)
    QToolTip::showText(help->globalPos(), item->text(0), tree->viewport(), tree->visualItemRect(item));
  else
    QToolTip::hideText();
  return true;
}

BEGIN_CLASS_INFO(TTreeView, TWinControl)
    .Bool(QStringLiteral("ReadOnly"), &TTreeView::SetReadOnly)
    .Bool(QStringLiteral("HideSelection"), &TTreeView::SetHideSelection)
    .Bool(QStringLiteral("RightClickSelect"), &TTreeView::SetRightClickSelect)
    .Enum(QStringLiteral("DragMode"), &TTreeView::SetDragMode, {{"dmManual", dmManual}, {"dmAutomatic", dmAutomatic}})
    .Pixels(QStringLiteral("Indent"), &TTreeView::SetIndent)
    .Event(QStringLiteral("OnChange"), &TTreeView::OnChange) END_CLASS_INFO()
