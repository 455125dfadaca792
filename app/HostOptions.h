#pragma once
// The command line of userprop-host.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct HostOptions {
  enum class Action { ShowDialog, Register, Unregister, Screenshot, Help, Version };
  Action action = Action::ShowDialog;
  QString dataDir;          // empty: the per-user default
  std::int64_t userId = 1;
  QString screenshotFile;
  QString selectCaption;    // empty: the node the dialog selects itself
};

// Parses the arguments after the program name. On a mistake returns nothing and sets `error`.
std::optional<HostOptions> ParseHostOptions(const QStringList& arguments, QString& error);
QString HostUsage();
