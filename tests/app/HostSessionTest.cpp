// The host's session around the served dialog: how the dialog closes decides whether client.ini is
// written, and a save that fails leaves the dialog open.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "app/DataFolder.h"
#include "app/HostSession.h"
#include "app/ModuleRegistration.h"
#include "host/stores/ClientIni.h"
#include "host/ui/ClientObject.h"
#include "host/ui/StdForms.h"
#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"
#include "platform/com/RegistryStorage.h"
#include "platform/sysutils/DurableFile.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include "tests/support/PageHarness.h"
#include "tests/support/Environment.h"
#include "tests/support/MessageBoxReports.h"
#include "tests/support/Text.h"
#include "tests/support/Components.h"

namespace {

// DocumentLog=true is the value the tests flip. The hand-written comment and the 0 spelling are
// there to show up a writer that recreates the whole section: after one untick, the expected text
// differs from this one only in DocumentLog=false.
const QByteArray kClientIni = "[ClientParams]\nDocumentLog=true\n; by hand\nDocumentTaskLog=0\n";

using client_pages::FindBelow;

// What a person does with one showing of the dialog.
using Step = std::function<void(TStdCustomForm&)>;

// Unticks "document log" on the document page, with the mouse.
void UntickDocumentLog(TStdCustomForm& form) {
  // Selecting node 1 brings up the page that holds the check box, so that the mouse has something
  // visible to hit. A failed ASSERT here returns from this helper alone; the step that called it
  // goes on.
  auto* tree = FindBelow<TTreeView>(&form, "TreeView");
  ASSERT_TRUE(tree);
  tree->SetSelected(tree->Items().Item(1));
  auto* box = FindBelow<TCheckBox>(&form, "chk_DocumentLog");
  ASSERT_TRUE(box);
  // A click toggles, so this unticks only because kClientIni starts the box as ticked.
  client_pages::ClickIndicator(*box);
}

// What the exchange page's INI memo shows, and its editor.
QPlainTextEdit* IniMemo(TStdCustomForm& form) {
  // Null when the form has no such memo, so a caller asserts on the result before using it.
  auto* memo = FindBelow<TMemo>(&form, "memINIFiles");
  return memo ? memo->PlainTextEditWidget() : nullptr;
}

// The key goes to the form's own widget, whichever control inside it has the focus.
void Press(TStdCustomForm& form, Qt::Key key) { QTest::keyClick(form.Widget(), key); }

void ClickButton(TStdCustomForm& form, const char* name) {
  auto* button = FindBelow<TButton>(&form, name);
  ASSERT_TRUE(button);
  QTest::mouseClick(button->PushButtonWidget(), Qt::LeftButton);
}

// chmod takes the file name in the system's encoding, hence encodeName. Modes are passed in octal,
// as in 0600.
void SetMode(const QString& path, unsigned mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// A data folder with a client.ini, the module registered in its registry, a session of the host.
class HostDialog : public testing::Test {
protected:
  void SetUp() override {
    // The variable has to be set before RegisterModule, so that the registration lands in this
    // test's temporary folder.
    registry_.Set(kRegistryEnvironmentVariable, QFile::encodeName(data_.filePath(QStringLiteral("registry.reg"))));
    RegisterModule(QString::fromUtf8(USERPROP_MODULE_PATH));
    WriteFileAtomically(ClientIni(), kClientIni);
    // Exceptions that reach the application's handler are kept as text, for a test to require none
    // or exactly one. The lambda holds this fixture's pointer, so TearDown must put the earlier
    // handler back before the fixture is destroyed.
    previousHandler_ =
        SetApplicationExceptionHandler([this](const std::exception& e) { errors_ << QString::fromUtf8(e.what()); });
  }
  void TearDown() override { SetApplicationExceptionHandler(previousHandler_); }

  QString ClientIni() const { return data_.filePath(QStringLiteral("client.ini")); }
  // A missing file reads as empty bytes, which then fails the comparison with the expected text.
  QByteArray ClientIniBytes() const { return ReadFileIfExists(ClientIni()).value_or(QByteArray()); }
  bool LockFileExists() const { return QFile::exists(ClientIni() + QStringLiteral(".lock")); }

  // The user properties the server holds for the session's user.
  std::map<QString, QString> StoredProperties() {
    // Opened read-only, so a missing server.db fails the check instead of being created empty. A
    // NULL value becomes a null QString, which compares equal to QString(), as does a name looked
    // up in the map without having a row.
    std::map<QString, QString> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(data_.filePath(QStringLiteral("server.db")).toUtf8().constData(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT NAME, PARAM_VALUE FROM SYSPARAM WHERE SYSUSER_ID = 1", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
      rows[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))] =
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    // The statement is finalized first, because sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  }

  void SetAccessMode(int mode) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(data_.filePath(QStringLiteral("server.db")).toUtf8().constData(), &db), SQLITE_OK);
    // The row is for user 1, the same number ShowDialog passes to SessionServer::Embedded and
    // StoredProperties selects by.
    const QByteArray sql = "INSERT OR REPLACE INTO REFACCESS VALUES (1, 'USERPROP', " + QByteArray::number(mode) + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  // Runs the host's dialog; the user takes the steps one after another while it is open (a step
  // whose save fails leaves it open for the next one).
  void ShowDialog(int accessMode, const std::vector<Step>& steps) {
    // Each call builds a new session on the same folder, so what one call saved is what the next
    // one loads. The dialog blocks inside session.ShowDialog, and the timer plays the user from
    // within its event loop.
    const DataFolder folder(data_.path());
    HostSession session(folder, SessionServer::Embedded(1));
    // SetUp makes no server.db, so this waits until the folder and session exist: the INSERT needs
    // the REFACCESS table. It comes before the object is created, so the dialog is made with the
    // mode already set.
    SetAccessMode(accessMode);
    TComPtr<IClientObject> object = CreateSettingsObject();
    TStdCustomForm* form = dynamic_cast<TClientObject*>(object.Get())->Form();
    std::size_t taken = 0;
    // A step may run an event loop of its own, for example while a message is up after F9. The
    // timer keeps firing there, and without this flag the next step would start inside the
    // unfinished one.
    bool busy = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // Ticks before the form is shown, or after it has closed, do nothing.
      if (!form->Showing() || busy) return;
      // No steps are left but the form is still showing. Closing it here turns what would be an
      // endless wait into a failed test.
      if (taken == steps.size()) {
        ADD_FAILURE() << "the dialog stayed open after the last step";
        form->Close();
        return;
      }
      busy = true;
      // The count goes up before the step's body runs, so a step that closes the dialog is already
      // counted.
      steps[taken++](*form);
      busy = false;
    });
    // Started before the dialog is shown, since the next call returns only once it has closed.
    timer.start();
    session.ShowDialog(*object.Get());
    // With two steps, a dialog that closed during the first leaves taken at 1 and fails here.
    EXPECT_EQ(taken, steps.size()) << "the dialog closed before the user's last step";
  }

