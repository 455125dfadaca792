#pragma once
// The extended edition of the settings dialog: a larger window, pages that may sit under a parent
// node, and the extended page set after the base pages.
#include "dialog/UserProp_Form.h"

class Tfrm_Pelk2UserProp : public Tfrm_UserProp {
  DECLARE_CLASS_INFO()
public:
  explicit Tfrm_Pelk2UserProp(TComponent* owner) : Tfrm_UserProp(owner) {}

  // Registers a page like AddPage, its node the last child of `parent` (top level when null).
  // A child must be added right after its parent and the parent's earlier children, so that
  // every node's pre-order position stays its page's list position.
  TTreeNode* AddPageUnder(TStdUserPropFrame* page, TTreeNode* parent, const QString& caption);
  void AddDocPage() override;
  void CreatePages() override;
};
