// «Журнал изменений…»: the window lists what the server recorded, a restore puts the earlier value
// into the dialog's control and OK saves it as a change of its own, which the history records in
// turn; a view-only user reads the history and cannot restore. Over the real embedded server and
// the real pages.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "DialogFixture.h"
#include "host/stores/SitePolicies.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"
#include "tests/support/Components.h"
#include "dialog/ChangeHistoryWindow.h"
#include "dialog/Pelk2UserProp_Form.h"
#include "host/server/ServerHistory.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/ui/ClientTreeView.h"
#include "pages/StdUserProp_Frame.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The first password of the edition's pages that an edit shows: a secret is the hardest case of
// the list and of the restore.
struct TFound {
  TStdUserPropFrame* page = nullptr;
  TBinding* binding = nullptr;
  TCustomEdit* edit = nullptr;
};
TFound SecretEdit(Tfrm_UserProp& dialog) {
  for (int i = 0; i < dialog.PageCount(); ++i)
    for (const auto& binding : dialog.Pages(i)->Bindings().All())
      if (binding->IsSecret() && binding->Key().IsUserProperty())
        if (auto* edit = dynamic_cast<TCustomEdit*>(binding->Controls().front()))
          return {dialog.Pages(i), binding.get(), edit};
  return {};
}

TOwned<Tfrm_UserProp> OpenWithSecret() {
  TOwned<Tfrm_UserProp> dialog(TStdCustomForm::Create<Tfrm_UserProp>(nullptr));
  dialog->Show();
  if (SecretEdit(*dialog).binding) return dialog;
  dialog.reset();
  dialog = TOwned<Tfrm_UserProp>(TStdCustomForm::Create<Tfrm_Pelk2UserProp>(nullptr));
  dialog->Show();
  return dialog;
}

// Presses «Журнал изменений…» and runs `use` on the window while it is open; the window is closed
// afterwards unless `use` closed it.
void WithHistoryWindow(Tfrm_UserProp& dialog, const std::function<void(THistoryWindow&)>& use) {
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* window = dynamic_cast<THistoryWindow*>(QApplication::activeModalWidget());
    ASSERT_TRUE(window) << "no history window";
    opened = true;
    use(*window);
    if (window->isVisible()) QTest::keyClick(window, Qt::Key_Escape);
  });
  auto* button = client_pages::FindBelow<TButton>(&dialog, "btn_History");
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->Widget()->isEnabled());
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  EXPECT_TRUE(opened);
}

TEST(ChangeHistoryWindow, ARestoredRecordIsBackAfterOkAndItsRestoreIsRecordedInTurn) {
  QTemporaryDir folder;
  DialogEnvironment env;
  EmbeddedServer server(folder.path(), 42);
  ServerChannelScope scope(server);
  QString key;
  {
    TOwned<Tfrm_UserProp> dialog = OpenWithSecret();
    const TFound secret = SecretEdit(*dialog);
    ASSERT_TRUE(secret.binding) << "no page shows a password";
    key = secret.binding->Key().name;
    secret.edit->SetText(QStringLiteral("first secret"));
    PressOk(*dialog);
  }
  {
    TOwned<Tfrm_UserProp> dialog = OpenWithSecret();
    SecretEdit(*dialog).edit->SetText(QStringLiteral("second secret"));
    PressOk(*dialog);
  }
  ASSERT_EQ(AskHistory(server).size(), 2u);

  TOwned<Tfrm_UserProp> dialog = OpenWithSecret();
  const TFound secret = SecretEdit(*dialog);
  WithHistoryWindow(*dialog, [&](THistoryWindow& window) {
    const std::vector<const THistoryRow*> rows = window.ShownRows();
    ASSERT_EQ(rows.size(), 2u);
    // Newest first, the page and the setting named, the values masked.
    EXPECT_EQ(QString::fromUtf8(*rows[0]->record.after), QStringLiteral("second secret"));
    EXPECT_EQ(rows[0]->page, secret.page);
    EXPECT_NE(rows[0]->setting, key) << "the setting is named by its caption";
    EXPECT_EQ(rows[0]->before, kMaskedValue);
    EXPECT_EQ(rows[0]->after, kMaskedValue);
    const QModelIndex change = window.List()->model()->index(0, 3);
    EXPECT_FALSE(change.data().toString().contains(QStringLiteral("secret"))) << "a password shown in the list";
    // The filter takes the search's words: a word of the setting's caption finds both records,
    // a word of nothing finds none; «Только эта страница» keeps them, as the page shows them.
    window.Filter()->insert(rows[0]->setting.section(u' ', 0, 0).left(4));
    EXPECT_EQ(window.ShownRows().size(), 2u);
    window.Filter()->setText(QStringLiteral("несуществующее"));
    EXPECT_EQ(window.ShownRows().size(), 0u);
    window.Filter()->clear();
    window.ThisPageOnly()->setChecked(true);
    EXPECT_EQ(window.ShownRows().size(), dialog->SelectedPage() == secret.page ? 2u : 0u);
    window.ThisPageOnly()->setChecked(false);
    // The newest record, by the keyboard: its earlier value goes into the edit.
    window.List()->setFocus();
    window.List()->setCurrentIndex(window.List()->model()->index(0, 0));
    window.List()->selectionModel()->select(window.List()->currentIndex(),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(window.RestoreButton()->isEnabled());
    QTest::mouseClick(window.RestoreButton(), Qt::LeftButton);
    EXPECT_EQ(window.LastRestore().restored, 1);
    EXPECT_FALSE(window.isVisible()) << window.Status()->text().toStdString();
  });
  EXPECT_EQ(secret.edit->Text(), QStringLiteral("first secret"));
  // Nothing is stored before OK.
  EXPECT_EQ(AskHistory(server).size(), 2u);
  PressOk(*dialog);

  const std::vector<HistoryRecord> history = AskHistory(server);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].name, key);
  EXPECT_EQ(history[0].before, QByteArray("second secret"));
  EXPECT_EQ(history[0].after, QByteArray("first secret"));
  TOwned<Tfrm_UserProp> again = OpenWithSecret();
  EXPECT_EQ(SecretEdit(*again).edit->Text(), QStringLiteral("first secret"));
}

