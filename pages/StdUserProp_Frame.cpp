/*
 * Gives the server property steps and AfterShow empty defaults, so a page overrides just those it
 * needs.
 */
#include "pages/StdUserProp_Frame.h"

void TStdUserPropFrame::GetUserPropNames(TStrings&) {}
void TStdUserPropFrame::GetUserProps(TStringValueList&) {}
void TStdUserPropFrame::SetUserProps(const TStringValueList&) {}
void TStdUserPropFrame::AfterShow() {}

IMPLEMENT_EMPTY_CLASS_INFO(TStdUserPropFrame, TStdFrame)
