#pragma once
// What the system said when a file or folder operation failed, in words a user of this program
// reads (Russian), whatever the locale of the process: the reason, and what the user can do about it.
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

// "нет прав доступа", "на диске не осталось места", ...; an error without words of its own gives
// its number.
USERPROP_RUNTIME_EXPORT QString SystemErrorReason(int error);
// "проверьте права доступа к файлу и его папке", ...: the first thing to try, as a clause that a
// message ends its sentence with.
USERPROP_RUNTIME_EXPORT QString SystemErrorAdvice(int error);
