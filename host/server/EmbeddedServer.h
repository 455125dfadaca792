#pragma once
// The application server that ships with the host: one session's user served from the SQLite file
// server.db in the data folder, created with its tables on first use. Several objects (threads,
// processes) may share the file; WAL journalling and a busy timeout let them take turns.
// One object is used by one thread at a time.
//
// The file. Created readable and writable by its owner only (its log files follow its mode); an
// existing file keeps its mode. Construction only reads a file that holds the tables, so it never
// waits for another writer; a missing table is created. It raises, changing nothing, when the data
// folder or the file is read-only, when the file is no database, or when a table has other columns
// than the server's. A save waits a few seconds for another writer, under the wait cursor, then
// raises saying the database is busy.
//
// Requests and answers. A request is a REFERENCE element naming the reference (ref_name, letter case
// ignored) and the action; the answer is a RESULT element carrying both back. Values travel as CDATA
// (see PutTextCDATA), record fields as attributes.
//
//   load user properties  <REFERENCE ref_name="SYSPARAM" action="load"><SYSPARAM NAME="key"/>...</REFERENCE>
//     -> <RESULT ref_name="SYSPARAM" action="load"><SYSPARAM NAME="Key">value</SYSPARAM>...</RESULT>
//     One element per asked key that the session's user has, in the order asked; NAME as stored
//     (keys match ignoring letter case). Keys the server does not hold are left out. Values go out
//     exactly as stored; a stored value that is not UTF-8, or holds a character XML cannot carry,
//     fails the request with a message naming its key and the user.
//   save user properties  <REFERENCE ref_name="SYSPARAM" action="save">
//                           <SYSPARAM NAME="key" SYSUSER_ID="7" CHANGED="0"><PARAM_VALUE>value</PARAM_VALUE>
//                           <LOADED_VALUE>value at the opening</LOADED_VALUE></SYSPARAM>...
//     -> <RESULT ref_name="SYSPARAM" action="save" COUNT="n"/>
//     One transaction, merged per key with what other sessions of the user saved meanwhile (a
//     stored key keeps its spelling). CHANGED="1", or no CHANGED at all: the key is inserted or its
//     value replaced, so of two sessions changing one key the later save wins. CHANGED="0": the
//     session did not change the value, so it replaces only the value LOADED_VALUE names (the one
//     the session's load gave), and without a LOADED_VALUE (no row at the opening) it is inserted
//     only where there is still no row. SYSUSER_ID must be the session's user: an element for
//     anyone else fails the whole request, and nothing of it is written.
//   access mode           <REFERENCE ref_name="USERPROP" action="access"/>
//     -> <RESULT ref_name="USERPROP" action="access" ACCESS_MODE="3"/>
//     The session user's mode for that reference; 0 when none is recorded. A stored mode that is not
//     a whole number from 0 to 255 fails the request: it grants nothing.
//   record lists          <REFERENCE ref_name="USERCERT" action="list"/>
//     -> <RESULT ref_name="USERCERT" action="list"><USERCERT ID="1" SERIALNUMBER=".." SUBJECT=".."
//          ISSUER=".." VALID_TO=".."/>...</RESULT>           (the session user's certificates)
//                         <REFERENCE ref_name="MSGSITE" action="list"/>
//     -> <RESULT ref_name="MSGSITE" action="list"><MSGSITE ID="1" NAME=".." URL=".."/>...</RESULT>
//     Records in the order they were added.
//
// A request that is not XML, has an unknown reference or action, or an element out of place raises
// EServerError and changes nothing.
#include <QString>
#include <cstdint>
#include <memory>

#include "host/server/RefAccessMode.h"
#include "host/server/ServerChannel.h"

struct UserCertRecord {
  QString serialNumber;
  QString subject;
  QString issuer;
  QString validTo;  // as the certificate gives it, e.g. 2027-03-31
};

struct MessageSiteRecord {
  QString name;
  QString url;
};

class EmbeddedServer : public IServerChannel {
public:
  EmbeddedServer(const QString& dataFolder, std::int64_t sessionUserId);
  ~EmbeddedServer() override;
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  QString ExecXML(const QString& request) override;

  std::int64_t SessionUserId() const;
  QString DatabasePath() const;

  // Administration by the host application and by tests; not reachable through requests.
  void SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode);
  // Return the new record's ID.
  std::int64_t AddUserCert(std::int64_t userId, const UserCertRecord& record);
  std::int64_t AddMessageSite(const MessageSiteRecord& record);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
