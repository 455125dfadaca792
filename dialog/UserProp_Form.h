#pragma once
// The settings dialog: a tree of pages on the left, the selected page beside it, OK and Cancel
// below. It owns its pages through the page list; the position of a page in that list is the
// pre-order position of its node in the tree.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "dialog/UserPropBaseline.h"
#include "dialog/UserPropPages.h"
#include "dialog/UserPropWindow.h"
#include "host/server/RefAccessMode.h"
#include "host/stores/SitePolicies.h"
#include "host/ui/StdForms.h"
#include "pages/StdUserProp_Frame.h"

class TAction;
class TButton;
class TPolicyMarks;
struct TValueLayers;
class TClientTreeView;
class TEdit;
class TLabel;
class TPageSearch;
class TPanel;
class TScrollBox;
class TSplitter;
class TTreeNode;

class Tfrm_UserProp : public TStdCustomForm {
  DECLARE_CLASS_INFO()
public:
  explicit Tfrm_UserProp(TComponent* owner);
  ~Tfrm_UserProp() override;

  // Registers a page under a new node at the top level of the tree.
  void AddPage(TStdUserPropFrame* page, const QString& caption);
  // Registers a page like AddPage, its node the last child of `parent` (top level when null). A
  // child must be added right after its parent and the parent's earlier children, so that every
  // node's pre-order position stays its page's list position.
  TTreeNode* AddPageUnder(TStdUserPropFrame* page, TTreeNode* parent, const QString& caption);
  // The edition's pages, in tree order (UserPropPages.h).
  virtual std::span<const TUserPropPageEntry> PageList() const;
  // Every page of the list, each under the node of its parent's class.
  virtual void CreatePages();
  // In a view-only mode everything but the tree is disabled, so every page can still be browsed.
  virtual void CanDisableControl(TControl* control, bool enabled, bool& allow);
  void LoadAllPages();
  // A page that refuses what the user typed (EInputError) is shown with that control focused.
  void SaveAllPages();

