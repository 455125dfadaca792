#pragma once
// userprop-admin's commands: each a group and a name ("policy set"), its usage line, and what it
// does with the words after its name. Each family of commands lives in a file of its own and gives
// its table (PolicyCommands, UserCommands, TransferCommands); AdminCommands() joins the tables, so a
// new family is a file and one line there.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sysutils/Exception.h"

class IAdminStore;

// A command line that does not say what to do (exit status 2, with the usage).
USERPROP_DECLARE_EXCEPTION(EAdminUsage, Exception)

struct TAdminContext {
  QString server;   // the shared server's connection string, or empty
  QString dataDir;  // an embedded server's folder, read only
  QString userId;   // the user on an embedded server
  bool json = false;
  // Opened when a command first needs it, so that a wrong command line never connects.
  IAdminStore& Store();
  std::unique_ptr<IAdminStore> store;
  void Print(const QString& text) const;  // stdout, one line or more
  // What a command says it did: beside a JSON listing on stderr, so that stdout stays one document.
  void Note(const QString& text) const;
};

struct TAdminCommand {
  const char* group;  // "policy"
  const char* name;   // "set"; null for a command of one word ("export")
  const char* usage;  // "NAME VALUE [--lock --reason TEXT]"
  const char* summary;
  std::function<void(TAdminContext&, QStringList& words)> run;
};

// The options after the command's words, taken out of `words`: a flag, or one with a value.
bool TakeFlag(QStringList& words, const QString& flag);
QString TakeValue(QStringList& words, const QString& option);  // empty when absent
// The next positional word, or EAdminUsage naming what is missing.
QString TakeWord(QStringList& words, const char* what);
// Nothing may be left over.
void CheckNoneLeft(const QStringList& words);

std::vector<TAdminCommand> PolicyCommands();
std::vector<TAdminCommand> UserCommands();
std::vector<TAdminCommand> TransferCommands();
std::vector<TAdminCommand> HistoryCommands();
std::vector<TAdminCommand> AdminCommands();

// The JSON text of a listing, one document.
QString JsonText(const class QJsonValue& value);
