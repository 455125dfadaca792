#pragma once
#include <QIcon>

// The program's icon, drawn from its SVG at whatever size the window system asks for.
QIcon ProgramIcon();
