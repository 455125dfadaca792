#pragma once
// Points XDG_CONFIG_HOME at a fresh temporary folder for as long as it lives, so that what the
// dialog remembers between openings never reaches the real configuration folder or another test.
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "tests/support/Environment.h"

class ConfigFolderScope {
public:
  ConfigFolderScope() : environment_("XDG_CONFIG_HOME", QFile::encodeName(folder_.path())) {}
  QString Path() const { return folder_.path(); }

private:
  QTemporaryDir folder_;
  ScopedEnvironment environment_;
};
