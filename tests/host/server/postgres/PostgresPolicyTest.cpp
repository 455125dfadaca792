// The shared server's site policies as psql would meet them: an ordinary login may read the rules
// but neither change them nor write a locked key, whatever it calls; a login holding
// userprop_admin changes them and any user's properties through the definer functions.
#include <gtest/gtest.h>

#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresServer.h"
#include "tests/host/server/ServerSites.h"
#include "tests/support/PostgresCluster.h"

namespace {

// Gives each test its own site with one locked group, Exchange.*, and stored rows for users 7 and
// 8. The tests act as the tables' owner, as an ordinary user or as policyadmin. site_ is declared
// before owner_, so the owner's connection closes before the site is destroyed.
class PostgresPolicyTest : public testing::Test {
protected:
  // The order matters: the rows under Exchange.* go in before the rule that locks them, since once
  // it stands even the owner's UPDATE of such a key is refused.
  void SetUp() override {
    owner_ = std::make_unique<PostgresConnection>(site_.OwnerConninfo());
    PostgresCluster::Shared().EnsureUserLogin(QStringLiteral("policyadmin"));
    owner_->Exec("GRANT userprop_admin TO policyadmin");
    owner_->Exec(
        "INSERT INTO SYSPARAM VALUES (7, 'Exchange.ExportZORFolder', 'mine'), (8, 'Free.Key', 'eight'), "
        "(8, 'Exchange.ExportZORFolder', 'eights')");
    // A group rule carries no value, hence NULL, and a lock must state its reason. The pattern
    // also covers keys nobody has stored yet, such as Exchange.New.
    owner_->Exec("SELECT userprop.userprop_policy_set('Exchange.*', NULL, true, 'Папки обмена задаёт отдел')");
  }
  QString AdminConninfo() const {
    return PostgresCluster::Shared().Conninfo(site_.Database(), QStringLiteral("policyadmin"));
  }
  // Reads through the owner, so the snapshot holds every user's rows, and sorts them so that two
  // snapshots compare equal row by row.
  PostgresRows Params() {
    return owner_->Exec("SELECT SYSUSER_ID::text, NAME, PARAM_VALUE FROM SYSPARAM ORDER BY 1, 2");
  }

  PostgresSite site_;
  std::unique_ptr<PostgresConnection> owner_;
};

TEST_F(PostgresPolicyTest, AnOrdinaryLoginReadsTheRulesAndCannotChangeThemNorALockedKey) {
  PostgresConnection seven(site_.UserConninfo(7));
  // The bare boolean arrives as t while locked::text arrives as true, because PostgreSQL's cast to
  // text spells the word out. The owner set the rule, and set_by gives it under the same name as
  // the database.
  EXPECT_EQ(seven.Exec("SELECT name, value IS NULL, locked::text, reason, set_by FROM userprop.userprop_policies()"),
            (PostgresRows{{QStringLiteral("Exchange.*"), QStringLiteral("t"), QStringLiteral("true"),
                           QStringLiteral("Папки обмена задаёт отдел"), site_.Database()}}));
  const PostgresRows before = Params();
  const char* refused[] = {
      "SELECT userprop.userprop_policy_set('Exchange.*', NULL, false, NULL)",
      "SELECT userprop.userprop_policy_unlock('Exchange.*')",
      "SELECT userprop.userprop_policy_remove('Exchange.*')",
      "SELECT * FROM userprop.userprop_admin_user_load('user8')",
      "SELECT userprop.userprop_admin_user_save('user8', '{\"Free.Key\": \"x\"}')",
      "SELECT userprop.userprop_admin_user_copy('user8', 'user7', NULL)",
      "SELECT * FROM userprop.USERPROP_POLICY",
      "DELETE FROM userprop.USERPROP_POLICY",
      "SELECT userprop.userprop_lock_of('Exchange.X')",
  };
  for (const char* sql : refused) {
    SCOPED_TRACE(sql);
    try {
      seven.Exec(sql);
      ADD_FAILURE() << "an ordinary login ran it";
    } catch (const EPostgresError& e) {
      // 42501 is PostgreSQL's insufficient_privilege. The code is checked because a misspelt
      // function or a syntax error would throw too, with another code.
      EXPECT_EQ(e.SqlState(), QStringLiteral("42501")) << e.Message().toStdString();
    }
  }
  // A save that changes a locked key is refused whole, naming the key, through the function and
  // through the protocol alike; the other key of the same save is not written either.
  try {
    // Own.Key is not locked and stands first, so a save that wrote item by item without undoing
    // would leave it for the comparison at the end to find. The locked key is sent in another
    // letter case, which must not matter to the rule.
    seven.Exec(
        "SELECT userprop.userprop_save('[{\"name\": \"Own.Key\", \"value\": \"x\"}, "
        "{\"name\": \"exchange.exportZORfolder\", \"value\": \"changed\", \"changed\": true}]')");
    ADD_FAILURE() << "a locked key was saved";
  } catch (const EPostgresError& e) {
    EXPECT_EQ(e.SqlState(), QStringLiteral("42501"));
    // The key as stored.
    EXPECT_TRUE(
        e.Message().contains(QStringLiteral("'Exchange.ExportZORFolder' задано администратором (Папки "
                                            "обмена задаёт отдел)")))
        << e.Message().toStdString();
  }
  PostgresServer server(site_.UserConninfo(7));
  try {
    // No row Exchange.New exists, so only the pattern Exchange.* can match it: the lock has to
    // hold for new keys as well as stored ones. On this path the refusal arrives as EServerError.
    server.ExecXML(
        QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"Exchange.New\" "
                       "SYSUSER_ID=\"7\"><PARAM_VALUE>v</PARAM_VALUE></SYSPARAM></REFERENCE>"));
    ADD_FAILURE() << "a locked group's new key was saved";
  } catch (const EServerError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("'Exchange.New' задано администратором")))
        << e.Message().toStdString();
  }
  // An unchanged value goes back as it was: nothing is written, so nothing is refused.
  seven.Exec("SELECT userprop.userprop_save('[{\"name\": \"Exchange.ExportZORFolder\", \"value\": \"mine\"}]')");
  // Not even the tables' owner writes it behind the rule's back.
  EXPECT_THROW(owner_->Exec("UPDATE SYSPARAM SET PARAM_VALUE = 'x' WHERE NAME = 'Exchange.ExportZORFolder'"),
               EPostgresError);
  // One comparison covers all the attempts above: a row added, changed or deleted for either user
  // would show here.
  EXPECT_EQ(Params(), before);
}

