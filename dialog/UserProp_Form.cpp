#include "dialog/UserProp_Form.h"

#include <utility>

#include <algorithm>

#include "dialog/ChangeHistoryWindow.h"
#include "dialog/FirstOpening.h"
#include "dialog/PageDefaults.h"
#include "dialog/PageLinks.h"
#include "dialog/BoundSearch.h"
#include "dialog/PageSearch.h"
#include "dialog/PolicyMarks.h"
#include "dialog/UserPropMemory.h"
#include "host/server/ServerChannel.h"
#include "host/server/ServerHistory.h"
#include "host/server/SysDM.h"
#include "host/ui/BusyCursor.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/ElementsEnabled.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/InputError.h"
#include "platform/vcl/KeyPath.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/StdCtrls.h"

Tfrm_UserProp::Tfrm_UserProp(TComponent* owner) : TStdCustomForm(owner) {}

Tfrm_UserProp::~Tfrm_UserProp() = default;

void Tfrm_UserProp::FormCreate(TObject* Sender) {
  TStdCustomForm::FormCreate(Sender);
  FAccessMode = SysDM().GetReferenceAccessMode(QStringLiteral("USERPROP"));
  // Before the window is sized, so that the page area keeps its height beside the line.
  if (ViewOnly()) {
    pnl_ViewOnly->Show();
    Widget()->setAccessibleDescription(lbl_ViewOnly->Caption());
  }
  fr_List = std::make_unique<TPageList>();
  search_ = std::make_unique<TPageSearch>(*edt_Search, *lbl_NothingFound, *lbl_NoPage, *TreeView,
                                          [this](const TTreeNode* node) -> TWinControl* { return PageOf(node); });
  SearchBindings(*search_, *this);
  CreatePages();
  FollowPageLinks(*this);
}

std::span<const TUserPropPageEntry> Tfrm_UserProp::PageList() const { return BaseEditionPages(); }

void Tfrm_UserProp::CreatePages() {
  for (const TUserPropPageEntry& entry : PageList()) {
    TTreeNode* parent = nullptr;
    if (entry.parentClass) {
      const int index = PageIndex(PageList(), entry.parentClass().Name());
      if (index < 0 || index >= PageCount())
        throw EFormError(QStringLiteral("Внутренняя ошибка программы: страница %1 стоит в списке страниц раньше "
                                        "своего родителя %2 или без него")
                             .arg(entry.ClassName(), entry.parentClass().Name()));
      parent = TreeView->Items().Item(index);
    }
    auto* page =
        static_cast<TStdUserPropFrame*>(CreateComponentOfClass(entry.pageClass(), this, [this](TComponent* component) {
          PlacePage(static_cast<TStdUserPropFrame*>(component));
        }));
    AddPageUnder(page, parent, QString::fromUtf8(entry.caption));
  }
}

void Tfrm_UserProp::PlacePage(TStdUserPropFrame* page) { page->SetParent(pnl_Prop); }

void Tfrm_UserProp::RegisterPage(TStdUserPropFrame* page) {
  page->SetParent(pnl_Prop);
  page->SetAlign(alClient);
  fr_List->emplace_back(page);

  TSizeConstraints area = pnl_Prop->Constraints();
  area.MinWidth = std::max(area.MinWidth, page->Constraints().MinWidth);
  area.MinHeight = std::max(area.MinHeight, page->Constraints().MinHeight);
  pnl_Prop->SetConstraints(area);
  // The page area's edge as the pages are added: a tree the user widens later (or a remembered
  // layout restores) does not raise the window's minimum.
  pageAreaWidthNeeded_ = std::max(pageAreaWidthNeeded_, pnl_Prop->Left() + area.MinWidth);
  FitWidthToPageArea();
}

void Tfrm_UserProp::FitWidthToPageArea() {
  TSizeConstraints form = Constraints();
  form.MinWidth = std::max(form.MinWidth, pageAreaWidthNeeded_ + (Width() - ClientWidth()));
  SetConstraints(form);
}

// Pages are added before the window has a frame; the rule counts it once it is known, and so does
// the screen's limit.
void Tfrm_UserProp::FrameChanged() {
  TStdCustomForm::FrameChanged();
  FitWidthToPageArea();
  KeepOnScreen(WindowParts());
}

void Tfrm_UserProp::AddPage(TStdUserPropFrame* page, const QString& caption) { AddPageUnder(page, nullptr, caption); }

