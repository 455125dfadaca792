// A user opens the served dialog on a real data folder and presses OK; what the server and the
// stores hold afterwards, and what the next opening shows.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/ModuleRegistration.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/session/Session.h"
#include "host/stores/ClientIni.h"
#include "host/ui/ClientObject.h"
#include "host/ui/StdForms.h"
#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"
#include "platform/com/RegistryStorage.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Environment.h"

namespace {

// Reads the database file over a read-only connection of its own, past the server, so the test
// sees what was really written. A database that cannot be opened gives an empty map, and the at()
// calls of the test then throw.
std::map<QString, QString> StoredRows(const QString& database, std::int64_t user) {
  sqlite3* db = nullptr;
  std::map<QString, QString> rows;
  if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT NAME, PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = ?1", -1, &statement, nullptr);
  sqlite3_bind_int64(statement, 1, user);
  // SQLite's column text is valid only until the next step; fromUtf8 copies it in time. A NULL
  // value becomes a null QString.
  while (sqlite3_step(statement) == SQLITE_ROW)
    rows[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))] =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// One session of the host on the folder: stores from client.ini, the server, the dialog.
struct Session {
  // The members are built in the order they are declared, so the stores and the server exist
  // before the session that is given both. The user is 3 in the server and in the session alike.
  explicit Session(const QString& folder)
      : stores(LoadClientStores(folder)), server(folder, 3), session(*stores, server, 3) {
    // Registration precedes creation, which finds the class through the registry. The test must
    // therefore have pointed the registry variable at its own file already.
    RegisterModule(QString::fromUtf8(USERPROP_MODULE_PATH));
    object = CreateSettingsObject();
    form = dynamic_cast<TClientObject*>(object.Get())->Form();
  }
  // Asks each component of the form for a descendant of that name and stops at the first hit. The
  // result is null when nothing has the name, and also when the control found is not a T.
  template <class T>
  T* Control(const char* name) const {
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (TComponent* c = form->Components(i)->FindComponent(QString::fromLatin1(name))) return dynamic_cast<T*>(c);
    return nullptr;
  }
  // Destruction runs in reverse: the dialog object is released while the session, the server and
  // the stores still exist. `form` is a plain pointer taken from `object` and must not be used
  // after it.
  std::unique_ptr<TClientStores> stores;
  EmbeddedServer server;
  TSession session;
  TComPtr<IClientObject> object;
  TStdCustomForm* form = nullptr;
};

}  // namespace

TEST(EndToEnd, OkWithoutChangesStoresWhatWasLoadedAndTheNextOpeningShowsIt) {
  QTemporaryDir folder;
  // Set before the first Session, whose constructor writes the registration, and kept until both
  // sessions are over.
  const ScopedEnvironment registry(kRegistryEnvironmentVariable,
                                   QFile::encodeName(folder.filePath(QStringLiteral("registry.reg"))));
  {
    Session session(folder.path());
    session.stores->clientParams.SetDocExecutionTimeout(-30);
    // Stored for user 3 before the dialog is shown, so the check box below has a value other than
    // its default to load.
    session.server.ExecXML(
        QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"save\"><SYSPARAM "
                       "NAME=\"documents.showdeleteddocuments\" SYSUSER_ID=\"3\">"
                       "<PARAM_VALUE>0</PARAM_VALUE></SYSPARAM></REFERENCE>"));
    OleCheck(session.object->Show());
    EXPECT_FALSE(session.Control<TCheckBox>("chkShowDeletedDocuments")->Checked());
    EXPECT_FALSE(session.Control<TCheckBox>("chk_DocAsyncMode")->Checked());
    // F9 stands for the OK button.
    QTest::keyClick(session.form->Widget(), Qt::Key_F9);
    EXPECT_FALSE(session.form->Showing());
    EXPECT_EQ(session.stores->clientParams.GetDocExecutionTimeout(), -30);
    // The host's part of the work: the client parameters are written to the folder here, and the
    // second session reads -30 from it.
    SaveClientStores(folder.path(), *session.stores);
  }
  // Read after the block, when the first session and its server have been destroyed.
  const auto rows = StoredRows(folder.filePath(QStringLiteral("server.db")), 3);
  // The stored key keeps its spelling; the accounting box follows "show created documents" (on).
  EXPECT_EQ(rows.at(QStringLiteral("documents.showdeleteddocuments")), QStringLiteral("0"));
  EXPECT_EQ(rows.at(QStringLiteral("pelk.ShowCreatedAccountingOperation")), QStringLiteral("1"));
  // Every page's properties go to the server on OK, defaults included.
  EXPECT_EQ(rows.at(QStringLiteral("Exchange.PP.ExportKOFK")), QStringLiteral("1"));
  EXPECT_EQ(rows.at(QStringLiteral("Exchange.ZR.ExportKOFK")), QStringLiteral("0"));
  // at() throws for an absent key, so this checks that the row exists as well as that its value is
  // empty.
  EXPECT_EQ(rows.at(QStringLiteral("OuterDoc.Login")), QString());
  {
    // Shares nothing in memory with the first session; what it shows can come only from the
    // folder.
    Session again(folder.path());
    EXPECT_EQ(again.stores->clientParams.GetDocExecutionTimeout(), -30);
    OleCheck(again.object->Show());
    EXPECT_FALSE(again.Control<TCheckBox>("chkShowDeletedDocuments")->Checked());
    EXPECT_TRUE(again.Control<TCheckBox>("chk_ShowCreatedAccountingOperation")->Checked());
    OleCheck(again.object->Close());
  }
}
