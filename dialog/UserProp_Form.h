#pragma once
// The settings dialog: a tree of pages on the left, the selected page beside it, OK and Cancel
// below. It owns its pages through the page list; the position of a page in that list is the
// pre-order position of its node in the tree.
#include <memory>
#include <vector>

#include "dialog/UserPropBaseline.h"
#include "dialog/UserPropWindow.h"
#include "host/server/RefAccessMode.h"
#include "host/ui/StdForms.h"
#include "pages/StdUserProp_Frame.h"

class TClientTreeView;
class TScrollBox;
class TSplitter;
class TTreeNode;

class Tfrm_UserProp : public TStdCustomForm {
  DECLARE_CLASS_INFO()
public:
  explicit Tfrm_UserProp(TComponent* owner);

  // Registers a page under a new node at the top level of the tree.
  void AddPage(TStdUserPropFrame* page, const QString& caption);
  virtual void CreatePages();
  virtual void AddDocPage();
  // In a view-only mode everything but the tree is disabled, so every page can still be browsed.
  virtual void CanDisableControl(TControl* control, bool enabled, bool& allow);
  void LoadAllPages();
  void SaveAllPages();

  // The exchange of user properties with the server, in its own file (UserPropExchange.cpp): one
  // load request for the names of all pages as the dialog opens, one save request on OK that says
  // per key what the opening loaded and whether the user changed it.
  void LoadUserPropsFromServer();
  void SaveUserPropsToServer();

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void FormDestroy(TObject* Sender) override;
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift) override;
  void TreeViewChange(TObject* Sender, TTreeNode* Node);
  void act_OKExecute(TObject* Sender);
  void act_CancelExecute(TObject* Sender);

  TRefAccessMode AccessMode() const { return FAccessMode; }
  int PageCount() const { return fr_List ? static_cast<int>(fr_List->size()) : 0; }
  TStdUserPropFrame* Pages(int index) const { return fr_List->at(static_cast<std::size_t>(index)).get(); }
  TClientTreeView* PageTree() const { return TreeView; }
  TSplitter* TreeSplitter() const { return Splitter1; }
  TScrollBox* PageArea() const { return pnl_Prop; }
  // The window's parts around the pages, for what arranges them (UserPropWindow.h).
  TUserPropWindow WindowParts() { return {*this, *TreeView, *Splitter1, *pnl_Prop}; }

protected:
  // Creates a page of class T owned by the dialog, its description read.
  template <class T>
  T* CreatePage() {
    return CreateComponent<T>(this, [this](T* page) { PlacePage(page); });
  }
  // The registration both AddPage and the extended dialog's AddPageUnder share: place, list, sizes.
  void RegisterPage(TStdUserPropFrame* page);
  void FrameChanged() override;
  // Before its description is read, so that its controls are built where they will live.
  void PlacePage(TStdUserPropFrame* page);
  bool Editable() const { return FAccessMode == 0 || FAccessMode == 3; }
  bool ViewOnly() const { return FAccessMode == 1 || FAccessMode == 2; }

  TClientTreeView* TreeView = nullptr;
  TSplitter* Splitter1 = nullptr;
  TScrollBox* pnl_Prop = nullptr;

private:
  // The form is at least as wide as the page area's left edge, its minimum width and the frame.
  void FitWidthToPageArea();
  int pageAreaWidthNeeded_ = 0;
  using TPageList = std::vector<TOwned<TStdUserPropFrame>>;
  TRefAccessMode FAccessMode = 0;
  std::unique_ptr<TPageList> fr_List;
  TUserPropBaseline userPropBaseline_;
};
