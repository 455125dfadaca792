// userprop-admin as an administrator runs it against a throw-away cluster, and against a user's
// embedded server for reading: each command, a wrong command line, a server it cannot reach.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "host/server/ServerProtocol.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"
#include "tests/support/PostgresCluster.h"

namespace {

// Runs the userprop-admin program as a child process and checks its exit status, its output and
// the rows it leaves in the database. The fixture gives a test its own database on a shared
// PostgreSQL cluster and keeps two ways in: Shared runs the program as the administrator's login,
// while owner_ speaks SQL directly to plant rows and read the result back. Admin does the
// launching and JsonOf reads what came out under --json. Status 0 stands for success, 1 for a
// refused or failed operation and 2 for a wrong command line. The last test needs no cluster: it
// fills an embedded server's folder first, then lets the program read it.
struct TRun {
  int status = -1;
  QString out, err;
};

// USERPROP_SERVER is taken out of the child's environment, so a server set on the developer's
// machine cannot stand in for the one a test names or leaves out. The rest of the environment is
// inherited, which is how XDG_CONFIG_DIRS, changed by the tests, reaches the program.
TRun Admin(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("USERPROP_SERVER"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(USERPROP_ADMIN_PATH), arguments);
  // The wait fails both when the program cannot start and when it runs past 60 seconds. The check
  // is not fatal, so a result is still returned and the caller's own checks fail next to this one.
  EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(u' ').toStdString();
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// Output that is not JSON fails the check here and then yields an empty array. Without that check,
// a caller expecting zero rows would take broken output for an empty list.
QJsonArray JsonOf(const TRun& run) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
  return document.array();
}

class AdminProgram : public testing::Test {
protected:
  // The order matters: the schema has to exist before rows go in and before userprop_admin is
  // granted. user7 starts with no parameters and user8 with two, which the copy and import test
  // builds on. Roles belong to the whole cluster, not to one database, so the policyadmin login is
  // ensured rather than created anew for each test.
  void SetUp() override {
    PostgresCluster& cluster = PostgresCluster::Shared();
    database_ = cluster.CreateDatabase();
    owner_ = std::make_unique<PostgresConnection>(cluster.Conninfo(database_, database_));
    InstallPostgresSchema(*owner_);
    owner_->Exec("INSERT INTO SYSUSER VALUES (7, 'user7'), (8, 'user8')");
    owner_->Exec("INSERT INTO SYSPARAM VALUES (8, 'Free.Key', 'eight'), (8, 'Exchange.ExportZORFolder', 'C:\\8\\')");
    cluster.EnsureUserLogin(QStringLiteral("policyadmin"));
    owner_->Exec("GRANT userprop_admin TO policyadmin");
    server_ = cluster.Conninfo(database_, QStringLiteral("policyadmin"));
  }
  TRun Shared(QStringList arguments) {
    // Prepended in reverse: the server goes first and the option name then lands in front of it,
    // giving --server, server_, and after them the command's own words.
    arguments.prepend(server_);
    arguments.prepend(QStringLiteral("--server"));
    return Admin(arguments);
  }
  // Reads the stored rows past the program, so it shows what a user really holds, without values
  // that come from a policy. Sorted by name, so that a whole result can be compared at once.
  PostgresRows Params(const char* login) {
    return owner_->Exec(
        "SELECT p.NAME, p.PARAM_VALUE FROM SYSPARAM p JOIN SYSUSER u USING (SYSUSER_ID) WHERE u.LOGIN = $1 ORDER BY 1",
        {QString::fromLatin1(login)});
  }

