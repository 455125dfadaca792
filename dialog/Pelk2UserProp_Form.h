#pragma once
// The extended edition of the settings dialog: a larger window and the extended page list, whose
// format pages sit under their group's node.
#include "dialog/UserProp_Form.h"

class Tfrm_Pelk2UserProp : public Tfrm_UserProp {
  DECLARE_CLASS_INFO()
public:
  explicit Tfrm_Pelk2UserProp(TComponent* owner) : Tfrm_UserProp(owner) {}

  std::span<const TUserPropPageEntry> PageList() const override;
};
