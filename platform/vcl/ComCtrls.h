#pragma once
// The tree view and its nodes. A node's AbsoluteIndex is its position in a pre-order walk of the
// whole tree, collapsed branches included, so that it can index a flat list kept beside the tree.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Controls.h"

class QTreeWidget;
class QTreeWidgetItem;
class TTreeView;
class TTreeNodes;

class USERPROP_RUNTIME_EXPORT TTreeNode {
public:
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  QString Text() const;
  void SetText(const QString& text);
  TTreeNode* Parent() const;
  TTreeView* TreeView() const;
  // Among its siblings, from 0.
  int Index() const;
  int AbsoluteIndex() const;
  // 0 for a top-level node.
  int Level() const;
  int Count() const;
  bool HasChildren() const { return Count() > 0; }
  TTreeNode* Item(int index) const;

  bool Expanded() const;
  void SetExpanded(bool expanded);
  void Expand(bool recursive);
  void Collapse(bool recursive);
  // Whether this is the tree's selected node.
  bool Selected() const;
  // A hidden node and its subtree are out of sight and skipped by the keyboard; each keeps its
  // place among its siblings and its AbsoluteIndex.
  bool Hidden() const;
  void SetHidden(bool hidden);
  // A short text drawn after the caption (how many controls a search found on the node's page), and
  // the words a screen reader says for it after the caption; empty: none.
  QString Note() const;
  void SetNote(const QString& note, const QString& spoken);

private:
  friend class TTreeNodes;
  friend class TTreeView;
  TTreeNode(TTreeNodes& owner, QTreeWidgetItem* item) : owner_(owner), item_(item) {}
  TTreeNodes& owner_;
  QTreeWidgetItem* item_;  // owned by the tree widget
};

// The nodes of one tree; they live as long as the tree (or until Clear).
class USERPROP_RUNTIME_EXPORT TTreeNodes {
public:
  explicit TTreeNodes(TTreeView& tree) : tree_(tree) {}
  ~TTreeNodes();
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  // A new last node of the level `sibling` is on; with no sibling, a new last top-level node.
  TTreeNode* Add(TTreeNode* sibling, const QString& text);
  // A new last child of `parent`; with no parent, a new last top-level node.
  TTreeNode* AddChild(TTreeNode* parent, const QString& text);
  void Clear();
  // Every node of the tree, collapsed branches included.
  int Count() const { return static_cast<int>(nodes_.size()); }
  // The node at this absolute (pre-order) index; EListError outside 0..Count()-1.
  TTreeNode* Item(int absoluteIndex) const;
  TTreeNode* GetFirstNode() const;
  TTreeView& Owner() const { return tree_; }

  static TTreeNode* NodeOf(QTreeWidgetItem* item);

private:
  TTreeNode* Insert(QTreeWidgetItem* parent, const QString& text);
  TTreeView& tree_;
  std::vector<std::unique_ptr<TTreeNode>> nodes_;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

enum TDragMode : std::uint8_t { dmManual, dmAutomatic };

class USERPROP_RUNTIME_EXPORT TTreeView : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;

  TTreeNodes& Items() { return items_; }
  const TTreeNodes& Items() const { return items_; }

  TTreeNode* Selected() const;
  // Selects the node (null: none) and, if that changes the selection, runs OnChange.
  void SetSelected(TTreeNode* node);

  // Labels the user cannot edit.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // false: the selection keeps its focused colours while the window is inactive, so the user
  // still sees which node is selected; true: the toolkit's own, fainter look for that state.
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool hide);
  // A right click selects the node under the mouse; otherwise a right click selects nothing.
  bool RightClickSelect() const { return rightClickSelect_; }
  void SetRightClickSelect(bool select) { rightClickSelect_ = select; }
  // Nodes are never dragged by this tree; the mode is kept for descriptions.
  TDragMode DragMode() const { return dragMode_; }
  void SetDragMode(TDragMode mode) { dragMode_ = mode; }
  // The indentation of each level, in pixels.
  int Indent() const;
  void SetIndent(int pixels);
  // The width at which every node shows whole, its indentation and expand mark and the tree's
  // border included, collapsed branches too (and the vertical scroll bar when the rows, all
  // expanded, are taller than the tree), so that no node needs the tree scrolled sideways.
  int WidthForAllNodes() const;

  // Whenever the selected node changes, by the user or by the program; Node is the new one.
  TTVChangedEvent OnChange;

  QTreeWidget* TreeWidget() const;

protected:
  void ApplyColor() override;
  bool WidgetEvent(QWidget* widget, QEvent* event) override;

private:
  bool ViewportMouseEvent(QEvent* event);
  // A node that the tree's width cuts off shows its whole caption as its tooltip.
  bool ViewportToolTip(QEvent* event);
  void ApplySelectionPalette();

  TTreeNodes items_{*this};
  bool readOnly_ = false;
  bool hideSelection_ = true;
  bool rightClickSelect_ = false;
  TDragMode dragMode_ = dmManual;
};
