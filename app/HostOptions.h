#pragma once
// The command line of userprop-host.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct HostOptions {
  enum class Action { ShowDialog, Register, Unregister, Screenshot, InstallSchema, Help, Version };
  Action action = Action::ShowDialog;
  QString dataDir;          // empty: the per-user default
  std::int64_t userId = 1;  // on the embedded server; a shared server takes the user from the login
  QString server;           // what names the server (ServerBackends.h); empty: the data folder's server.db
  QString screenshotFile;
  QString selectCaption;  // empty: the node the dialog selects itself
};

// Parses the arguments after the program name; `environmentServer` is USERPROP_SERVER, which --server
// overrides. On a mistake returns nothing and sets `error`.
std::optional<HostOptions> ParseHostOptions(const QStringList& arguments, QString& error,
                                            const QString& environmentServer = {});
QString HostUsage();
