#pragma once
// Points XDG_CONFIG_HOME at a fresh temporary folder for as long as it lives, so that what the
// dialog remembers between openings never reaches the real configuration folder or another test.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class ConfigFolderScope {
public:
  ConfigFolderScope() : had_(qEnvironmentVariableIsSet(kName)), previous_(qgetenv(kName)) {
    qputenv(kName, folder_.path().toLocal8Bit());
  }
  ~ConfigFolderScope() {
    if (had_) qputenv(kName, previous_);
    else qunsetenv(kName);
  }
  ConfigFolderScope(const ConfigFolderScope&) = delete;
  ConfigFolderScope& operator=(const ConfigFolderScope&) = delete;
  QString Path() const { return folder_.path(); }

private:
  static constexpr const char* kName = "XDG_CONFIG_HOME";
  QTemporaryDir folder_;
  bool had_;
  QByteArray previous_;
};
