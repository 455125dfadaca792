// An OK saves the server's properties and client.ini with one outcome: whatever fails before the
// server's transaction committed leaves both stores as they were, and only a failure of putting
// client.ini in place afterwards leaves the server saved alone, which the message then says.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "app/DataFolder.h"
#include "app/HostSession.h"
#include "app/ModuleRegistration.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/ServerChannel.h"
#include "host/server/ServerRequests.h"
#include "host/server/SharedServer.h"
#include "host/ui/ClientObject.h"
#include "host/ui/StdForms.h"
#include "platform/com/ComHost.h"
#include "platform/com/RegistryStorage.h"
#include "platform/sysutils/DurableFile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"
#include "tests/support/PageHarness.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Components.h"

namespace {

const QByteArray kClientIni = "[ClientParams]\nDocumentLog=true\n";
const QByteArray kClientIniSaved = "[ClientParams]\nDocumentLog=false\n";
const QString kServerKey = QStringLiteral("Documents.ShowDeletedDocuments");

using client_pages::FindBelow;

// The same statement reads both servers' history.
constexpr const char* kHistoryRows =
    "SELECT KIND || ' ' || NAME || ': ' || coalesce(BEFORE_VALUE, '-') || ' -> ' || AFTER_VALUE || ', ' || "
    "CASE WHEN APPLIED THEN 'applied' ELSE 'not applied' END FROM SYSPARAM_HISTORY ORDER BY NAME";

void Untick(TStdCustomForm& form, int page, const char* box) {
  auto* tree = FindBelow<TTreeView>(&form, "TreeView");
  ASSERT_TRUE(tree);
  tree->SetSelected(tree->Items().Item(page));
  auto* check = FindBelow<TCheckBox>(&form, box);
  ASSERT_TRUE(check);
  ASSERT_TRUE(check->Checked());
  client_pages::ClickIndicator(*check);
}

// The server of a session, with a back door for the test: what it holds for the user, and ways to
// make it refuse or go away.
class TestServer {
public:
  virtual ~TestServer() = default;
  virtual SessionServer Choice(const QString& dataFolder) = 0;
  virtual void Seed(const QString& dataFolder) = 0;
  QString Stored(const QString& dataFolder) { return StoredValue(dataFolder, kServerKey); }
  virtual QString StoredValue(const QString& dataFolder, const QString& key) = 0;
  virtual void SeedValue(const QString& dataFolder, const QString& key, const QString& value) = 0;
  // The history's records, "KIND NAME: before -> after, applied" in the order of their names.
  virtual QStringList History(const QString& dataFolder) = 0;
  virtual void Refuse(const QString& dataFolder) = 0;
  virtual void Vanish() = 0;
  // The command line's server options for a process of its own.
  virtual QStringList Options() { return {}; }
};

class Embedded : public TestServer {
public:
  SessionServer Choice(const QString&) override { return SessionServer::Embedded(1); }
  void Seed(const QString& folder) override {
    Sql(folder, "INSERT OR REPLACE INTO SYSPARAM VALUES (1, 'Documents.ShowDeletedDocuments', '1')");
  }
  QString StoredValue(const QString& folder, const QString& key) override {
    sqlite3* db = Open(folder);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "SELECT PARAM_VALUE FROM SYSPARAM WHERE NAME = ?1", -1, &row, nullptr);
    const QByteArray name = key.toUtf8();
    sqlite3_bind_text(row, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    QString value;
    if (sqlite3_step(row) == SQLITE_ROW)
      value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
    sqlite3_finalize(row);
    sqlite3_close(db);
    return value;
  }
  QStringList History(const QString& folder) override {
    sqlite3* db = Open(folder);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, kHistoryRows, -1, &row, nullptr);
    QStringList records;
    while (sqlite3_step(row) == SQLITE_ROW)
      records << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
    sqlite3_finalize(row);
    sqlite3_close(db);
    return records;
  }
  void SeedValue(const QString& folder, const QString& key, const QString& value) override {
    sqlite3* db = Open(folder);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO SYSPARAM VALUES (1, ?1, ?2)", -1, &row, nullptr);
    const QByteArray name = key.toUtf8(), bytes = value.toUtf8();
    sqlite3_bind_text(row, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(row, 2, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(row), SQLITE_DONE);
    sqlite3_finalize(row);
    sqlite3_close(db);
  }
  void Refuse(const QString& folder) override {
    Sql(folder,
        "CREATE TRIGGER refuse BEFORE UPDATE ON SYSPARAM BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
  }
  void Vanish() override { ADD_FAILURE() << "the embedded server is in the process; it cannot go away"; }

private:
  static sqlite3* Open(const QString& folder) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(folder + QStringLiteral("/server.db")).constData(), &db), SQLITE_OK);
    return db;
  }
  static void Sql(const QString& folder, const char* sql) {
    sqlite3* db = Open(folder);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
};