  // The site's file stays out of the way: the tests decide every rule.
  QTemporaryDir noSiteFiles_;
  // Must be declared after noSiteFiles_, whose path it takes: members are initialised in the order
  // of declaration.
  ScopedEnvironment xdg_{"XDG_CONFIG_DIRS", noSiteFiles_.path().toUtf8()};
  QString database_, server_;
  std::unique_ptr<PostgresConnection> owner_;
};

TEST_F(AdminProgram, SetsListsUnlocksAndRemovesTheSitesRules) {
  EXPECT_EQ(Shared({"policy", "set", "ClientParams/CheckMailTimeInterval", "15"}).status, 0);
  const TRun locked = Shared({"policy", "set", "Exchange.*", "--lock", "--reason", "Папки задаёт отдел"});
  EXPECT_EQ(locked.status, 0) << locked.err.toStdString();
  const QJsonArray rules = JsonOf(Shared({"--json", "policy", "list"}));
  ASSERT_EQ(rules.size(), 2);
  EXPECT_EQ(rules[0].toObject()[QStringLiteral("name")].toString(),
            QStringLiteral("ClientParams/CheckMailTimeInterval"));
  EXPECT_EQ(rules[0].toObject()[QStringLiteral("value")].toString(), QStringLiteral("15"));
  EXPECT_FALSE(rules[0].toObject()[QStringLiteral("locked")].toBool());
  // A rule set with --lock and no value carries null, not an empty string: it locks the keys
  // without giving them a value.
  EXPECT_TRUE(rules[1].toObject()[QStringLiteral("value")].isNull());
  EXPECT_EQ(rules[1].toObject()[QStringLiteral("reason")].toString(), QStringLiteral("Папки задаёт отдел"));
  EXPECT_TRUE(rules[1].toObject()[QStringLiteral("source")].toString().contains(QStringLiteral("policyadmin")));
  EXPECT_TRUE(Shared({"policy", "list"}).out.contains(QStringLiteral("[замок: Папки задаёт отдел]")));

  // The rule for Exchange.* held nothing but its lock, so unlocking is enough to make it go away;
  // the other one, which has a value, needs remove. The empty list below depends on both.
  EXPECT_EQ(Shared({"policy", "unlock", "Exchange.*"}).status, 0);
  EXPECT_EQ(Shared({"policy", "remove", "ClientParams/CheckMailTimeInterval"}).status, 0);
  EXPECT_EQ(JsonOf(Shared({"--json", "policy", "list"})).size(), 0);
  // What the server refuses is said in Russian, status 1.
  const TRun missing = Shared({"policy", "remove", "Nope"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.contains(QStringLiteral("Политики 'Nope' нет"))) << missing.err.toStdString();
}

TEST_F(AdminProgram, ShowsAUsersResultantValuesAndCopiesAndMovesThemButLockedKeys) {
  Shared({"policy", "set", "Exchange.ExportZORFolder", "C:\\Сайт\\", "--lock", "--reason", "приказ"});
  Shared({"policy", "set", "ClientParams/CheckMailTimeInterval", "15"});
  // Looking up an absent key in the map adds an empty object, so a row the program left out shows
  // up as a failed comparison and not as a crash.
  std::map<QString, QJsonObject> shown;
  for (const QJsonValue& row : JsonOf(Shared({"--json", "user", "show", "user8"})))
    shown[row.toObject()[QStringLiteral("key")].toString()] = row.toObject();
  const QJsonObject zor = shown[QStringLiteral("Exchange.ExportZORFolder")];
  EXPECT_FALSE(zor[QStringLiteral("page")].toString().isEmpty());
  EXPECT_FALSE(zor[QStringLiteral("caption")].toString().isEmpty());
  EXPECT_EQ(zor[QStringLiteral("value")].toString(), QStringLiteral("C:\\Сайт\\"));
  EXPECT_TRUE(zor[QStringLiteral("locked")].toBool());
  // user8 has no row for this key, so the 15 can only come from the policy, here one without a
  // lock.
  EXPECT_EQ(shown[QStringLiteral("ClientParams/CheckMailTimeInterval")][QStringLiteral("value")].toString(),
            QStringLiteral("15"));
  // Stored as Free.Key but listed as free.key; the map compares case, so the lower-case form is
  // needed here.
  EXPECT_EQ(shown[QStringLiteral("free.key")][QStringLiteral("value")].toString(), QStringLiteral("eight"));

  // Copied in one transaction, the locked key left out.
  const TRun copy = Shared({"user", "copy", "user8", "user7"});
  EXPECT_EQ(copy.status, 0) << copy.err.toStdString();
  // Of user8's two rows only the unlocked one arrives, and the 15 that user8 merely gets from the
  // policy is not written to user7 as a value.
  EXPECT_EQ(Params("user7"), (PostgresRows{{QStringLiteral("Free.Key"), QStringLiteral("eight")}}));

  // Export, then an import shows each key current → imported; --dry-run changes nothing.
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("user8.ini"));
  EXPECT_EQ(Shared({"export", "user8", file}).status, 0);
  // Makes user7 differ from the file, or the import would have no change to show for Free.Key.
  owner_->Exec("UPDATE SYSPARAM SET PARAM_VALUE = 'changed' WHERE SYSUSER_ID = 7");
  const TRun dry = Shared({"import", "user7", file, "--dry-run"});
  EXPECT_EQ(dry.status, 1) << "the file holds the locked key, which differs for user7";
  EXPECT_TRUE(dry.err.contains(QStringLiteral("Exchange.ExportZORFolder (приказ)"))) << dry.err.toStdString();
  EXPECT_TRUE(dry.out.contains(QStringLiteral("Free.Key: 'changed' → 'eight'"))) << dry.out.toStdString();
  Shared({"policy", "unlock", "Exchange.ExportZORFolder"});
  const TRun check = Shared({"import", "user7", file, "--dry-run"});
  EXPECT_EQ(check.status, 0) << check.err.toStdString();
  // The file carries C:\8\, user8's own stored value, although the policy's value was in force at
  // the time of the export. The left side says (нет) because the copy skipped this key and user7
  // has no row for it.
  EXPECT_TRUE(check.out.contains(QStringLiteral("Exchange.ExportZORFolder: (нет) → 'C:\\8\\'")))
      << check.out.toStdString();
  EXPECT_EQ(Params("user7"), (PostgresRows{{QStringLiteral("Free.Key"), QStringLiteral("changed")}}));
  EXPECT_EQ(Shared({"import", "user7", file}).status, 0);
  EXPECT_EQ(Params("user7"), (PostgresRows{{QStringLiteral("Exchange.ExportZORFolder"), QStringLiteral("C:\\8\\")},
                                           {QStringLiteral("Free.Key"), QStringLiteral("eight")}}));

  // The history says how each change came: the copy, then the import (newest first), and the
  // owner's UPDATE behind the functions' back, which no function made, not at all.
  QStringList how;
  for (const QJsonValue& row : JsonOf(Shared({"--json", "history", "user7"})))
    how << row.toObject()[QStringLiteral("key")].toString() + u' ' + row.toObject()[QStringLiteral("how")].toString();
  // Two records from the import and one from the copy. Fatal, because how[2] is read below.
  ASSERT_EQ(how.size(), 3);
  QStringList import = how.mid(0, 2);  // one change: its records in any order
  import.sort();
  EXPECT_EQ(import,
            (QStringList{QStringLiteral("Exchange.ExportZORFolder import"), QStringLiteral("Free.Key import")}));
  EXPECT_EQ(how[2], QStringLiteral("Free.Key copy"));

  // A file of a version this program does not know is refused, and changes nothing.
  QByteArray later = ReadBytes(file);
  later.replace("version=1", "version=2");
  WriteBytes(file, later);
  const TRun unknown = Shared({"import", "user7", file});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(unknown.err.contains(QStringLiteral("версия выгрузки '2'"))) << unknown.err.toStdString();
}

// The history lists what the administrator's own changes did too; a restore to a time sets each key
// back to what it held then, as one change that the history records in turn; --dry-run only says.
TEST_F(AdminProgram, ListsTheHistoryAndRestoresAUserToATimeAsOneRecordedChange) {
  for (const char* value : {"one", "two"}) {
    // The cast to text is needed: json_build_object takes arguments of any type, so PostgreSQL
    // could not tell the type of a bare $1.
    owner_->Exec("SELECT userprop_admin_user_save('user7', pg_catalog.json_build_object('Free.Key', $1::text))",
                 {QString::fromLatin1(value)});
    // Keeps the two saves apart in time, so that the moment of the first one, used for the restore
    // below, lies before the second.
    QThread::msleep(5);
  }
  const QJsonArray listed = JsonOf(Shared({"--json", "history", "user7"}));
  ASSERT_EQ(listed.size(), 2);
  EXPECT_EQ(listed[0].toObject()[QStringLiteral("after")].toString(), QStringLiteral("two"));
  EXPECT_EQ(listed[0].toObject()[QStringLiteral("before")].toString(), QStringLiteral("one"));
  EXPECT_EQ(listed[0].toObject()[QStringLiteral("how")].toString(), QStringLiteral("administrator"));
  // The first save created the key, so there was no earlier value to record.
  EXPECT_TRUE(listed[1].toObject()[QStringLiteral("before")].isNull());
  EXPECT_EQ(JsonOf(Shared({"--json", "history", "--key", "other.key"})).size(), 0);
  EXPECT_EQ(JsonOf(Shared({"--json", "history", "--since", "2999-01-01"})).size(), 0);
  // The time of the older record, as the program printed it. Restoring to exactly this moment
  // counts that change as done: the result is 'one', not an absent key.
  const QString first = listed[1].toObject()[QStringLiteral("at")].toString();

  const TRun dry = Shared({"restore", "user7", "--at", first, "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
  EXPECT_TRUE(dry.out.contains(QStringLiteral("Free.Key: 'two' → 'one'"))) << dry.out.toStdString();
  EXPECT_EQ(Params("user7"), (PostgresRows{{QStringLiteral("Free.Key"), QStringLiteral("two")}}));
  const TRun restored = Shared({"restore", "user7", "--at", first, "--keys", "Free.*"});
  EXPECT_EQ(restored.status, 0) << restored.err.toStdString();
  EXPECT_EQ(Params("user7"), (PostgresRows{{QStringLiteral("Free.Key"), QStringLiteral("one")}}));
  const QJsonArray after = JsonOf(Shared({"--json", "history", "user7"}));
  // The restore adds a third record, 'two' to 'one', and leaves the earlier two in place; the dry
  // run before it added none.
  ASSERT_EQ(after.size(), 3);
  EXPECT_EQ(after[0].toObject()[QStringLiteral("before")].toString(), QStringLiteral("two"));
  EXPECT_EQ(after[0].toObject()[QStringLiteral("after")].toString(), QStringLiteral("one"));
  // A time that cannot be read is a mistake in the command line, hence 2 and not 1.
  EXPECT_EQ(Shared({"restore", "user7", "--at", "вчера"}).status, 2);
}

TEST_F(AdminProgram, AWrongCommandLineIsStatusTwoAndAServerItCannotReachIsOneWithoutThePassword) {
  // Admin is called directly, so no working server is given. Among the cases are a lock without a
  // reason, a surplus word, --data-dir together with --server, and --user-id without --data-dir.
  for (const QStringList& words :
       {QStringList{}, QStringList{"policy"}, QStringList{"policy", "set"}, QStringList{"frobnicate"},
        QStringList{"policy", "set", "A", "v", "--lock"}, QStringList{"user", "show", "u", "extra"},
        QStringList{"--data-dir", "/tmp", "--server", "x", "policy", "list"},
        QStringList{"--user-id", "1", "user", "show"}}) {
    const TRun run = Admin(words);
    EXPECT_EQ(run.status, 2) << words.join(u' ').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Использование: userprop-admin"))) << run.err.toStdString();
  }
  // A host that begins with a slash is a socket folder to libpq, so the connection fails locally,
  // with no network or name look-up involved.
  const TRun down =
      Admin({"--server", "host=/nonexistent-socket-folder port=5999 dbname=x user=admin password=SeCrEt42", "policy",
             "list"});
  EXPECT_EQ(down.status, 1);
  EXPECT_TRUE(down.err.contains(QStringLiteral("Не удалось подключиться"))) << down.err.toStdString();
  // Both streams are searched, since the password was part of the connection string and an error
  // message could repeat it.
  EXPECT_FALSE((down.out + down.err).contains(QStringLiteral("SeCrEt42")));
}

TEST(AdminProgramEmbedded, ReadsAUsersEmbeddedServerAndRefusesToChangeIt) {
  QTemporaryDir noSiteFiles, data;
  const ScopedEnvironment xdg("XDG_CONFIG_DIRS", noSiteFiles.path().toUtf8());
  {
    // The inner block destroys the server before the program opens the same folder. The 1 here,
    // the SYSUSER_ID in the XML and the --user-id below have to agree.
    EmbeddedServer server(data.path(), 1);
    server.ExecXML(
        QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM NAME=\"Exchange.ExportZORFolder\" "
                       "SYSUSER_ID=\"1\"><PARAM_VALUE>C:\\Мой\\</PARAM_VALUE></SYSPARAM></REFERENCE>"));
  }
  const TRun show = Admin({"--data-dir", data.path(), "--user-id", "1", "--json", "user", "show"});
  ASSERT_EQ(show.status, 0) << show.err.toStdString();
  // Without this flag the test would pass when the key is not listed at all, as the checks inside
  // the loop would never run.
  bool found = false;
  for (const QJsonValue& row : JsonOf(show))
    if (row.toObject()[QStringLiteral("key")].toString() == QStringLiteral("Exchange.ExportZORFolder")) {
      found = true;
      EXPECT_EQ(row.toObject()[QStringLiteral("value")].toString(), QStringLiteral("C:\\Мой\\"));
      EXPECT_EQ(row.toObject()[QStringLiteral("source")].toString(),
                QStringLiteral("значение пользователя на сервере"));
    }
  EXPECT_TRUE(found);
  const TRun change = Admin({"--data-dir", data.path(), "policy", "set", "A", "v"});
  EXPECT_EQ(change.status, 1);
  EXPECT_TRUE(change.err.contains(QStringLiteral("только для чтения"))) << change.err.toStdString();
  QTemporaryDir empty;
  EXPECT_EQ(Admin({"--data-dir", empty.path(), "--user-id", "1", "user", "show"}).status, 1);
  // Reading from a folder that holds no server must fail without creating a database file there.
  EXPECT_FALSE(QFile::exists(empty.filePath(QStringLiteral("server.db"))));
}

}  // namespace
