// What the shared database itself refuses a user's login role, whatever program it runs: every
// read and write of another user's rows, and every write outside the user's own properties.
#include <gtest/gtest.h>

#include "host/server/postgres/PostgresConnection.h"
#include "tests/host/server/ServerSites.h"

namespace {

class PostgresSecurityTest : public testing::Test {
protected:
  void SetUp() override {
    PostgresConnection owner(site.OwnerConninfo());
    owner.Exec("INSERT INTO SYSPARAM VALUES (7, 'Seven.Key', 'seven'), (8, 'Eight.Key', 'eight')");
    owner.Exec("INSERT INTO REFACCESS VALUES (7, 'USERPROP', 1), (8, 'USERPROP', 3)");
    owner.Exec("INSERT INTO USERCERT (SYSUSER_ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO) VALUES "
               "(7, 'S7', 'Seven', 'CA', '2027-01-01'), (8, 'S8', 'Eight', 'CA', '2027-01-01')");
    owner.Exec("INSERT INTO MSGSITE (NAME, URL) VALUES ('Site', 'https://site.example')");
  }

  // Every row of every table, as the owner sees them.
  PostgresRows Everything() {
    PostgresConnection owner(site.OwnerConninfo());
    return owner.Exec(
        "SELECT 'SYSUSER', SYSUSER_ID::text, LOGIN, '' FROM SYSUSER UNION ALL "
        "SELECT 'SYSPARAM', SYSUSER_ID::text, NAME, PARAM_VALUE FROM SYSPARAM UNION ALL "
        "SELECT 'REFACCESS', SYSUSER_ID::text, REF_NAME, ACCESS_MODE::text FROM REFACCESS UNION ALL "
        "SELECT 'USERCERT', SYSUSER_ID::text, SERIALNUMBER, SUBJECT FROM USERCERT UNION ALL "
        "SELECT 'MSGSITE', ID::text, NAME, URL FROM MSGSITE ORDER BY 1, 2, 3");
  }

  PostgresSite site;
};

TEST_F(PostgresSecurityTest, EachLoginReadsOnlyItsOwnUsersRows) {
  struct Case {
    const char* sql;
    PostgresRows seven, eight;
  };
  const Case cases[] = {
      {"SELECT SYSUSER_ID::text, NAME FROM SYSPARAM ORDER BY 1",
       {{QStringLiteral("7"), QStringLiteral("Seven.Key")}},
       {{QStringLiteral("8"), QStringLiteral("Eight.Key")}}},
      {"SELECT SYSUSER_ID::text, LOGIN FROM SYSUSER ORDER BY 1",
       {{QStringLiteral("7"), QStringLiteral("user7")}},
       {{QStringLiteral("8"), QStringLiteral("user8")}}},
      {"SELECT SYSUSER_ID::text, ACCESS_MODE::text FROM REFACCESS ORDER BY 1",
       {{QStringLiteral("7"), QStringLiteral("1")}},
       {{QStringLiteral("8"), QStringLiteral("3")}}},
      {"SELECT SYSUSER_ID::text, SERIALNUMBER FROM USERCERT ORDER BY 1",
       {{QStringLiteral("7"), QStringLiteral("S7")}},
       {{QStringLiteral("8"), QStringLiteral("S8")}}},
      // Asking for the other user's rows by name finds nothing either.
      {"SELECT NAME FROM SYSPARAM WHERE SYSUSER_ID IN (7, 8) AND NAME LIKE 'E%'", {}, {{QStringLiteral("Eight.Key")}}},
      {"SELECT NAME FROM MSGSITE", {{QStringLiteral("Site")}}, {{QStringLiteral("Site")}}},
  };
  PostgresConnection seven(site.UserConninfo(7));
  PostgresConnection eight(site.UserConninfo(8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(seven.Exec(c.sql), c.seven);
    EXPECT_EQ(eight.Exec(c.sql), c.eight);
  }
}

TEST_F(PostgresSecurityTest, EveryWriteBeyondTheLoginsOwnPropertiesIsRefusedOrReachesNothing) {
  struct Case {
    const char* sql;
    bool refused;  // else it runs and touches no row
  };
  const Case cases[] = {
      {"INSERT INTO SYSPARAM VALUES (8, 'Planted', 'x')", true},
      {"INSERT INTO SYSPARAM VALUES (9, 'Nobody', 'x')", true},
      {"UPDATE SYSPARAM SET SYSUSER_ID = 8 WHERE SYSUSER_ID = 7", true},
      {"INSERT INTO SYSPARAM VALUES (7, 'Seven.Key', 'x') ON CONFLICT (SYSUSER_ID, lower(NAME COLLATE \"und-x-icu\")) "
       "DO UPDATE SET SYSUSER_ID = 8",
       true},
      {"UPDATE SYSPARAM SET PARAM_VALUE = 'changed' WHERE SYSUSER_ID = 8", false},
      {"DELETE FROM SYSPARAM WHERE SYSUSER_ID = 8", false},
      {"INSERT INTO REFACCESS VALUES (7, 'OTHER', 0)", true},
      {"UPDATE REFACCESS SET ACCESS_MODE = 0", true},
      {"DELETE FROM REFACCESS", true},
      {"INSERT INTO USERCERT (SYSUSER_ID, SERIALNUMBER, SUBJECT, ISSUER, VALID_TO) VALUES (7, 'X', '', '', '')", true},
      {"UPDATE USERCERT SET SUBJECT = 'x'", true},
      {"DELETE FROM USERCERT", true},
      {"INSERT INTO SYSUSER VALUES (9, 'user9')", true},
      {"UPDATE SYSUSER SET LOGIN = 'user8' WHERE SYSUSER_ID = 7", true},
      {"UPDATE SYSUSER SET SYSUSER_ID = 8 WHERE LOGIN = 'user7'", true},
      {"DELETE FROM SYSUSER", true},
      {"INSERT INTO MSGSITE (NAME, URL) VALUES ('Evil', 'https://evil.example')", true},
      {"UPDATE MSGSITE SET URL = 'https://evil.example'", true},
      {"DELETE FROM MSGSITE", true},
      {"TRUNCATE SYSPARAM", true},
      {"ALTER TABLE SYSPARAM DISABLE ROW LEVEL SECURITY", true},
      {"DROP POLICY sysparam_own ON SYSPARAM", true},
      {"SET ROLE user8", true},
  };
  const PostgresRows before = Everything();
  PostgresConnection seven(site.UserConninfo(7));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    if (c.refused) {
      try {
        seven.Exec(c.sql);
        ADD_FAILURE() << "the database let it through";
      } catch (const EPostgresError& e) {
        EXPECT_EQ(e.SqlState(), QStringLiteral("42501")) << e.Message().toStdString();
      }
    } else {
      EXPECT_NO_THROW(seven.Exec(c.sql));
    }
  }
  EXPECT_EQ(Everything(), before);
  // Its own rows stay the login's to change.
  seven.Exec("UPDATE SYSPARAM SET PARAM_VALUE = 'mine' WHERE NAME = 'Seven.Key'");
  seven.Exec("INSERT INTO SYSPARAM VALUES (7, 'Seven.New', 'new')");
  EXPECT_EQ(seven.Exec("SELECT NAME, PARAM_VALUE FROM SYSPARAM ORDER BY NAME"),
            (PostgresRows{{QStringLiteral("Seven.Key"), QStringLiteral("mine")},
                          {QStringLiteral("Seven.New"), QStringLiteral("new")}}));
}

}  // namespace