TEST_F(PostgresPolicyTest, AnAdministratorSetsUnlocksAndRemovesRulesAndHandlesAnyUsersProperties) {
  PostgresConnection admin(AdminConninfo());
  admin.Exec("SELECT userprop.userprop_policy_set($1, $2, false, NULL)",
             {QStringLiteral("ClientParams/CheckMailTimeInterval"), QStringLiteral("15")});
  admin.Exec("SELECT userprop.userprop_policy_set($1, $2, true, $3)",
             {QStringLiteral("Pelk2.Folder"), QStringLiteral("C:\\Обмен\\"), QStringLiteral("приказ")});
  // The query has no ORDER BY, so the expected order by name is the function's own. coalesce turns
  // the group's missing value into a dash, which cannot be mistaken for an empty value.
  EXPECT_EQ(admin.Exec("SELECT name, coalesce(value, '-'), locked::text, set_by FROM userprop.userprop_policies()"),
            (PostgresRows{{QStringLiteral("ClientParams/CheckMailTimeInterval"), QStringLiteral("15"),
                           QStringLiteral("false"), QStringLiteral("policyadmin")},
                          {QStringLiteral("Exchange.*"), QStringLiteral("-"), QStringLiteral("true"), site_.Database()},
                          {QStringLiteral("Pelk2.Folder"), QStringLiteral("C:\\Обмен\\"), QStringLiteral("true"),
                           QStringLiteral("policyadmin")}}));
  // A lock without a reason, a value for a group, a rule of nothing: refused, saying why.
  for (const char* sql :
       {"SELECT userprop.userprop_policy_set('A', 'v', true, '')",
        "SELECT userprop.userprop_policy_set('A.*', 'v', true, 'r')",
        "SELECT userprop.userprop_policy_set('A', NULL, false, NULL)", "SELECT userprop.userprop_policy_unlock('Nope')",
        "SELECT userprop.userprop_policy_remove('Nope')"})
    EXPECT_THROW(admin.Exec(sql), EPostgresError) << sql;

  // Any user's properties: read, written in one transaction, copied but for locked keys.
  admin.Exec("SELECT userprop.userprop_admin_user_save('user8', '{\"Copied.Key\": \"c\", \"Free.Key\": \"new\"}')");
  EXPECT_EQ(admin.Exec("SELECT name, param_value FROM userprop.userprop_admin_user_load('user8')"),
            (PostgresRows{{QStringLiteral("Copied.Key"), QStringLiteral("c")},
                          {QStringLiteral("Exchange.ExportZORFolder"), QStringLiteral("eights")},
                          {QStringLiteral("Free.Key"), QStringLiteral("new")}}));
  // The lock binds the administrator too. Z is free but shares the save with a locked key, so it
  // must not survive; the count that follows checks that.
  EXPECT_THROW(admin.Exec("SELECT userprop.userprop_admin_user_save('user8', '{\"Z\": \"z\", \"Exchange.A\": \"a\"}')"),
               EPostgresError);
  EXPECT_EQ(admin.Exec("SELECT count(*)::text FROM userprop.userprop_admin_user_load('user8') WHERE name = 'Z'"),
            (PostgresRows{{QStringLiteral("0")}}));
  EXPECT_EQ(admin.Exec("SELECT userprop.userprop_admin_user_copy('user8', 'user7', 'Copied.*')"),
            (PostgresRows{{QStringLiteral("1")}}));
  // The result is the number of properties copied, and NULL means no pattern. User 8 has three
  // properties and the locked one is skipped, which leaves 2; Copied.Key counts again although
  // user 7 already has the same value.
  EXPECT_EQ(admin.Exec("SELECT userprop.userprop_admin_user_copy('user8', 'user7', NULL)"),
            (PostgresRows{{QStringLiteral("2")}}));
  EXPECT_EQ(admin.Exec("SELECT name, param_value FROM userprop.userprop_admin_user_load('user7')"),
            (PostgresRows{{QStringLiteral("Copied.Key"), QStringLiteral("c")},
                          {QStringLiteral("Exchange.ExportZORFolder"), QStringLiteral("mine")},
                          {QStringLiteral("Free.Key"), QStringLiteral("new")}}));
  // An unknown login is an error, so a mistyped name cannot pass for a user without properties.
  EXPECT_THROW(admin.Exec("SELECT * FROM userprop.userprop_admin_user_load('nobody')"), EPostgresError);

  // Unlocked, the key is the users' again.
  admin.Exec("SELECT userprop.userprop_policy_unlock('exchange.*')");
  admin.Exec("SELECT userprop.userprop_policy_remove('Pelk2.Folder')");
  // Exchange.* was only unlocked, not removed, but with neither a value nor a lock left it drops
  // out of the list.
  EXPECT_EQ(admin.Exec("SELECT name FROM userprop.userprop_policies()"),
            (PostgresRows{{QStringLiteral("ClientParams/CheckMailTimeInterval")}}));
  PostgresConnection seven(site_.UserConninfo(7));
  // This is the key whose change was refused under the lock. Exec throws on a refusal, so reaching
  // the end of the test is the check.
  seven.Exec("SELECT userprop.userprop_save('[{\"name\": \"Exchange.ExportZORFolder\", \"value\": \"changed\"}]')");
}