class Postgres : public TestServer {
public:
  ~Postgres() override {
    // The role is the cluster's, shared by the process's other tests.
    PostgresConnection(cluster_.Conninfo(database_)).Exec("ALTER ROLE user7 LOGIN");
  }
  SessionServer Choice(const QString&) override { return SessionServer::Shared(user7_); }
  QStringList Options() override { return {QStringLiteral("--server"), user7_}; }
  void Seed(const QString&) override {
    PostgresConnection(owner_).Exec("INSERT INTO SYSPARAM VALUES (7, 'Documents.ShowDeletedDocuments', '1')");
  }
  QString StoredValue(const QString&, const QString& key) override {
    const PostgresRows rows =
        PostgresConnection(owner_).Exec("SELECT PARAM_VALUE FROM SYSPARAM WHERE NAME = $1", {key});
    return rows.empty() ? QString() : rows[0][0];
  }
  QStringList History(const QString&) override {
    QStringList records;
    for (const QStringList& row : PostgresConnection(owner_).Exec(kHistoryRows)) records << row[0];
    return records;
  }
  void SeedValue(const QString&, const QString& key, const QString& value) override {
    PostgresConnection(owner_).Exec("INSERT INTO SYSPARAM VALUES (7, $1, $2)", {key, value});
  }
  void Refuse(const QString&) override {
    PostgresConnection owner(owner_);
    owner.Exec(
        "CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN RAISE EXCEPTION 'refused by the test'; END$$");
    owner.Exec("CREATE TRIGGER refuse BEFORE INSERT OR UPDATE ON SYSPARAM FOR EACH ROW EXECUTE FUNCTION refuse()");
  }
  // The commit takes longer than the program waits for its answer.
  void SlowCommit() {
    PostgresConnection owner(owner_);
    owner.Exec(
        "CREATE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN PERFORM pg_sleep(3); RETURN NULL; END $$");
    owner.Exec(
        "CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT OR UPDATE ON SYSPARAM DEFERRABLE INITIALLY DEFERRED "
        "FOR EACH ROW EXECUTE FUNCTION slow_commit()");
  }
  // The login is refused from now on and the session's connection cut: reconnecting fails too.
  void Vanish() override {
    PostgresConnection admin(cluster_.Conninfo(database_));
    admin.Exec("ALTER ROLE user7 NOLOGIN");
    // Waited for, so that the session finds its connection gone before it sends the save.
    admin.Exec("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = 'user7'");
  }

private:
  PostgresCluster& cluster_ = PostgresCluster::Shared();
  QString database_ = Install(cluster_);
  QString owner_ = cluster_.Conninfo(database_, database_);
  QString user7_ = cluster_.Conninfo(database_, QStringLiteral("user7"));

  static QString Install(PostgresCluster& cluster) {
    const QString database = cluster.CreateDatabase();
    InstallSharedServerSchema(cluster.Conninfo(database, database));
    cluster.EnsureUserLogin(QStringLiteral("user7"));
    PostgresConnection(cluster.Conninfo(database, database)).Exec("INSERT INTO SYSUSER VALUES (7, 'user7')");
    return database;
  }
};

// Forwards to the session's server and, once a save has gone through, takes the prepared client.ini
// away before it is put in place: the last step of an OK fails after the server committed.
class LosesClientIniAfterTheSave : public IServerChannel {
public:
  LosesClientIniAfterTheSave(IServerChannel& server, QString folder) : server_(server), folder_(std::move(folder)) {}
  QByteArray ExecXMLUtf8(QByteArray request) override {
    const bool save = request.contains("action=\"save\"");
    const QByteArray answer = server_.ExecXMLUtf8(std::move(request));
    if (save) {
      const QDir folder(folder_);
      for (const QString& temporary :
           folder.entryList({QStringLiteral(".client.ini.*.tmp")}, QDir::Files | QDir::Hidden))
        EXPECT_TRUE(QFile::remove(folder.filePath(temporary)));
    }
    return answer;
  }

private:
  IServerChannel& server_;
  QString folder_;
};

