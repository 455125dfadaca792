#pragma once
// The requests every application server answers (see EmbeddedServer.h for the documents), read and
// answered in one place, so that each server only keeps the data: the embedded one in a SQLite file,
// the shared one in PostgreSQL. A bad request is refused here, before the storage is asked anything.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct UserProperty {
  QString name;
  QString value;
  bool operator==(const UserProperty&) const = default;
};

// A record list that lookup edits offer: the answer's element is named after the reference and
// carries the fields as attributes, named as the columns are.
struct RecordList {
  enum class Kind { UserCerts, MessageSites };
  Kind kind;
  const char* refName;
  std::vector<const char*> fields;
};

class IServerStorage {
public:
  virtual ~IServerStorage() = default;
  // The session user's stored properties for the names, in the order asked (a name asked twice is
  // answered twice); names match ignoring letter case and come back as stored. Missing ones are left out.
  virtual std::vector<UserProperty> LoadProperties(const QStringList& names) = 0;
  // One transaction for the session's user: each property inserted or its value replaced, keeping
  // the stored spelling of its name; all or nothing.
  virtual void SaveProperties(const std::vector<UserProperty>& properties) = 0;
  // The session user's mode for the reference; 0 when none is recorded.
  virtual std::int64_t AccessMode(const QString& refName) = 0;
  // The list's records in the order they were added, each holding the list's fields in order.
  virtual std::vector<QStringList> Records(const RecordList& list) = 0;
};

// Reads the request, asks the storage and returns the answer's text. Raises EServerError for a
// request that is not XML, names an unknown reference or action, has an element out of place, or
// saves for anyone but sessionUserId; the storage is then not asked.
QString AnswerServerRequest(const QString& request, std::int64_t sessionUserId, IServerStorage& storage);
