/*
 * Defines the two pure virtual steps as no-ops, without which the page could not be created.
 */
#include "pages/FKTransferProp_Frame.h"

void Tfr_FKTransferProp::LoadProps() {}
void Tfr_FKTransferProp::SaveProps() {}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_FKTransferProp, TStdUserPropFrame)
