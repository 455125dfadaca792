/*
 * Gives each link label a handler that walks the tree for the first node whose page has the
 * clicked address as its class name, then selects it. The handlers hold the dialog by reference,
 * so it must outlive its links.
 */
#include "dialog/PageLinks.h"

#include "dialog/UserProp_Form.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/LinkLabel.h"
#include "platform/vcl/StdCtrls.h"

namespace {

void OpenPageOfClass(Tfrm_UserProp& dialog, const QString& className) {
  TTreeNodes& nodes = dialog.PageTree()->Items();
  for (int i = 0; i < nodes.Count(); ++i) {
    TTreeNode* node = nodes.Item(i);
    const TStdUserPropFrame* page = dialog.PageOf(node);
    if (!page || page->ClassName() != className) continue;
    // Done before the selection, so that the node the ending search restores does not replace this
    // one.
    if (node->Hidden()) dialog.SearchField()->SetText(QString());
    dialog.PageTree()->SetSelected(node);
    if (dialog.PageTree()->CanFocus()) dialog.PageTree()->SetFocus();
    return;
  }
}

}  // namespace

void FollowPageLinks(Tfrm_UserProp& dialog) {
  for (int p = 0; p < dialog.PageCount(); ++p) {
    TStdUserPropFrame* page = dialog.Pages(p);
    for (int i = 0; i < page->ComponentCount(); ++i)
      if (auto* link = ComponentCast<TLinkLabel>(page->Components(i)))
        link->OnLinkClick = [&dialog](TObject*, const QString& address) { OpenPageOfClass(dialog, address); };
  }
}
