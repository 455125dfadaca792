#include "dialog/Pelk2UserProp_Form.h"

#include "host/ui/ClientTreeView.h"
#include "pages/Pelk2DocProp_Frame.h"

TTreeNode* Tfrm_Pelk2UserProp::AddPageUnder(TStdUserPropFrame* page, TTreeNode* parent, const QString& caption) {
  RegisterPage(page);
  return parent ? TreeView->Items().AddChild(parent, caption) : TreeView->Items().Add(nullptr, caption);
}

void Tfrm_Pelk2UserProp::AddDocPage() {
  AddPageUnder(CreatePage<Tfr_Pelk2DocProp>(), nullptr, QStringLiteral("Документы - обработка"));
}

void Tfrm_Pelk2UserProp::CreatePages() {
  Tfrm_UserProp::CreatePages();
  // The extended pages join here as they are built.
}

const TClassInfo& Tfrm_Pelk2UserProp::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfrm_Pelk2UserProp, Tfrm_UserProp>(QStringLiteral("Tfrm_Pelk2UserProp")).Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfrm_Pelk2UserProp)