enum class Layout {
  OneFolder,             // client.ini and the server's files in the data folder
  ClientIniOnSmallDisk,  // client.ini a link to a file on a small disk
  DataOnSmallDisk,       // the data folder on a small disk, client.ini a link to a file elsewhere
};

// Unknown: the server's answer never came, so it may or may not have saved; client.ini waits.
enum class Outcome { BothSaved, NothingSaved, ServerOnly, Unknown };

struct Case {
  const char* name;
  Layout layout;
  // Done in the open dialog after the user's changes, right before OK.
  std::function<void(TestServer&, const QString& dataFolder, SmallDisk*)> breakIt;
  Outcome outcome;
  std::vector<const char*> said;  // what the message says; "%disk" stands for the small disk's folder
  bool postgresToo;
  // A further value the server holds at the opening, which the user leaves alone: the server holds
  // it so afterwards too.
  std::pair<QString, QString> untouched{};
};

class SaveOutcome : public testing::Test {
protected:
  void SetUp() override {
    registry_.Set(kRegistryEnvironmentVariable, QFile::encodeName(home_.filePath(QStringLiteral("registry.reg"))));
    RegisterModule(QString::fromUtf8(USERPROP_MODULE_PATH));
    previousHandler_ =
        SetApplicationExceptionHandler([this](const std::exception& e) { errors_ << QString::fromUtf8(e.what()); });
  }
  void TearDown() override { SetApplicationExceptionHandler(previousHandler_); }

