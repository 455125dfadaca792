/*
 * Gives the inherited dialog the extended page table through PageList.
 */
#include "dialog/Pelk2UserProp_Form.h"

std::span<const TUserPropPageEntry> Tfrm_Pelk2UserProp::PageList() const { return ExtendedEditionPages(); }

IMPLEMENT_EMPTY_CLASS_INFO(Tfrm_Pelk2UserProp, Tfrm_UserProp)