TEST(ChangeHistoryWindow, CancelAfterARestoreLeavesEverythingAsItWas) {
  QTemporaryDir folder;
  DialogEnvironment env;
  EmbeddedServer server(folder.path(), 42);
  ServerChannelScope scope(server);
  for (const char* value : {"one", "two"}) {
    TOwned<Tfrm_UserProp> dialog = OpenWithSecret();
    SecretEdit(*dialog).edit->SetText(QString::fromLatin1(value));
    PressOk(*dialog);
  }
  TOwned<Tfrm_UserProp> dialog = OpenWithSecret();
  WithHistoryWindow(*dialog, [&](THistoryWindow& window) {
    // Both records selected: the earliest one's earlier value (none) goes back.
    window.List()->selectAll();
    QTest::mouseClick(window.RestoreButton(), Qt::LeftButton);
    EXPECT_EQ(window.LastRestore().restored, 1);
  });
  EXPECT_EQ(SecretEdit(*dialog).edit->Text(), QString());
  QTest::keyClick(dialog->PageTree()->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->Showing());
  EXPECT_EQ(AskHistory(server).size(), 2u);
  TOwned<Tfrm_UserProp> again = OpenWithSecret();
  EXPECT_EQ(SecretEdit(*again).edit->Text(), QStringLiteral("two"));
}

TEST(ChangeHistoryWindow, AKeyTheSiteLockedIsNotRestoredAndTheWindowSaysWhy) {
  QTemporaryDir folder, config;
  DialogEnvironment env;
  EmbeddedServer server(folder.path(), 42);
  ServerChannelScope scope(server);
  QString key;
  for (const char* value : {"one", "two"}) {
    TOwned<Tfrm_UserProp> dialog = OpenWithSecret();
    key = SecretEdit(*dialog).binding->Key().Path();
    SecretEdit(*dialog).edit->SetText(QString::fromLatin1(value));
    PressOk(*dialog);
  }
  const ScopedEnvironment xdg("XDG_CONFIG_DIRS", config.path().toUtf8());
  QDir().mkpath(config.filePath(QStringLiteral("userprop")));
  WriteBytes(TSitePolicies::FileIn(config.path()),
             QStringLiteral("[Locked]\nUserProperties/%1=Пароль задаёт отдел сопровождения\n").arg(key).toUtf8());
  TOwned<Tfrm_UserProp> dialog = OpenWithSecret();
  const QString shown = SecretEdit(*dialog).edit->Text();
  WithHistoryWindow(*dialog, [&](THistoryWindow& window) {
    window.List()->selectAll();
    QTest::mouseClick(window.RestoreButton(), Qt::LeftButton);
    EXPECT_EQ(window.LastRestore().restored, 0);
    ASSERT_EQ(window.LastRestore().skipped.size(), 1);
    EXPECT_TRUE(window.LastRestore().skipped[0].contains(QStringLiteral("Пароль задаёт отдел сопровождения")))
        << window.LastRestore().skipped[0].toStdString();
    EXPECT_TRUE(window.isVisible()) << "the window closed without saying why";
    EXPECT_TRUE(window.Status()->text().contains(QStringLiteral("Не возвращены")));
  });
  EXPECT_EQ(SecretEdit(*dialog).edit->Text(), shown);
}

TEST(ChangeHistoryWindow, AViewOnlyUserReadsTheHistoryAndCannotRestore) {
  QTemporaryDir folder;
  DialogEnvironment env;
  EmbeddedServer server(folder.path(), 42);
  ServerChannelScope scope(server);
  {
    TOwned<Tfrm_UserProp> dialog = OpenWithSecret();
    SecretEdit(*dialog).edit->SetText(QStringLiteral("kept"));
    PressOk(*dialog);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(server.DatabasePath().toUtf8().constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO REFACCESS VALUES (42, 'USERPROP', 1)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  TOwned<Tfrm_UserProp> dialog = OpenWithSecret();
  WithHistoryWindow(*dialog, [&](THistoryWindow& window) {
    EXPECT_EQ(window.ShownRows().size(), 1u);
    window.List()->selectAll();
    EXPECT_FALSE(window.RestoreButton()->isEnabled());
    // Enter on a record restores nothing either.
    QTest::keyClick(window.List(), Qt::Key_Return);
    EXPECT_EQ(window.LastRestore().restored, 0);
  });
  EXPECT_EQ(SecretEdit(*dialog).edit->Text(), QStringLiteral("kept"));
}

}  // namespace