// The dialog's request of its own: the rules, with who set them.
TEST_F(PostgresPolicyTest, TheProtocolGivesTheRulesWithTheirSource) {
  owner_->Exec("SELECT userprop.userprop_policy_set('ClientParams/DocumentLog', 'true', true, 'приказ')");
  PostgresServer server(site_.UserConninfo(7));
  const QString answer = server.ExecXML(QStringLiteral("<REFERENCE ref_name=\"USERPROP\" action=\"policy\"/>"));
  const XmlDocument document = ParseResult(answer);
  std::vector<QStringList> rules;
  for (const XmlNode& child : document.DocumentElement().ChildNodes()) {
    const XmlElement rule = child.AsElement();
    rules.push_back({GetStrAttr(rule, QStringLiteral("NAME")), GetStrAttr(rule, QStringLiteral("LOCKED")),
                     GetStrAttr(rule, QStringLiteral("HAS_VALUE")), rule.Text(),
                     GetStrAttr(rule, QStringLiteral("REASON"))});
    EXPECT_TRUE(GetStrAttr(rule, QStringLiteral("SOURCE")).contains(site_.Database())) << answer.toStdString();
  }
  // The two rules show both shapes: a single key with a value, and a group, for which HAS_VALUE
  // and the text come back empty. A reader of the answer must take an empty mark as no value.
  EXPECT_EQ(rules, (std::vector<QStringList>{{QStringLiteral("ClientParams/DocumentLog"), QStringLiteral("1"),
                                              QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("приказ")},
                                             {QStringLiteral("Exchange.*"), QStringLiteral("1"), QString(), QString(),
                                              QStringLiteral("Папки обмена задаёт отдел")}}));
}

}  // namespace
