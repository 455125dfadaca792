#pragma once
// The host's data folder: client.ini (the parameter stores), server.db (the embedded server) and
// registry.reg (the class registry, unless USERPROP_REGISTRY names another file).
#include <QString>

class DataFolder {
public:
  // Empty: $XDG_DATA_HOME/userprop (~/.local/share/userprop). Created 0700 when missing, since it
  // holds a password; an existing folder keeps the mode its owner gave it. Raises when that fails.
  explicit DataFolder(const QString& path);
  const QString& Path() const { return path_; }
  QString ClientIni() const;
  QString ServerDatabase() const;  // the embedded server's file
  QString RegistryFile() const;
  // Points the class registry at this folder's file unless the environment already chose one.
  void UseRegistry() const;

private:
  QString path_;
};
