#pragma once
// The Qt application the readers of widgets need. Widgets are made but never shown, so the
// offscreen platform serves and no display is needed.
#include <QApplication>

namespace fuzz {

inline void StartApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
}

}  // namespace fuzz