  void Run(const Case& c, TestServer& server) {
    errors_.clear();
    std::unique_ptr<SmallDisk> disk;
    QTemporaryDir plain;
    QString dataFolder = plain.path();
    QString clientIniFile = plain.filePath(QStringLiteral("client.ini"));  // the file itself, not a link
    if (c.layout != Layout::OneFolder) {
      disk = std::make_unique<SmallDisk>(256 * 1024);
      ASSERT_TRUE(disk->Mounted());
      if (c.layout == Layout::ClientIniOnSmallDisk) {
        clientIniFile = disk->FilePath(QStringLiteral("client.ini"));
      } else {
        dataFolder = disk->FilePath(QStringLiteral("data"));
        clientIniFile = plain.filePath(QStringLiteral("elsewhere.ini"));
      }
    }
    ASSERT_TRUE(MakePrivateFolder(dataFolder));
    WriteBytes(clientIniFile, kClientIni);
    const QString clientIni = dataFolder + QStringLiteral("/client.ini");
    if (clientIniFile != clientIni) {
      ASSERT_TRUE(QFile::link(clientIniFile, clientIni));
    }

    {
      const DataFolder folder(dataFolder);
      HostSession session(folder, server.Choice(dataFolder));
      server.Seed(dataFolder);
      if (!c.untouched.first.isEmpty()) server.SeedValue(dataFolder, c.untouched.first, c.untouched.second);
      TComPtr<IClientObject> object = CreateSettingsObject();
      TStdCustomForm* form = dynamic_cast<TClientObject*>(object.Get())->Form();
      std::unique_ptr<LosesClientIniAfterTheSave> lossy;
      std::unique_ptr<ServerChannelScope> lossyScope;
      int step = 0;
      QTimer timer;
      timer.setInterval(10);
      QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!form->Showing() || step < 0) return;
        const int now = step;
        step = -1;
        if (now == 0) {
          Untick(*form, 1, "chk_DocumentLog");
          Untick(*form, 2, "chkShowDeletedDocuments");
          if (c.breakIt) c.breakIt(server, dataFolder, disk.get());
          if (!c.breakIt && c.outcome == Outcome::ServerOnly) {
            lossy = std::make_unique<LosesClientIniAfterTheSave>(*TInstalled<IServerChannel>::Current(),
                                                                 QFileInfo(clientIniFile).absolutePath());
            lossyScope = std::make_unique<ServerChannelScope>(*lossy);
          }
          QTest::keyClick(form->Widget(), Qt::Key_F9);
          step = 1;
        } else {
          EXPECT_NE(c.outcome, Outcome::BothSaved) << "the dialog stayed open after a save that went through";
          // The dialog stayed open; the user gives up.
          QTest::keyClick(form->Widget(), Qt::Key_Escape);
          step = 2;
        }
      });
      timer.start();
      session.ShowDialog(*object.Get());
      EXPECT_EQ(step, c.outcome == Outcome::BothSaved ? 1 : 2);
      lossyScope.reset();
    }
    if (disk) disk->Free();

    const bool serverSaved = c.outcome != Outcome::NothingSaved;
    const bool clientIniSaved = c.outcome == Outcome::BothSaved;
    if (c.outcome != Outcome::Unknown) EXPECT_EQ(server.Stored(dataFolder).toStdString(), serverSaved ? "0" : "1");
    if (!c.untouched.first.isEmpty())
      EXPECT_TRUE(server.StoredValue(dataFolder, c.untouched.first) == c.untouched.second)
          << "an untouched value changed";
    ::chmod(QFile::encodeName(clientIniFile).constData(), 0600);
    EXPECT_EQ(ReadBytes(clientIniFile).toStdString(), (clientIniSaved ? kClientIniSaved : kClientIni).toStdString());
    // The history holds exactly what is stored: the server's value, and the client parameter as
    // not applied when client.ini stayed as it was. Of a save whose outcome nobody can tell, the
    // server may still be committing, as for the stored value above.
    const QStringList history =
        c.outcome == Outcome::NothingSaved
            ? QStringList{}
            : QStringList{QStringLiteral("CLIENTPARAM ClientParams/DocumentLog: true -> false, %1")
                              .arg(clientIniSaved ? "applied" : "not applied"),
                          "SYSPARAM Documents.ShowDeletedDocuments: 1 -> 0, applied"};
    if (c.outcome != Outcome::Unknown)
      EXPECT_EQ(server.History(dataFolder).join(u'\n').toStdString(), history.join(u'\n').toStdString());
    const QDir iniFolder = QFileInfo(clientIniFile).absoluteDir();
    // Of a save whose outcome nobody can tell, what was ready for client.ini waits under the save's
    // name for whoever can ask the server.
    EXPECT_EQ(iniFolder.entryList({QStringLiteral(".client.ini.*")}, QDir::Files | QDir::Hidden).size(),
              c.outcome == Outcome::Unknown ? 1 : 0)
        << "a temporary of client.ini was left behind, or not the one it should";

    if (c.outcome == Outcome::BothSaved) {
      EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
      return;
    }
    ASSERT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
    const QString& message = errors_[0];
    if (c.outcome == Outcome::Unknown) {
      // Nothing but what is true: nobody can tell, and the next OK writes the same values again.
      EXPECT_TRUE(message.contains(u"мог их сохранить, а мог и не сохранить")) << message.toStdString();
      EXPECT_TRUE(message.contains(u"те же значения будут записаны снова")) << message.toStdString();
      EXPECT_FALSE(message.contains(u"Ничего не сохранено")) << message.toStdString();
      EXPECT_FALSE(message.contains(u"Параметры на сервере сохранены")) << message.toStdString();
      // Whatever the server did (here its own bound ends the save too), the next opening settles
      // that client.ini by it: in place exactly when the server committed, the history's records
      // applied then, and nothing of either otherwise.
      QThread::msleep(2500);
      { HostSession next(DataFolder(dataFolder), server.Choice(dataFolder)); }
      const bool committed = server.Stored(dataFolder) == QStringLiteral("0");
      EXPECT_EQ(ReadBytes(clientIniFile).toStdString(), (committed ? kClientIniSaved : kClientIni).toStdString());
      EXPECT_TRUE(iniFolder.entryList({QStringLiteral(".client.ini.*")}, QDir::Files | QDir::Hidden).isEmpty());
      EXPECT_EQ(server.History(dataFolder).join(u'\n').toStdString(),
                committed ? QStringLiteral("CLIENTPARAM ClientParams/DocumentLog: true -> false, applied\n"
                                           "SYSPARAM Documents.ShowDeletedDocuments: 1 -> 0, applied")
                                .toStdString()
                          : std::string());
    } else {
      EXPECT_TRUE(message.contains(c.outcome == Outcome::NothingSaved ? u"Ничего не сохранено"
                                                                      : u"Параметры на сервере сохранены"))
          << message.toStdString();
    }
    for (const char* fragment : c.said) {
      QString expected = QString::fromUtf8(fragment);
      if (disk) expected.replace(QStringLiteral("%disk"), QFileInfo(disk->Path()).canonicalFilePath());
      expected.replace(QStringLiteral("%ini"), QFileInfo(clientIniFile).absoluteFilePath());
      EXPECT_TRUE(message.contains(expected))
          << "\"" << expected.toStdString() << "\" not in " << message.toStdString();
    }
  }

  QStringList errors_;

