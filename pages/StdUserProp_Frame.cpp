#include "pages/StdUserProp_Frame.h"

void TStdUserPropFrame::GetUserPropNames(TStrings&) {}
void TStdUserPropFrame::GetUserProps(TStringValueList&) {}
void TStdUserPropFrame::SetUserProps(const TStringValueList&) {}
void TStdUserPropFrame::AfterShow() {}

const TClassInfo& TStdUserPropFrame::StaticClassInfo() {
  static const TClassInfo info = ClassInfoBuilder<TStdUserPropFrame, TStdFrame>(QStringLiteral("TStdUserPropFrame")).Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(TStdUserPropFrame)
