// Which back end a text names, and what the table offers of each: the host's only way to a server.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "host/server/ServerBackends.h"
#include "tests/host/server/ExchangeDocuments.h"
#include "tests/host/server/ServerSites.h"

namespace {

TEST(ServerBackends, ATextNamesTheBackEndWhoseSyntaxItHas) {
  struct Case {
    const char* given;
    const char* backend;
  };
  const Case cases[] = {
      {"/home/anna/.local/share/userprop/server.db", "Embedded"},
      {"/srv/a=b c/server.db", "Embedded"},  // a folder's name may hold what a connection string does
      {"host=db.example dbname=site", "Postgres"},
      {"host=/srv/server.db", "Postgres"},  // a socket folder, not the file
      {"postgresql:///srv/server.db", "Postgres"},
      {"postgres://anna@db.example/site", "Postgres"},
      {"service=site", "Postgres"},
      // libpq reads every other text and says itself what is wrong with it.
      {"server.db", "Postgres"},
      {"/srv/server.dbx", "Postgres"},
      {"site", "Postgres"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ServerBackendFor(QString::fromUtf8(c.given)).name, c.backend) << c.given;
}

TEST(ServerBackends, EveryBackEndOfTheTableIsUnderTheTestsOfEveryServer) {
  for (const TServerBackend* backend : ServerBackends()) {
    EXPECT_TRUE(std::ranges::any_of(ServerKinds(), [&](const ServerKind& kind) {
      return std::string_view(kind.name) == backend->name;
    })) << backend->name;
  }
}

TEST(ServerBackends, TheEmbeddedServerServesTheUserTheHostNamesFromTheFileItIsNamedBy) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("server.db"));
  const TServerBackend& backend = ServerBackendFor(file);
  EXPECT_FALSE(backend.userFromLogin);
  EXPECT_EQ(backend.describe(file), file);
  EXPECT_EQ(backend.installSchema(file), file);
  EXPECT_TRUE(QFileInfo(file).isFile());
  const TOpenedServer opened = backend.open(file, 7);
  EXPECT_EQ(opened.userId, 7);
  Save(*opened.channel, 7, {{QStringLiteral("Kept"), QStringLiteral("1")}});
  EXPECT_EQ(Load(*backend.open(file, 7).channel, {QStringLiteral("Kept")}),
            (Values{{QStringLiteral("Kept"), QStringLiteral("1")}}));
  EXPECT_EQ(Load(*backend.open(file, 8).channel, {QStringLiteral("Kept")}), Values{});
}

}  // namespace
