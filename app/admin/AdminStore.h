#pragma once
// What userprop-admin reads and changes, on the shared server (a login holding userprop_admin,
// through the schema's definer functions) or, for reading, on an embedded server's folder.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/server/ServerHistory.h"
#include "host/stores/SitePolicies.h"

using TPropertyValues = std::vector<std::pair<QString, QString>>;  // name, value, in name order

class IAdminStore {
public:
  virtual ~IAdminStore() = default;
  virtual QString Where() const = 0;
  // The server's own rules (the workstation's files on an embedded server).
  virtual std::vector<TPolicyRecord> Policies() = 0;
  virtual void SetPolicy(const QString& name, const std::optional<QString>& value, bool locked,
                         const QString& reason) = 0;
  virtual void UnlockPolicy(const QString& name) = 0;
  virtual void RemovePolicy(const QString& name) = 0;
  // A user's stored properties; `asked` are the names a server that cannot list them all reads.
  virtual TPropertyValues UserProperties(const QString& user, const QStringList& asked) = 0;
  // Every value set, in one transaction, and recorded in the user's history as done `how`: by the
  // administrator ("administrator") or by an import ("import").
  virtual void SaveUserProperties(const QString& user, const TPropertyValues& values, const QString& how) = 0;
  // The template's properties matching `pattern` (empty: all; a trailing "*": a group) but locked
  // keys, in one transaction; how many were copied.
  virtual int CopyUserProperties(const QString& from, const QString& to, const QString& pattern) = 0;
  // The history of changes of one user (every user's where `user` is empty, on the shared server
  // only), newest first, each record with its user's login (his number on an embedded server).
  struct THistoryEntry {
    QString user;
    HistoryRecord record;
  };
  virtual std::vector<THistoryEntry> History(const QString& user) = 0;
};

// `server`: a connection string of the shared server; else `dataDir` with `userId`: an embedded
// server, read only. Raises EServerError when it cannot be reached.
std::unique_ptr<IAdminStore> OpenAdminStore(const QString& server, const QString& dataDir);