private:
  QTemporaryDir home_;
  ScopedEnvironment registry_;
  TExceptionHandler previousHandler_;
};

const Case kCases[] = {
    {"nothing in the way", Layout::OneFolder, nullptr, Outcome::BothSaved, {}, true},
    {"client.ini write-protected",
     Layout::OneFolder,
     [](TestServer&, const QString& folder, SmallDisk*) {
       ::chmod(QFile::encodeName(folder + QStringLiteral("/client.ini")).constData(), 0444);
     },
     Outcome::NothingSaved,
     {"%ini", "0444"},
     true},
    {"no room for client.ini",
     Layout::ClientIniOnSmallDisk,
     [](TestServer&, const QString&, SmallDisk* disk) { disk->Fill(); },
     Outcome::NothingSaved,
     {"Недостаточно места на диске", "%disk"},
     false},
    {"no room for the database",
     Layout::DataOnSmallDisk,
     [](TestServer&, const QString&, SmallDisk* disk) { disk->Fill(); },
     Outcome::NothingSaved,
     {"Недостаточно места на диске", "%disk/data"},
     false},
    {"the server refuses the save",
     Layout::OneFolder,
     [](TestServer& server, const QString& folder, SmallDisk*) { server.Refuse(folder); },
     Outcome::NothingSaved,
     {},
     true},
    {"an untouched folder of exactly the server's limit, which the page would give a closing backslash",
     Layout::OneFolder,
     nullptr,
     Outcome::BothSaved,
     {},
     true,
     {QStringLiteral("Exchange.ExportStatementsFolder"), QString(kMaxUserPropertyValueBytes, u'f')}},
    {"client.ini cannot be put in place after the server saved",
     Layout::OneFolder,
     nullptr,
     Outcome::ServerOnly,
     {"%ini", "замена файла новым"},
     true},
};

TEST_F(SaveOutcome, OnTheEmbeddedServer) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Embedded server;
    Run(c, server);
  }
}

