#include "pages/FKTransferProp_Frame.h"

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_FKTransferProp, TStdUserPropFrame)
