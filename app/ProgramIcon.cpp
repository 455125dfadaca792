#include "app/ProgramIcon.h"

// Built into the program (icons.qrc from app/CMakeLists.txt): a window shows it wherever the
// program was started from, installed or not.
QIcon ProgramIcon() { return QIcon(QStringLiteral(":/icons/userprop-host.svg")); }
