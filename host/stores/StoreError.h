#pragma once
// A parameter store or its file (client.ini, the data folder) could not be read or written.
#include "platform/sysutils/Exception.h"

USERPROP_DECLARE_EXCEPTION(EStoreError, Exception)
