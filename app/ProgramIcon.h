#pragma once
#include <QIcon>

// The program's icon, from pictures built in at the sizes window systems ask for; Qt scales the
// nearest one for any other size.
QIcon ProgramIcon();
