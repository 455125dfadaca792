#pragma once
// The application servers under test, each set up as a site with users 7 and 8: the embedded one
// in a temporary folder, the shared one in a fresh database of the process's PostgreSQL cluster
// with the schema installed and the login roles user7 and user8. Administration goes the way each
// server's administrator goes: the embedded server's own calls, SQL as the database's owner.
#include <QString>
#include <cstdint>
#include <functional>
#include <ostream>
#include <memory>

#include "host/server/embedded/EmbeddedServer.h"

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
  bool FoldsEveryAlphabet() const override { return true; }

private:
  QString database_;
};
