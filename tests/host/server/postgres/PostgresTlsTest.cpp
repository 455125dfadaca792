// The shared server over a network as sites reach it: TLS with the server's certificate checked
// against the site's CA and the name connected to (sslmode=verify-full), against a throw-away
// cluster whose certificate a throw-away CA issued for localhost.
#include <gtest/gtest.h>

#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/postgres/PostgresServer.h"
#include "tests/support/PostgresCluster.h"

namespace {

// Builds a TLS cluster with one database, the product schema and a login user7 that is registered
// as user 7, then connects to it under four sets of TLS settings. The accepted settings name
// localhost and the cluster's own CA, and the session must come up as user 7 and be encrypted.
// Each refused set changes one of those two inputs, so a failure points at a single cause. A
// refusal has to arrive as an EServerError whose text states the cause, what to do and the port
// tried.
TEST(PostgresTls, TheSitesServerIsReachedOnlyByItsNameWithItsCaAndAnyOtherIsRefusedInRussian) {
  PostgresCluster& cluster = PostgresCluster::WithTls();
  const QString database = cluster.CreateDatabase();
  PostgresConnection owner(cluster.Conninfo(database, database));
  InstallPostgresSchema(owner);
  cluster.EnsureUserLogin(QStringLiteral("user7"));
  owner.Exec("INSERT INTO userprop.SYSUSER VALUES (7, 'user7')");

  const QString verified =
      cluster.TlsConninfo(database, QStringLiteral("user7"), QStringLiteral("localhost"), cluster.CaFile());
  EXPECT_EQ(PostgresServer(verified).SessionUserId(), 7);
  // pg_stat_ssl has a row per backend, so the filter on pg_backend_pid() picks this very
  // connection. A successful login alone would not show that the traffic is encrypted.
  EXPECT_EQ(PostgresConnection(verified).Exec("SELECT ssl::text FROM pg_stat_ssl WHERE pid = pg_backend_pid()"),
            (PostgresRows{{QStringLiteral("true")}}));

  struct Case {
    QString conninfo;
    QString says;
  };
  const Case cases[] = {
      {cluster.TlsConninfo(database, QStringLiteral("user7"), QStringLiteral("127.0.0.1"), cluster.CaFile()),
       QStringLiteral("выдан на другое имя")},
      {cluster.TlsConninfo(database, QStringLiteral("user7"), QStringLiteral("localhost"), cluster.OtherCaFile()),
       QStringLiteral("подписан не тем удостоверяющим центром")},
      {cluster.TlsConninfo(database, QStringLiteral("user7"), QStringLiteral("localhost"),
                           QStringLiteral("/nonexistent/root.crt")),
       QStringLiteral("нет сертификата удостоверяющего центра")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conninfo.toStdString());
    try {
      PostgresServer server(c.conninfo);
      // Reached only when the constructor returned without throwing. ADD_FAILURE does not leave
      // the test, so the remaining cases still run.
      ADD_FAILURE() << "connected";
    } catch (const EServerError& e) {
      EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Что сделать"))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("порт %1").arg(cluster.Port()))) << e.Message().toStdString();
    }
  }
}

}  // namespace