  // The exchange of user properties with the server, in its own file (UserPropExchange.cpp): one
  // load request for the names of all pages as the dialog opens, one save request on OK that says
  // per key what the opening loaded and whether the user changed it.
  void LoadUserPropsFromServer();
  void SaveUserPropsToServer();
  // The save request of every page's properties, built before anything is saved; empty when no page
  // has any. Raises for a value the server would refuse, naming the key and the limit. A saveId goes
  // with it for the server to record with the save and its history; without one it gets its own.
  struct TUserPropsSaveRequest {
    QByteArray text;            // UTF-8, written as it was built
    int count = 0;              // the properties it carries, which the server's answer must count
    QString saveId;             // the save's identifier, which its history records carry
    bool clientParams = false;  // it names client parameters the host writes after the server committed
  };
  TUserPropsSaveRequest UserPropsSaveRequest(const QString& saveId = {});
  // Sends it and reads the answer: one that is no RESULT, or counts otherwise, raises. The text is
  // handed to the channel, so that it is not held here while the server reads it.
  void SendUserPropsSaveRequest(TUserPropsSaveRequest request);

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void FormDestroy(TObject* Sender) override;
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift) override;
  void TreeViewChange(TObject* Sender, TTreeNode* Node);
  void act_OKExecute(TObject* Sender);
  void act_CancelExecute(TObject* Sender);
  // The search above the tree (PageSearch.h) and the shown page's defaults (PageDefaults.h).
  void edt_SearchChange(TObject* Sender);
  void act_SearchExecute(TObject* Sender);
  void act_DefaultsExecute(TObject* Sender);
  // The user's history of changes (ChangeHistoryWindow.h), asked of the server as it opens.
  void act_HistoryExecute(TObject* Sender);

  TRefAccessMode AccessMode() const { return FAccessMode; }
  int PageCount() const { return fr_List ? static_cast<int>(fr_List->size()) : 0; }
  TStdUserPropFrame* Pages(int index) const { return fr_List->at(static_cast<std::size_t>(index)).get(); }
  TClientTreeView* PageTree() const { return TreeView; }
  // The column of the search field and the tree, whose width the splitter sets.
  TPanel* TreeColumn() const { return pnl_Tree; }
  TEdit* SearchField() const { return edt_Search; }
  TPageSearch& Search() const { return *search_; }
  TAction* DefaultsAction() const { return act_Defaults; }
  // The page a node shows, or null; the one of the selected node.
  TStdUserPropFrame* PageOf(const TTreeNode* node) const;
  TStdUserPropFrame* SelectedPage() const;
  // Which value a control shows, and which page's control shows a value: the one answer the search,
  // the defaults and whatever lists values ask for. None when no binding of any page has it.
  struct TBoundValue {
    TStdUserPropFrame* page = nullptr;
    const TBinding* binding = nullptr;
    explicit operator bool() const { return binding != nullptr; }
  };
  TBoundValue FindBinding(const TControl* control) const;
  TBoundValue FindBinding(const TValueKey& key) const;
  TSplitter* TreeSplitter() const { return Splitter1; }

  // The site's policies (UserPropPolicies.cpp): the workstation's files with the server's rules
  // laid over them, read first as the dialog opens (a malformed file fails the opening).
  const TSitePolicies& SitePolicies() const { return sitePolicies_; }
  void ReadSitePolicies();
  // Into the values handed to `page` (what the server holds of the user's): a locked key's value,
  // and a site default where the server holds no value of the user's.
  void PutSitePolicies(const TStdUserPropFrame& page, TStringValueList& values) const;
  // Whether OK sends the property: never a locked one, nor a site default the user left alone
  // where he has no value of his own, so that a later change of the site's default reaches him.
  bool SendsUserProperty(const QString& name, const QString& value) const;
  // Every locked value's controls disabled, marked, and saying why; again whenever a page's own
  // rules may have enabled them.
  void ShowLocks();
  // The layers of the value a bound control shows, and the window that lists them.
  TValueLayers ValueLayers(const TBoundValue& bound) const;
  void ShowValueOrigin(const TControl* control);
  // What opens that window for the value shown at a widget of the dialog; none where none is.
  std::function<void()> OriginShownAt(QWidget* widget);
  TScrollBox* PageArea() const { return pnl_Prop; }
  // The window's parts around the pages, for what arranges them (UserPropWindow.h).
  TUserPropWindow WindowParts();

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

  TPanel* pnl_Tree = nullptr;
  TEdit* edt_Search = nullptr;
  TLabel* lbl_NothingFound = nullptr;
  TClientTreeView* TreeView = nullptr;
  TSplitter* Splitter1 = nullptr;
  TScrollBox* pnl_Prop = nullptr;
  // In the page area while a search finds nothing.
  TLabel* lbl_NoPage = nullptr;
  // Above the buttons in a view-only mode: why every control is grey.
  TPanel* pnl_ViewOnly = nullptr;
  TButton* btn_History = nullptr;
  TLabel* lbl_ViewOnly = nullptr;

private:
  // Selects the node of `page`, the whole tree shown again if a search hid it, and focuses
  // `control` on it.
  void ShowPageFor(const TStdUserPropFrame& page, TWinControl* control);
  // The form is at least as wide as the page area's left edge, its minimum width and the frame.
  void FitWidthToPageArea();
  // Tells the server that the client parameters of the save it committed in this OK were not applied.
  void MarkClientParamsNotApplied();
  // Defaults are for a page with settings of its own, when the user may change them.
  void UpdateDefaultsAction();
  TAction* act_Defaults = nullptr;
  std::unique_ptr<TPageSearch> search_;
  int pageAreaWidthNeeded_ = 0;
  using TPageList = std::vector<TOwned<TStdUserPropFrame>>;
  TRefAccessMode FAccessMode = 0;
  std::unique_ptr<TPageList> fr_List;
  TUserPropBaseline userPropBaseline_;
  TSitePolicies sitePolicies_;
  std::unique_ptr<TPolicyMarks> policyMarks_;
  std::vector<TStringValueList> userPropsSent_;  // each page's values in the save request last built
  // The save the server committed in this OK with client parameters recorded, until the host's part is in place.
  QString committedSaveId_;
};
