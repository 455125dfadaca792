// The shared server behind a PgBouncer in transaction pooling mode: every session of a login takes
// turns on one server connection, so nothing may rest on what a session set before.
#include <gtest/gtest.h>

#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresServer.h"
#include "host/server/SysDM.h"
#include "tests/host/server/ExchangeDocuments.h"
#include "tests/host/server/ServerSites.h"
#include "tests/support/PgBouncer.h"
#include "tests/support/PostgresCluster.h"

namespace {

TEST(PgBouncerTransactionPooling, SessionsOpenSaveAndAreRefusedAsOnTheServerItself) {
  PostgresSite site;
  const PgBouncer bouncer({QStringLiteral("user7"), QStringLiteral("user8")});
  const auto through = [&](std::int64_t user) {
    return std::make_unique<PostgresServer>(bouncer.Conninfo(site.Database(), QStringLiteral("user%1").arg(user)));
  };
  // Two workstations of user 7 and one of user 8, open at once on the pools' single connections.
  const auto a = through(7);
  const auto b = through(7);
  const auto eight = through(8);
  EXPECT_EQ(a->SessionUserId(), 7);
  EXPECT_EQ(eight->SessionUserId(), 8);

  Save(*a, 7, {{QStringLiteral("X"), QStringLiteral("from a")}, {QStringLiteral("Shared"), QStringLiteral("seven")}});
  Save(*eight, 8, {{QStringLiteral("Shared"), QStringLiteral("eight")}});
  Save(*b, 7, {{QStringLiteral("Y"), QStringLiteral("from b")}});
  EXPECT_EQ(Load(*b, {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Shared")}),
            (Values{{QStringLiteral("X"), QStringLiteral("from a")},
                    {QStringLiteral("Y"), QStringLiteral("from b")},
                    {QStringLiteral("Shared"), QStringLiteral("seven")}}));
  EXPECT_EQ(Load(*eight, {QStringLiteral("Shared"), QStringLiteral("X")}),
            (Values{{QStringLiteral("Shared"), QStringLiteral("eight")}}));

  site.SetAccessMode(7, QStringLiteral("USERPROP"), 2);
  {
    TSysDM sysDM(7);
    ServerChannelScope scope(*a);
    EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 2);
  }
  try {
    Save(*b, 7, {{QStringLiteral("X"), QStringLiteral("view-only")}});
    ADD_FAILURE() << "a view-only user saved";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("только просмотр"))) << e.Message().toStdString();
  }
  EXPECT_EQ(Load(*a, {QStringLiteral("X")}), (Values{{QStringLiteral("X"), QStringLiteral("from a")}}));

  // All of it went through one server connection of user 7's.
  PostgresConnection admin(PostgresCluster::Shared().Conninfo(QStringLiteral("postgres")));
  EXPECT_EQ(
      admin.Exec("SELECT count(*) FROM pg_stat_activity WHERE usename = 'user7' AND datname = $1", {site.Database()}),
      (PostgresRows{{QStringLiteral("1")}}));
}

}  // namespace