TTreeNode* Tfrm_UserProp::AddPageUnder(TStdUserPropFrame* page, TTreeNode* parent, const QString& caption) {
  RegisterPage(page);
  TTreeNode* node = parent ? TreeView->Items().AddChild(parent, caption) : TreeView->Items().Add(nullptr, caption);
  if (node->AbsoluteIndex() != PageCount() - 1)
    throw EFormError(QStringLiteral("Внутренняя ошибка программы: страница %1 добавлена не в порядке дерева")
                         .arg(page->ClassName()));
  return node;
}

void Tfrm_UserProp::CanDisableControl(TControl* control, bool, bool& allow) {
  // The history is there to be read in a view-only mode too; its window allows no restore then.
  if (dynamic_cast<TClientTreeView*>(control) || control == edt_Search || control == btn_History) allow = false;
}

void Tfrm_UserProp::LoadAllPages() {
  for (auto& page : *fr_List) page->LoadProps();
}

void Tfrm_UserProp::SaveAllPages() {
  for (auto& page : *fr_List) {
    try {
      page->SaveProps();
    } catch (const EInputError& error) {
      // The user is to put the input right where it was typed, which may be on another page: that
      // page comes into view and its control takes the focus, then the message goes on to the host.
      ShowPageFor(*page, error.Control());
      throw;
    }
  }
}

void Tfrm_UserProp::ShowPageFor(const TStdUserPropFrame& page, TWinControl* control) {
  TTreeNodes& nodes = TreeView->Items();
  for (int i = 0; i < nodes.Count(); ++i) {
    TTreeNode* node = nodes.Item(i);
    if (PageOf(node) != &page) continue;
    // A search that hides the page's node ends, so that the tree shows where the user is.
    if (node->Hidden()) {
      edt_Search->SetText(QString());
      search_->TextChanged();
    }
    TreeView->SetSelected(node);
    break;
  }
  if (control && control->CanFocus()) control->SetFocus();
}

void Tfrm_UserProp::FormShow(TObject* Sender) {
  ReadSitePolicies();
  LoadAllPages();
  LoadUserPropsFromServer();
  TStdCustomForm::FormShow(Sender);
  RestoreUserPropWindow(WindowParts());
  Show();
  for (auto& page : *fr_List) page->AfterShow();
  if (ViewOnly())
    SetElementsEnabled(false, this, [this](TControl* control, bool enabled, bool& allow) {
      CanDisableControl(control, enabled, allow);
    });
  ShowLocks();
  // The opening is complete: show the page the user left, else the first rather than an empty area.
  RestoreUserPropPage(WindowParts());
  if (!TreeView->Selected() && TreeView->Items().Count() > 0) TreeView->SetSelected(TreeView->Items().Item(0));
}

void Tfrm_UserProp::TreeViewChange(TObject*, TTreeNode* Node) {
  if (!Node) return;
  const int index = Node->AbsoluteIndex();
  TStdUserPropFrame* selected = index < PageCount() ? Pages(index) : nullptr;
  for (auto& page : *fr_List) {
    page->SetVisible(page.get() == selected);
    page->AfterShow();
  }
  // A page's own rules may have enabled a control the site locked.
  if (policyMarks_) ShowLocks();
  UpdateDefaultsAction();
  search_->SelectionChanged();
}

TUserPropWindow Tfrm_UserProp::WindowParts() { return {*this, *TreeView, *pnl_Tree, *Splitter1, *pnl_Prop}; }

TStdUserPropFrame* Tfrm_UserProp::PageOf(const TTreeNode* node) const {
  return node && node->AbsoluteIndex() < PageCount() ? Pages(node->AbsoluteIndex()) : nullptr;
}

TStdUserPropFrame* Tfrm_UserProp::SelectedPage() const { return PageOf(TreeView->Selected()); }

Tfrm_UserProp::TBoundValue Tfrm_UserProp::FindBinding(const TControl* control) const {
  for (const auto& page : *fr_List)
    if (const TBinding* binding = page->Bindings().Find(control)) return {page.get(), binding};
  return {};
}

Tfrm_UserProp::TBoundValue Tfrm_UserProp::FindBinding(const TValueKey& key) const {
  for (const auto& page : *fr_List)
    if (const TBinding* binding = page->Bindings().Find(key)) return {page.get(), binding};
  return {};
}

