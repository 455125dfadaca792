#pragma once
// The requests every application server answers (see ServerProtocol.h for the documents), read and
// answered in one place, so that each server only keeps the data: the embedded one in a SQLite file,
// the shared one in PostgreSQL. A bad request is refused here, before the storage is asked anything.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/server/ServerHistory.h"
#include "host/stores/SitePolicies.h"
#include "platform/sysutils/RuntimeExport.h"

// What one user may keep on a server, the same on every server; a save that would go beyond them is
// refused as a whole, naming the key and the limit.
inline constexpr int kMaxUserPropertyNameLength = 255;          // characters
inline constexpr int kMaxUserPropertyValueBytes = 1024 * 1024;  // UTF-8 bytes
inline constexpr int kMaxUserPropertiesPerUser = 10000;
inline constexpr long long kMaxUserPropertyBytesPerUser = 64LL * 1024 * 1024;  // UTF-8 bytes of names and values

// Values travel as UTF-8 from the request's text to the storage and back, as both databases keep
// them: no server holds a second copy of every value in UTF-16.
struct USERPROP_RUNTIME_EXPORT UserProperty {
  QString name;
  QByteArray value;
  // A save carries what this session loaded for the key, so that a server merges per key: a value the
  // session did not change is written only where the server still holds what was loaded (no row at
  // the opening: only where there is still none); a changed value is written whatever is there.
  std::optional<QByteArray> loadedValue{};  // none: the server held no row for it at the opening
  bool changed = true;
  bool operator==(const UserProperty&) const = default;
};

// A record list that lookup edits offer: the answer's element is named after the reference and
// carries the fields as attributes, named as the columns are.
struct USERPROP_RUNTIME_EXPORT RecordList {
  enum class Kind { UserCerts, MessageSites };
  Kind kind;
  const char* refName;
  std::vector<const char*> fields;
};

class USERPROP_RUNTIME_EXPORT IServerStorage {
public:
  virtual ~IServerStorage() = default;
  // The session user's stored properties for the names, in the order asked (a name asked twice is
  // answered twice); names match ignoring letter case and come back as stored. Missing ones are left out.
  virtual std::vector<UserProperty> LoadProperties(const QStringList& names) = 0;
  // One transaction for the session's user, all or nothing, keeping the stored spelling of every
  // name. A changed property is inserted or its value replaced; an unchanged one is written only
  // where the stored value is still its loadedValue, or, without one, inserted only where there is
  // still no row. Refused whole (UserPropertyLimits.h) when the user's access mode is not one that
  // edits, or he would hold more than kMaxUserPropertiesPerUser or kMaxUserPropertyBytesPerUser.
  // Every value it changes, and every client parameter of the origin, is recorded in the same
  // transaction (ServerHistory.h), and the user's records beyond the site's retention are dropped.
  // The origin's saveId (empty when the request had none) is recorded in the same transaction too,
  // and of each user's records of saves only the latest kKeptSaveRecords are kept.
  virtual void SaveProperties(const std::vector<UserProperty>& properties, const SaveOrigin& origin) = 0;
  // Whether a save of the session's user with that identifier was committed.
  virtual bool SaveCommitted(const QString& saveId) = 0;
  // The session user's records, newest first.
  virtual std::vector<HistoryRecord> History() = 0;
  // Marks the session user's client parameter records of that save as not applied; how many were.
  virtual std::int64_t MarkNotApplied(const QString& saveId) = 0;
  // The session user's mode for the reference; 0 when none is recorded.
  virtual std::int64_t AccessMode(const QString& refName) = 0;
  // The list's records in the order they were added, each holding the list's fields in order.
  virtual std::vector<QStringList> Records(const RecordList& list) = 0;
  // The site's rules this server holds for every user (SitePolicies.h).
  virtual std::vector<TPolicyRecord> Policies() = 0;
};

// Reads the request (UTF-8, parsed where it lies, so that the values of a save are read from it
// without a copy), asks the storage and returns the answer's text, written as it is built. Raises EServerError for a
// request that is not XML, names an unknown reference or action, has an element out of place, or
// saves for anyone but sessionUserId; the storage is then not asked.
USERPROP_RUNTIME_EXPORT QByteArray AnswerServerRequest(QByteArray request, std::int64_t sessionUserId,
                                                       IServerStorage& storage);
