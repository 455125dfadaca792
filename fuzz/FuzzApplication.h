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
  // Never destroyed: libFuzzer ends the process with exit(), and an application taken down by the
  // exit handlers runs Qt's clean-up after Qt's own globals made later are gone (the list of
  // accessibility observers, made when the first control asks for it).
  static QApplication* const app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace fuzz
