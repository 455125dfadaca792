#include "pages/FKTransferProp_Frame.h"

void Tfr_FKTransferProp::LoadProps() {}
void Tfr_FKTransferProp::SaveProps() {}

const TClassInfo& Tfr_FKTransferProp::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfr_FKTransferProp, TStdUserPropFrame>(QStringLiteral("Tfr_FKTransferProp")).Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_FKTransferProp)