void Tfrm_UserProp::UpdateDefaultsAction() {
  const TStdUserPropFrame* page = SelectedPage();
  act_Defaults->SetEnabled(Editable() && page && HasOwnSettings(*page) && !EveryValueLocked(*page));
}

void Tfrm_UserProp::edt_SearchChange(TObject*) { search_->TextChanged(); }

void Tfrm_UserProp::act_SearchExecute(TObject*) { search_->Focus(); }

void Tfrm_UserProp::act_DefaultsExecute(TObject*) {
  if (TStdUserPropFrame* page = SelectedPage(); page && Editable()) RestorePageDefaults(*page, sitePolicies_);
}

void Tfrm_UserProp::act_HistoryExecute(TObject*) {
  IServerChannel* channel = TInstalled<IServerChannel>::Current();
  if (!channel) return;
  std::vector<HistoryRecord> records;
  {
    const TBusyCursor busy;
    records = AskHistory(*channel);
  }
  THistoryWindow window(Widget(), HistoryRows(*this, records), SelectedPage(), Editable());
  window.exec();
}

void Tfrm_UserProp::act_OKExecute(TObject*) {
  if (Editable()) {
    SaveAllPages();
    // Both stores or neither: the request is built and client.ini made ready before the server
    // commits, and client.ini is put in place only after it did.
    // One identifier for both, so that a crash between the two commits can be settled, and for the
    // history's records of this OK; a save without the host's part is named all the same.
    QString saveId = HostSaveId();
    if (saveId.isEmpty()) saveId = NewSaveId();
    TUserPropsSaveRequest request = UserPropsSaveRequest(saveId);
    committedSaveId_.clear();
    try {
      SaveWithHost(saveId, [&] { SendUserPropsSaveRequest(std::move(request)); });
    } catch (...) {
      // The server committed and client.ini was not put in place: the history says so of the
      // client parameters, as far as the server can still be told, and the error goes on as it was.
      if (!committedSaveId_.isEmpty()) MarkClientParamsNotApplied();
      throw;
    }
    // The result tells the host that this closing saved, so that it persists its stores.
    SetModalResult(mrOk);
  }
  Close();
}

void Tfrm_UserProp::MarkClientParamsNotApplied() {
  const QString saveId = std::exchange(committedSaveId_, QString());
  try {
    if (IServerChannel* channel = TInstalled<IServerChannel>::Current()) MarkSaveNotApplied(*channel, saveId);
  } catch (const std::exception&) {
    // The message the user reads is the one about client.ini; a server that is gone by now keeps
    // these records as they are.
  }
}

// Esc in the search field with text empties the field; the dialog stays.
void Tfrm_UserProp::act_CancelExecute(TObject*) {
  if (!search_->Escape()) Close();
}

void Tfrm_UserProp::FormKeyDown(TObject*, std::uint16_t& Key, TShiftState Shift) {
  if (search_->KeyDown(Key, Shift)) {
    KillMessage(this, WM_CHAR);
    Key = 0;
    return;
  }
  EnterMovesFocus(*this, Key, Shift);
}

void Tfrm_UserProp::FormDestroy(TObject* Sender) {
  search_.reset();
  policyMarks_.reset();
  fr_List.reset();
  TStdCustomForm::FormDestroy(Sender);
}

BEGIN_CLASS_INFO(Tfrm_UserProp, TStdCustomForm)
CLASS_FIELD(pnl_Tree)
CLASS_FIELD(edt_Search)
CLASS_FIELD(lbl_NothingFound)
CLASS_FIELD(TreeView)
CLASS_FIELD(Splitter1)
CLASS_FIELD(pnl_Prop)
CLASS_FIELD(lbl_NoPage)
CLASS_FIELD(pnl_ViewOnly)
CLASS_FIELD(lbl_ViewOnly)
CLASS_FIELD(act_Defaults)
CLASS_FIELD(btn_History)
CLASS_HANDLER(TreeViewChange)
CLASS_HANDLER(act_OKExecute)
CLASS_HANDLER(act_CancelExecute)
CLASS_HANDLER(edt_SearchChange)
CLASS_HANDLER(act_SearchExecute)
CLASS_HANDLER(act_DefaultsExecute)
CLASS_HANDLER(act_HistoryExecute)
END_CLASS_INFO()
