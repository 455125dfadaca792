#pragma once
// The application servers under test, each set up as a site with users 7 and 8: the embedded one
// in a temporary folder, the shared one in a fresh database of the process's PostgreSQL cluster
// with the schema installed and the login roles user7 and user8. Administration goes the way each
// server's administrator goes: the embedded server's own calls, SQL as the database's owner.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <ostream>
#include <memory>
#include <vector>

#include "host/server/RefAccessMode.h"
#include "host/server/ServerHistory.h"
#include "host/server/ServerChannel.h"
#include "host/server/ServerRecords.h"

class TestServerSite {
public:
  virtual ~TestServerSite() = default;
  // A session of the user, as the host opens one.
  virtual std::unique_ptr<IServerChannel> Open(std::int64_t userId) = 0;
  virtual void SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode) = 0;
  virtual std::int64_t AddUserCert(std::int64_t userId, const UserCertRecord& record) = 0;
  virtual std::int64_t AddMessageSite(const MessageSiteRecord& record) = 0;
  // The rows of SYSPARAM, read behind the server's back.
  virtual int StoredProperties() = 0;
  // Behind the server's back, as another program may write them: the bytes as the user's value of
  // `name`, and the SQL literal `stored` as his access mode to the reference. False when the database
  // itself refuses to hold them.
  virtual bool StoreRawValue(std::int64_t userId, const QString& name, const QByteArray& bytes) = 0;
  virtual QByteArray StoredBytes(std::int64_t userId, const QString& name) = 0;
  virtual bool StoreRawAccessMode(std::int64_t userId, const QString& refName, const char* stored) = 0;
  // What the site keeps of each user's history, and the user's records made `days` older, as if
  // they had been made then.
  virtual void SetHistoryRetention(const HistoryRetention& retention) = 0;
  virtual void AgeHistory(std::int64_t userId, int days) = 0;
  // The key or group locked as the site's administrator locks it: in the workstation's policy file
  // for the embedded server, in the policy table for the shared one.
  virtual void Lock(const QString& name, const QString& reason) = 0;
  // Whether a column holds only values of its declared type, text only in UTF-8.
  virtual bool TypesEveryColumn() const = 0;
  // Whether names match ignoring letter case beyond ASCII.
  virtual bool FoldsEveryAlphabet() const = 0;
};

struct ServerKind {
  const char* name;
  std::function<std::unique_ptr<TestServerSite>()> make;
  // So that a test's listing names the server, not the bytes of this struct.
  friend void PrintTo(const ServerKind& kind, std::ostream* out) { *out << kind.name; }
};

std::unique_ptr<TestServerSite> MakeEmbeddedSite();
std::unique_ptr<TestServerSite> MakePostgresSite();
// Every back end under test, named as the table of back ends names it (host/server/ServerBackends.h).
const std::vector<ServerKind>& ServerKinds();

// The shared site's own parts, for the tests of what the database itself enforces.
class PostgresSite : public TestServerSite {
public:
  PostgresSite();
  QString Database() const { return database_; }
  // A connection string for the login role of a user of the site ("user7"), or of its owner.
  QString UserConninfo(std::int64_t userId) const;
  QString OwnerConninfo() const;

  std::unique_ptr<IServerChannel> Open(std::int64_t userId) override;
  void SetAccessMode(std::int64_t userId, const QString& refName, TRefAccessMode mode) override;
  std::int64_t AddUserCert(std::int64_t userId, const UserCertRecord& record) override;
  std::int64_t AddMessageSite(const MessageSiteRecord& record) override;
  int StoredProperties() override;
  bool StoreRawValue(std::int64_t userId, const QString& name, const QByteArray& bytes) override;
  QByteArray StoredBytes(std::int64_t userId, const QString& name) override;
  bool StoreRawAccessMode(std::int64_t userId, const QString& refName, const char* stored) override;
  void SetHistoryRetention(const HistoryRetention& retention) override;
  void AgeHistory(std::int64_t userId, int days) override;
  void Lock(const QString& name, const QString& reason) override;
  bool FoldsEveryAlphabet() const override { return true; }
  bool TypesEveryColumn() const override { return true; }

private:
  QString database_;
};