TEST_F(SaveOutcome, OnTheSharedServer) {
  std::vector<Case> cases;
  for (const Case& c : kCases)
    if (c.postgresToo) cases.push_back(c);
  cases.push_back({"the server is gone",
                   Layout::OneFolder,
                   [](TestServer& server, const QString&, SmallDisk*) { server.Vanish(); },
                   Outcome::NothingSaved,
                   {"user7"},
                   true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Postgres server;
    Run(c, server);
  }
}

// The same OK in a process of its own, crashed (SIGKILL) or failed (EIO) at each step of the save
// by the test build's fault points: the outcome, the message's first words, and what the next
// opening does. Whatever the step, the next opening finds the two stores agreeing: a client.ini
// that was prepared for a save the server committed is put in place, one whose save did not commit
// is removed, each said in one line; after that nothing is left to settle.
enum class Ended { Closed, StayedOpen, Killed };

struct StepCase {
  const char* fault;  // USERPROP_TEST_FAULT; empty for an OK that nothing disturbs
  Ended ended;
  const char* message;  // how the message begins, for a dialog that stayed open
  bool saved;           // what both stores hold once the next opening is through: the OK's values
  const char* nextOpeningSays;
};

const StepCase kStepCases[] = {
    {"", Ended::Closed, nullptr, true, nullptr},
    {"kill@prepared client.ini", Ended::Killed, nullptr, false, "прервано до того, как сервер сохранил"},
    {"kill@server committed", Ended::Killed, nullptr, true, "прервано после того, как сервер сохранил"},
    {"kill@renamed client.ini", Ended::Killed, nullptr, true, nullptr},
    {"kill@folder synced client.ini", Ended::Killed, nullptr, true, nullptr},
    {"eio@prepared client.ini", Ended::StayedOpen, "Ничего не сохранено", false, nullptr},
    {"eio@folder synced client.ini", Ended::StayedOpen, "Параметры на сервере сохранены, и файл", true, nullptr},
};

class SaveSteps : public SaveOutcome {
protected:
  void Run(const StepCase& c, TestServer& server) {
    QTemporaryDir data;
    const QString folder = data.path();
    WriteBytes(folder + QStringLiteral("/client.ini"), kClientIni);
    { HostSession opened(DataFolder(folder), server.Choice(folder)); }
    server.Seed(folder);

    QProcess ok;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (*c.fault) environment.insert(QStringLiteral("USERPROP_TEST_FAULT"), QString::fromUtf8(c.fault));
    ok.setProcessEnvironment(environment);
    ok.start(QStringLiteral(USERPROP_SAVE_ONCE_PATH), QStringList{folder} + ServerArguments(server));
    ASSERT_TRUE(ok.waitForFinished(60000));
    const QString said = QString::fromUtf8(ok.readAllStandardError());
    switch (c.ended) {
      case Ended::Closed:
        EXPECT_EQ(ok.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ok.exitCode(), 0) << said.toStdString();
        break;
      case Ended::StayedOpen:
        EXPECT_EQ(ok.exitCode(), 3) << said.toStdString();
        EXPECT_TRUE(said.section(QStringLiteral("message: "), 1).startsWith(QString::fromUtf8(c.message)))
            << said.toStdString();
        break;
      case Ended::Killed:
        EXPECT_EQ(ok.exitStatus(), QProcess::CrashExit) << said.toStdString();
        break;
    }

    for (const char* expected : {c.nextOpeningSays, static_cast<const char*>(nullptr)}) {
      QProcess opening;
      opening.start(QStringLiteral(USERPROP_HOST_PATH),
                    QStringList{QStringLiteral("--data-dir"), folder} + server.Options() +
                        QStringList{QStringLiteral("--screenshot"), data.filePath(QStringLiteral("next.png"))});
      ASSERT_TRUE(opening.waitForFinished(60000));
      const QString next = QString::fromUtf8(opening.readAllStandardError());
      EXPECT_EQ(opening.exitCode(), 0) << next.toStdString();
      if (expected) {
        EXPECT_TRUE(next.contains(QString::fromUtf8(expected))) << next.toStdString();
        EXPECT_EQ(next.count(QStringLiteral("userprop-host: ")), 1) << next.toStdString();
      } else {
        EXPECT_FALSE(next.contains(QStringLiteral("прервано"))) << next.toStdString();
      }
      EXPECT_EQ(server.Stored(folder).toStdString(), c.saved ? "0" : "1");
      EXPECT_EQ(ReadBytes(folder + QStringLiteral("/client.ini")).toStdString(),
                (c.saved ? kClientIniSaved : kClientIni).toStdString());
      EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".client.ini.*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
  }

  // The embedded server is the session's default; the shared one is named by its CONNINFO.
  static QStringList ServerArguments(TestServer& server) {
    const QStringList options = server.Options();
    return options.isEmpty() ? QStringList{} : QStringList{options.at(1)};
  }
};

TEST_F(SaveSteps, OnTheEmbeddedServerTheNextOpeningShowsOneOutcome) {
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(*c.fault ? c.fault : "nothing in the way");
    Embedded server;
    Run(c, server);
  }
}

TEST_F(SaveSteps, OnTheSharedServerTheNextOpeningShowsOneOutcome) {
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(*c.fault ? c.fault : "nothing in the way");
    Postgres server;
    Run(c, server);
  }
}

TEST_F(SaveOutcome, OnTheSharedServerASaveWhoseAnswerNeverCameSaysOnlyThatNobodyCanTell) {
  const ScopedEnvironment bound("USERPROP_SERVER_TIMEOUT", QByteArray("1"));
  Postgres server;
  Run({"the answer is late",
       Layout::OneFolder,
       [](TestServer& server, const QString&, SmallDisk*) { dynamic_cast<Postgres&>(server).SlowCommit(); },
       Outcome::Unknown,
       {"не ответил за 1 с"},
       true},
      server);
}

}  // namespace
