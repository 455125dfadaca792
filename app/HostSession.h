#pragma once
// The host application's session around the module for one run (a TSession, see
// host/session/Session.h): the parameter stores from client.ini in the data folder, the application
// server it chose as the server channel, and SysDM for the server's user of the session.
#include <QString>
#include <cstdint>
#include <memory>

#include "app/DataFolder.h"

struct IClientObject;
class TPreparedHostSave;

// Which application server a session talks to: what the user gave to name it, which the table of
// back ends reads (host/server/ServerBackends.h), and the user the command line names, for a server
// whose login does not decide the user.
struct SessionServer {
  static SessionServer Embedded(std::int64_t userId) { return {QString(), userId}; }
  static SessionServer Shared(const QString& conninfo) { return {conninfo, 0}; }
  QString given;            // empty: the data folder's server.db
  std::int64_t userId = 1;  // where the login does not decide
};

class HostSession {
public:
  // Raises when client.ini cannot be read or the server cannot be opened; nothing is written then.
  // A client.ini that an OK prepared and a crash kept from being put in place is settled before
  // anything else is read: put in place when the server committed that OK's save, removed otherwise,
  // with a line on stderr.
  HostSession(const DataFolder& folder, const SessionServer& server);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // The session's user, as the server knows it.
  std::int64_t UserId() const;

  // Writes to client.ini the values of the stores that this session changed since it read them,
  // merged into the file as it is now (SaveClientStoreChanges); false when nothing changed.
  bool SaveStores();
  // SaveStores made ready and not yet in place (TPreparedHostSave), named by the OK's saveId that
  // the server's commit records too; nullptr when nothing changed. A client.ini that an earlier OK
  // left prepared is settled first, as at the opening.
  std::unique_ptr<TPreparedHostSave> PrepareStores(const QString& saveId);

  // Shows the settings dialog modally. Only a dialog closed by an OK that saved (ModalResult OK)
  // has its client parameters written, in the same OK as the server's properties and with one
  // outcome; when that fails, the error goes to the application's exception handler and the
  // dialog stays open with the values the user gave.
  void ShowDialog(IClientObject& object);

private:
  struct Parts;
  const DataFolder& folder_;
  std::unique_ptr<Parts> parts_;
};
