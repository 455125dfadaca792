#pragma once
// Test texts are written in UTF-8 source; Q turns one into the QString the code under test takes.
#include <QString>

inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
