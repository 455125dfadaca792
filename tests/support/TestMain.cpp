// Every test program starts here: one QApplication for the whole run, on the offscreen platform
// unless the caller chose another (xvfb-run sets nothing, so its DISPLAY is used via QT_QPA_PLATFORM=xcb),
// and a configuration folder of its own, which the programs it starts inherit.
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/ConfigFolder.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const ConfigFolderScope configFolder;
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