  // ShowDialog does not clear this, so a test that expects errors, or loops over cases, clears it
  // between them.
  QStringList errors_;

private:
  // Declared first and so destroyed last: the folder outlives registry_, whose variable points
  // into it.
  QTemporaryDir data_;
  ScopedEnvironment registry_;
  TExceptionHandler previousHandler_;
};

// The edit is the same in each case, so the way of closing and the access mode alone decide the
// outcome. Modes 0 and 3 let the save through, mode 1 does not, even with F9.
TEST_F(HostDialog, OnlyAnOkThatSavedWritesClientIni) {
  struct Case {
    const char* name;
    int accessMode;
    Step close;
    bool written;
  };
  const Case cases[] = {
      {"F9", 0, [](TStdCustomForm& f) { Press(f, Qt::Key_F9); }, true},
      {"OK clicked, access mode 3", 3, [](TStdCustomForm& f) { ClickButton(f, "btn_OK"); }, true},
      {"Esc", 0, [](TStdCustomForm& f) { Press(f, Qt::Key_Escape); }, false},
      {"Cancel clicked", 0, [](TStdCustomForm& f) { ClickButton(f, "btn_Cancel"); }, false},
      {"title bar", 0, [](TStdCustomForm& f) { f.Widget()->close(); }, false},
      {"F9 in view-only mode", 1, [](TStdCustomForm& f) { Press(f, Qt::Key_F9); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the ticked state back. After the F9 case the file says false, and the next click would
    // tick the box instead.
    WriteFileAtomically(ClientIni(), kClientIni);
    // A lock file left by a case that saved must not be counted against a later one that should
    // take none.
    QFile::remove(ClientIni() + QStringLiteral(".lock"));
    ShowDialog(c.accessMode, {[&](TStdCustomForm& f) {
                 UntickDocumentLog(f);
                 c.close(f);
               }});
    if (c.written) {
      // Only the changed value is written; what the session did not change keeps its spelling.
      EXPECT_EQ(ClientIniBytes(), "[ClientParams]\nDocumentLog=false\n; by hand\nDocumentTaskLog=0\n");
    } else {
      EXPECT_EQ(ClientIniBytes(), kClientIni);
      EXPECT_FALSE(LockFileExists()) << "a session that writes nothing takes no lock either";
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  }
}

// The first F9 meets a read-only file and fails; the second step then either gives up or makes the
// file writable and presses F9 again. The retry must save the edit made before the failure,
// without the user repeating it.
TEST_F(HostDialog, ASaveThatFailsLeavesTheDialogOpenWithTheUsersValues) {
  struct Case {
    const char* name;
    Step second;  // what the user does next in the dialog that stayed open
    QByteArray expected;
  };
  const QString path = ClientIni();
  const auto stillUnticked = [](TStdCustomForm& f) {
    auto* box = FindBelow<TCheckBox>(&f, "chk_DocumentLog");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->Checked()) << "the dialog lost the user's value";
  };
  const Case cases[] = {
      {"then cancels",
       [&](TStdCustomForm& f) {
         stillUnticked(f);
         Press(f, Qt::Key_Escape);
       },
       kClientIni},
      {"allows writing and saves again",
       [&](TStdCustomForm& f) {
         stillUnticked(f);
         // Restoring the owner's write permission is the one thing that changes between the failed
         // save and the one that succeeds.
         SetMode(path, 0600);
         Press(f, Qt::Key_F9);
       },
       "[ClientParams]\nDocumentLog=false\n; by hand\nDocumentTaskLog=0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    SetMode(path, 0600);
    WriteFileAtomically(path, kClientIni);
    // Takes the write permission away only after the starting text is in place; this is what makes
    // the first save fail.
    SetMode(path, 0444);
    ShowDialog(0, {[](TStdCustomForm& f) {
                     UntickDocumentLog(f);
                     Press(f, Qt::Key_F9);
                     EXPECT_TRUE(f.Showing()) << "the failed save closed the dialog";
                   },
                   c.second});
    // The case that cancels leaves the file read-only, so the permission is restored here for
    // both.
    SetMode(path, 0600);
    EXPECT_EQ(ClientIniBytes(), c.expected);
    // One error for the first F9 and none for the second step. It is an ASSERT because errors_[0]
    // is read below.
    ASSERT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
    EXPECT_TRUE(errors_[0].contains(path)) << errors_[0].toStdString();
    EXPECT_TRUE(errors_[0].contains(u"защищён от записи")) << errors_[0].toStdString();
    EXPECT_TRUE(errors_[0].contains(u"Что сделать: разрешите владельцу запись в этот файл"))
        << errors_[0].toStdString();
    // Apart from the path, the message must hold no Latin words, so an English system text
    // slipping into it fails here.
    EXPECT_EQ(LatinWordsOf(errors_[0], {path}).join(u' ').toStdString(), "") << errors_[0].toStdString();
  }
}

// Entries that another program or an editor wrote, each as the file spells it: a memo line cannot
// show every one of them as it is, so only an untouched memo can give them back unchanged.
TEST_F(HostDialog, AnOkThatLeftTheIniListAloneKeepsItsSectionByteForByte) {
  // The strings hold the file's text, escapes included: "a\\rb.ini" in the source is a backslash
  // and an r in the file, not a carriage return.
  const struct {
    const char* what;
    const char* lines;
  } cases[] = {
      {"a CR in a value", "CR=\"a\\rb.ini\"\n"},
      {"an LF in a value", "LF=\"first\\nsecond\"\n"},
      {"U+2028 and U+2029, as written and escaped",
       "LS=a\u2028b.ini\nPS=a\u2029b.ini\nEscaped=\"a\\u2028b\\u2029c\"\n"},
      {"quotes", "Quotes=\"\\\"x.ini\\\"\"\nInner=say \"x\".ini\n"},
      {"escapes where none are needed", "Needless=\"C:\\\\ini\\\\a.ini\"\nTab=\"a\\tb\"\n"},
      {"blanks at either end", "Lead=\"  x.ini\"\nTrail=\"x.ini  \"\n\"  Key  \"=v\n  Spaced  =  v  \n"},
      {"= in a value", "Formula=a=b=c.ini\n"},
      {"empty values", "Empty=\nQuotedEmpty=\"\"\n"},
      {"a comment and a blank line among the entries", "A=1\n; между записями\n\nB=2\n"},
      {"Cyrillic names of either case", "Платежи=C:\\ini\\pay.ini\nАРХИВ=D:\\arc.ini\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The section goes last, so the expected file is the known text with DocumentLog changed,
    // followed by these same bytes.
    const QByteArray section = QByteArray("[Pelk2ClientParams.ExchangeINIFiles]\n") + c.lines;
    WriteFileAtomically(ClientIni(), kClientIni + section);
    // Another value changes, so that the file is written.
    ShowDialog(0, {[](TStdCustomForm& f) {
                 UntickDocumentLog(f);
                 Press(f, Qt::Key_F9);
               }});
    EXPECT_EQ(QString::fromUtf8(ClientIniBytes()),
              QString::fromUtf8("[ClientParams]\nDocumentLog=false\n; by hand\nDocumentTaskLog=0\n" + section));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    // Keeps one case's error from failing the cases after it.
    errors_.clear();
  }
}

// An INI section holds each name once: two memo lines with one name would lose one of them.
TEST_F(HostDialog, RepeatedNamesInTheIniMemoAreRefusedWithTheirLinesAndNothingIsWritten) {
  const struct {
    const char* what;
    const char* typed;
    const char* named;               // what the message says of the lines
    const char* searched = nullptr;  // what the user left in the search field, hiding the page
  } cases[] = {
      {"same case", "a=1\nb=2\na=3", "строки 1 'a' и 3 'a'"},
      {"other case", "a=1\nA=2", "строки 1 'a' и 2 'A'"},
      {"Cyrillic, other case, three times", "Ёлка=1\n\nёЛКА=2\nx\nЁЛКА", "строки 1 'Ёлка', 3 'ёЛКА' и 5 'ЁЛКА'"},
      {"a line without \"=\" and one with", "Имя\nимя=C:\\x.ini", "строки 1 'Имя' и 2 'имя'"},
      {"while a search hides the page", "a=1\nA=2", "строки 1 'a' и 2 'A'", "колонтитул"},
  };
  // The old entry is replaced in the memo, so its survival in the file shows that the refused list
  // was not written.
  const QByteArray before = kClientIni + "[Pelk2ClientParams.ExchangeINIFiles]\nold=/old.ini\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileAtomically(ClientIni(), before);
    const QString typed = Q(c.typed);
    std::vector<QString> reported;
    ShowDialog(0, {[&](TStdCustomForm& f) {
                     UntickDocumentLog(f);  // the user is on another page when pressing OK
                     QPlainTextEdit* memo = IniMemo(f);
                     ASSERT_TRUE(memo);
                     memo->setPlainText(typed);
                     auto* search = FindBelow<TEdit>(&f, "edt_Search");
                     ASSERT_TRUE(search);
                     // The search leaves the memo's page out of the tree. The refusal has to bring
                     // it back, or the user could not reach the lines it names.
                     if (c.searched) search->SetText(Q(c.searched));
                     // Has to exist before F9 is pressed to collect the message, and lives only
                     // until the end of this step.
                     MessageBoxReports reports;
                     Press(f, Qt::Key_F9);
                     // Copied out, because the text is checked after the dialog has closed.
                     reported = reports.reported;
                     EXPECT_TRUE(f.Showing()) << "the refused save closed the dialog";
                     EXPECT_EQ(memo->toPlainText(), typed) << "the memo lost what was typed";
                     EXPECT_TRUE(memo->isVisible()) << "the memo's page is not shown";
                     // The window's own focus, which it has again once the message is gone.
                     EXPECT_EQ(f.Widget()->focusWidget(), memo) << "the focus is not in the memo";
                     auto* tree = FindBelow<TTreeView>(&f, "TreeView");
                     // Both are asserted, since the selected node is dereferenced next.
                     ASSERT_TRUE(tree && tree->Selected());
                     EXPECT_EQ(tree->Selected()->Text(), Q("Exchange"));
                     EXPECT_FALSE(tree->Selected()->Hidden()) << "the tree does not show the page's node";
                   },
                   [](TStdCustomForm& f) { Press(f, Qt::Key_Escape); }});
    // The unticked DocumentLog must be absent too: a repeated name refuses the whole save, not
    // just the memo.
    EXPECT_EQ(ClientIniBytes(), before) << "a refused save wrote client.ini";
    ASSERT_EQ(reported.size(), 1u);
    const QString& message = reported[0];
    EXPECT_TRUE(message.contains(Q(c.named))) << message.toStdString();
    EXPECT_TRUE(message.contains(Q("Каждое имя может встречаться в списке только один раз"))) << message.toStdString();
  }
}

TEST_F(HostDialog, DefaultsOfOnePageAreSavedWithTheChangesOfAnother) {
  // Node 6 is the exchange page and node 0 the page with the grid's tooltips box.
  const auto select = [](TStdCustomForm& f, int node) {
    auto* tree = FindBelow<TTreeView>(&f, "TreeView");
    tree->SetSelected(tree->Items().Item(node));
  };
  const QString zorKey = QStringLiteral("Exchange.ExportZORFolder");
  // An earlier session left the exchange page changed, on the server and in client.ini.
  ShowDialog(0, {[&](TStdCustomForm& f) {
               select(f, 6);
               FindBelow<TEdit>(&f, "edtExportZORFolder")->SetText(QStringLiteral("D:\\ЗОР\\"));
               client_pages::ClickIndicator(*FindBelow<TCheckBox>(&f, "cbxImportLog"));
               Press(f, Qt::Key_F9);
             }});
  // The folder is kept on the server and ImportLog in client.ini. Both are asserted because the
  // second session would prove nothing if there were no changed values to restore.
  ASSERT_EQ(StoredProperties()[zorKey], QStringLiteral("D:\\ЗОР\\"));
  ASSERT_TRUE(ClientIniBytes().contains("ImportLog=false"));

  ShowDialog(0, {[&](TStdCustomForm& f) {
               select(f, 0);
               client_pages::ClickIndicator(*FindBelow<TCheckBox>(&f, "cbGridShowToolTips"));
               select(f, 6);
               ClickButton(f, "btn_Defaults");
               // The button empties the field in the open dialog, before anything is saved.
               EXPECT_EQ(FindBelow<TEdit>(&f, "edtExportZORFolder")->Text(), QString());
               Press(f, Qt::Key_F9);
             }});
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  // Loaded afresh from the folder, so the values checked are those in the file and not what the
  // dialog held.
  const std::unique_ptr<TClientStores> stored = LoadClientStores(QFileInfo(ClientIni()).path());
  EXPECT_TRUE(stored->pelk2ClientParams.GetImportLog()) << "the restored page's initial value";
  EXPECT_FALSE(stored->clientParams.GetGridShowToolTips()) << "the other page's change";
  // Holds whether the row is gone, NULL or empty; only a leftover folder fails.
  EXPECT_EQ(StoredProperties()[zorKey], QString());
}

}  // namespace
