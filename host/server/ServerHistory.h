#pragma once
// The history of a user's values: every value a save changes is recorded by the server in the
// save's own transaction, so that it never claims a value that was not stored and never misses one
// that was. A user property's record is the server's own (what it held before, what it wrote); a
// client parameter's is what the workstation says it writes to its client.ini in the same OK, and
// it is marked not applied when that file could not be put in place after the server committed.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

// How a change was made, as a record names it.
namespace HistoryHow {
inline const QString kDialog = QStringLiteral("dialog");
inline const QString kAdministrator = QStringLiteral("administrator");
inline const QString kImport = QStringLiteral("import");
inline const QString kCopy = QStringLiteral("copy");
}  // namespace HistoryHow

// A client parameter an OK writes to the workstation's client.ini: "Store/Key", before and after.
struct USERPROP_RUNTIME_EXPORT ClientParamChange {
  QString name;
  std::optional<QByteArray> before;  // none: client.ini held no value
  QByteArray after;
  bool operator==(const ClientParamChange&) const = default;
};

// Who made a save and how, and what else it changed on the workstation.
struct USERPROP_RUNTIME_EXPORT SaveOrigin {
  QString saveId;       // the save's name for its records (32 hex digits), empty when none was given
  QString workstation;  // the host name the save came from
  QString how = HistoryHow::kDialog;
  std::vector<ClientParamChange> clientParams;
};

struct USERPROP_RUNTIME_EXPORT HistoryRecord {
  std::int64_t id = 0;  // grows with each of the user's records: his newest has the largest
  QString saveId;
  QString at;  // server time, UTC: 2027-01-03T14:26:25.123Z
  bool clientParam = false;
  QString name;
  std::optional<QByteArray> before;  // none: no value before
  std::optional<QByteArray> after;
  QString workstation;
  QString how;
  bool applied = true;
};

// What a site keeps of each user's history; a save drops what falls outside. Nothing is kept when
// either is 0.
struct USERPROP_RUNTIME_EXPORT HistoryRetention {
  int keepDays = 365;
  int keepRecords = 10000;
  bool Keeps() const { return keepDays > 0 && keepRecords > 0; }
};

// A user's history counts toward what he keeps on a server (kMaxUserPropertyBytesPerUser, with his
// properties): beyond it the oldest records go first, so that his properties keep their room.

// The server time of a record, as records spell it.
USERPROP_RUNTIME_EXPORT QString HistoryTimeNow();

class IServerChannel;

// The session user's records through the channel (the history request of ServerProtocol.h).
USERPROP_RUNTIME_EXPORT std::vector<HistoryRecord> AskHistory(IServerChannel& channel);
// Says that client.ini of the save named saveId was not put in place; how many records it marked.
USERPROP_RUNTIME_EXPORT std::int64_t MarkSaveNotApplied(IServerChannel& channel, const QString& saveId);
