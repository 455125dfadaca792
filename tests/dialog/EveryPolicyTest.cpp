// Every value of every page under a site's policy, found through the pages' binding tables: locked
// (mandatory) and as a site default (recommended), written in the workstation's policy file or in
// the shared server's policy table. The host's road is taken whole: client.ini and the site's file
// read through the stores, the server's rules laid over them, the dialog, OK, and client.ini
// written as the host writes it.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "DialogFixture.h"
#include "dialog/PageDefaults.h"
#include "dialog/PageSearch.h"
#include "dialog/PolicyMarks.h"
#include "host/server/ServerPolicies.h"
#include "host/server/ServerProtocol.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/postgres/PostgresServer.h"
#include "host/stores/ClientIni.h"
#include "host/stores/IniDocument.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"
#include "tests/support/PostgresCluster.h"

namespace {

using namespace ServerProtocol;

enum class TSource { File, Server };
enum class TServerKind { Embedded, Shared };

const QString kList = QStringLiteral("Pelk2ClientParams/ExchangeINIFiles");  // a list: a lock, no site value

QString ReasonFor(const QString& path) { return QStringLiteral("приказ о ") + path; }

// A workstation (its data folder and its site's configuration folder) and the server it talks to,
// for user 42.
class TSite {
public:
  TSite(TSource source, TServerKind kind) : source_(source), xdg_("XDG_CONFIG_DIRS", config_.path().toUtf8()) {
    if (kind == TServerKind::Shared) {
      PostgresCluster& cluster = PostgresCluster::Shared();
      const QString database = cluster.CreateDatabase();
      owner_ = std::make_unique<PostgresConnection>(cluster.Conninfo(database, database));
      InstallPostgresSchema(*owner_);
      cluster.EnsureUserLogin(QStringLiteral("user42"));
      owner_->Exec("INSERT INTO SYSUSER (SYSUSER_ID, LOGIN) VALUES (42, 'user42')");
      server_ = std::make_unique<PostgresServer>(cluster.Conninfo(database, QStringLiteral("user42")));
    } else {
      server_ = std::make_unique<EmbeddedServer>(data_.path(), 42);
    }
  }
  IServerChannel& Channel() { return *server_; }
  QString DataFolder() const { return data_.path(); }

  // A rule where the test's source keeps it.
  void SetPolicy(const QString& path, const std::optional<QString>& value, bool locked) {
    if (source_ == TSource::Server) {
      owner_->Exec("SELECT userprop_policy_set($1, $2, $3::boolean, $4)",
                   {path, value.value_or(QString()), locked ? QStringLiteral("true") : QStringLiteral("false"),
                    locked ? ReasonFor(path) : QString()});
      if (!value) owner_->Exec("UPDATE USERPROP_POLICY SET PARAM_VALUE = NULL WHERE NAME = $1", {path});
      return;
    }
    const qsizetype slash = path.indexOf(u'/');
    if (value) {
      if (slash < 0)
        file_.Set(QStringLiteral("UserProperties"), path, *value);
      else
        file_.Set(path.left(slash), path.mid(slash + 1), *value);
    }
    if (locked)
      file_.Set(QStringLiteral("Locked"), slash < 0 ? QStringLiteral("UserProperties/") + path : path, ReasonFor(path));
    QDir().mkpath(config_.filePath(QStringLiteral("userprop")));
    WriteBytes(TSitePolicies::FileIn(config_.path()), file_.ToUtf8());
  }

  // The user's own values: client parameters in client.ini, user properties on the server.
  void SetOwn(const std::map<QString, QString>& values) {
    TIniDocument ini;
    XmlDocument request = NewRequest(kSysParam, kSave);
    for (const auto& [path, text] : values) {
      if (path == kList) {
        ini.Set(QStringLiteral("Pelk2ClientParams.ExchangeINIFiles"), QStringLiteral("мой"),
                QStringLiteral("/мой.ini"));
      } else if (const qsizetype slash = path.indexOf(u'/'); slash >= 0) {
        ini.Set(path.left(slash), path.mid(slash + 1), text);
      } else {
        XmlElement element = request.CreateElement(kSysParam);
        element.SetAttribute(kName, path);
        element.SetAttribute(kSysUserId, QStringLiteral("42"));
        PutTextCDATA(element, kParamValue, text);
        request.DocumentElement().AppendChild(element);
      }
    }
    WriteBytes(ClientIniPath(data_.path()), ini.ToUtf8());
    ParseResult(server_->ExecXML(request.XML()));
  }

  std::map<QString, QString> Held(const std::vector<TValueKey>& keys) {
    XmlDocument request = NewRequest(kSysParam, kLoad);
    for (const TValueKey& key : keys) {
      if (!key.IsUserProperty()) continue;
      XmlElement element = request.CreateElement(kSysParam);
      element.SetAttribute(kName, key.name);
      request.DocumentElement().AppendChild(element);
    }
    std::map<QString, QString> held;
    for (const XmlNode& child : ParseResult(server_->ExecXML(request.XML())).DocumentElement().ChildNodes())
      held[GetStrAttr(child.AsElement(), kName)] = child.AsElement().Text();
    return held;
  }

  QByteArray ClientIniBytes() const {
    const QString path = ClientIniPath(data_.path());
    return QFile::exists(path) ? ReadBytes(path) : QByteArray();
  }

private:
  TSource source_;
  QTemporaryDir data_, config_;
  ScopedEnvironment xdg_;
  TIniDocument file_;
  std::unique_ptr<PostgresConnection> owner_;
  std::unique_ptr<IServerChannel> server_;
};

// One opening of the extended dialog, as the host opens it: the stores from client.ini through the
// site's file, the server's rules laid over them, and what was read taken after.
class TOpening {
public:
  explicit TOpening(TSite& site)
      : site_(site),
        stores_(LoadClientStores(site.DataFolder())),
        session_(*stores_, site.Channel(), 42),
        read_((LayServerPolicies(*stores_), ClientIniValues(*stores_))),
        dialog_(TStdCustomForm::Create<Tfrm_Pelk2UserProp>(nullptr)) {
    dialog_->Show();
  }
  Tfrm_UserProp& Dialog() { return *dialog_; }

  // OK, and client.ini written as the host writes it after an OK that saved.
  void Ok() {
    PressOk(*dialog_);
    SaveClientStoreChanges(site_.DataFolder(), read_, *stores_);
  }

  std::vector<const TBinding*> Bindings() const {
    std::vector<const TBinding*> all;
    for (int i = 0; i < dialog_->PageCount(); ++i)
      for (const auto& binding : dialog_->Pages(i)->Bindings().All()) all.push_back(binding.get());
    return all;
  }

  // Every value changed through its control, as EveryBinding changes one, with a control that
  // another enables reached by switching that one first; true for each that changed.
  std::map<QString, bool> ChangeEvery() {
    std::map<QString, QString> before;
    for (const TBinding* binding : Bindings()) before[binding->Key().Path()] = binding->Text();
    // Twice: a page's own rule may put back a value that the change of another one set.
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < dialog_->PageCount(); ++i) {
        TStdUserPropFrame& page = *dialog_->Pages(i);
        for (const auto& binding : page.Bindings().All())
          if (binding->Text() == before.at(binding->Key().Path())) Change(page, *binding);
      }
    std::map<QString, bool> changed;
    for (const TBinding* binding : Bindings())
      changed[binding->Key().Path()] = binding->Text() != before.at(binding->Key().Path());
    return changed;
  }

private:
  void Change(TStdUserPropFrame& page, const TBinding& binding) { ChangeAsTheUserCan(*dialog_, page, binding); }

  TSite& site_;
  ConfigFolderScope configFolder_;
  std::unique_ptr<TClientStores> stores_;
  TSession session_;
  TClientIniValues read_;
  TOwned<Tfrm_UserProp> dialog_;
};

class EveryPolicy : public testing::TestWithParam<std::tuple<TSource, TServerKind>> {
protected:
  std::unique_ptr<TSite> NewSite() { return std::make_unique<TSite>(std::get<0>(GetParam()), std::get<1>(GetParam())); }

  // What each value shows at a first opening, and another value it can hold: what its control
  // holds once a person changed it.
  void SetUp() override {
    auto site = NewSite();
    TOpening probe(*site);
    for (const TBinding* binding : probe.Bindings()) {
      builtIn_[binding->Key().Path()] = binding->Text();
      keys_.push_back(binding->Key());
    }
    probe.ChangeEvery();
    for (const TBinding* binding : probe.Bindings()) {
      const QString path = binding->Key().Path();
      if (path == kList) continue;
      if (binding->Text() != builtIn_[path]) siteValue_[path] = binding->Text();
      // A value the test cannot change would go untested here.
      EXPECT_TRUE(siteValue_.count(path)) << path.toStdString() << " kept its first opening's value";
    }
    probe.Dialog().Close();
  }

  std::map<QString, QString> builtIn_;
  std::map<QString, QString> siteValue_;  // none for a value the test could not change
  std::vector<TValueKey> keys_;
};

TEST_P(EveryPolicy, AMandatoryValueIsShownLockedSayingWhyAndOkLeavesTheUsersStoredValueAlone) {
  auto site = NewSite();
  // The user's own value of every key is the first opening's, so that the site's differs from it.
  site->SetOwn(builtIn_);
  for (const TValueKey& key : keys_) {
    const auto value = siteValue_.find(key.Path());
    site->SetPolicy(key.Path(), value == siteValue_.end() ? std::nullopt : std::optional(value->second), true);
  }
  const QByteArray clientIni = site->ClientIniBytes();
  const std::map<QString, QString> held = site->Held(keys_);

  TOpening opening(*site);
  Tfrm_UserProp& dialog = opening.Dialog();
  for (int i = 0; i < dialog.PageCount(); ++i) {
    TStdUserPropFrame* page = dialog.Pages(i);
    dialog.PageTree()->SetSelected(dialog.PageTree()->Items().Item(i));
    // Nothing of a page whose every value is locked can be put back.
    if (HasOwnSettings(*page)) EXPECT_FALSE(dialog.DefaultsAction()->Enabled()) << page->ClassName().toStdString();
    for (const auto& binding : page->Bindings().All()) {
      const QString path = binding->Key().Path();
      SCOPED_TRACE(path.toStdString());
      const auto value = siteValue_.find(path);
      EXPECT_EQ(binding->Text(), value == siteValue_.end() ? builtIn_.at(path) : value->second);
      EXPECT_TRUE(page->IsLocked(*binding));
      for (const TControl* control : binding->Controls()) {
        EXPECT_FALSE(control->Widget()->isEnabled());
        EXPECT_EQ(control->Widget()->accessibleDescription(),
                  QStringLiteral("Задано администратором: ") + ReasonFor(path));
      }
    }
  }
  opening.Ok();
  EXPECT_EQ(site->ClientIniBytes(), clientIni);
  EXPECT_EQ(site->Held(keys_), held);
}

TEST_P(EveryPolicy, ARecommendedValueIsShownWhereTheUserHasNoneIsNotSavedUntouchedAndTheUserChangesIt) {
  auto site = NewSite();
  for (const auto& [path, value] : siteValue_) site->SetPolicy(path, value, false);
  {
    TOpening untouched(*site);
    for (const TBinding* binding : untouched.Bindings()) {
      const QString path = binding->Key().Path();
      if (const auto value = siteValue_.find(path); value != siteValue_.end()) {
        EXPECT_EQ(binding->Text(), value->second) << path.toStdString();
        EXPECT_TRUE(binding->Controls().front()->Widget()->accessibleDescription().isEmpty()) << path.toStdString();
      }
    }
    untouched.Ok();
  }
  // The site's default stays the site's: a later change of it reaches the user.
  const std::map<QString, QString> held = site->Held(keys_);
  const QString clientIni = QString::fromUtf8(site->ClientIniBytes());
  for (const auto& [path, value] : siteValue_) {
    if (path.contains(u'/'))
      EXPECT_FALSE(clientIni.contains(u'\n' + path.mid(path.indexOf(u'/') + 1) + u'=')) << path.toStdString();
    else
      EXPECT_EQ(held.count(path), 0u) << path.toStdString();
  }

  TOpening changing(*site);
  const std::map<QString, bool> changed = changing.ChangeEvery();
  std::map<QString, QString> shown;
  for (const TBinding* binding : changing.Bindings()) shown[binding->Key().Path()] = binding->Text();
  changing.Ok();
  TOpening after(*site);
  for (const TBinding* binding : after.Bindings()) {
    const QString path = binding->Key().Path();
    if (!siteValue_.count(path)) continue;
    EXPECT_TRUE(changed.at(path)) << path.toStdString() << " could not be changed under a site default";
    EXPECT_EQ(binding->Text(), shown.at(path)) << path.toStdString();
  }
  after.Dialog().Close();
}

INSTANTIATE_TEST_SUITE_P(FileAndServer, EveryPolicy,
                         testing::Values(std::tuple(TSource::File, TServerKind::Embedded),
                                         std::tuple(TSource::File, TServerKind::Shared),
                                         std::tuple(TSource::Server, TServerKind::Shared)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == TSource::File ? "File" : "Server") +
                                  (std::get<1>(info.param) == TServerKind::Embedded ? "Embedded" : "Shared");
                         });

}  // namespace

namespace {

QWidget* ValueOriginWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QStringLiteral("ValueOrigin") && widget->isVisible()) return widget;
  return nullptr;
}

QString ValueOriginShown() {
  QWidget* window = ValueOriginWindow();
  if (!window) return QString();
  const QString text = window->findChild<QPlainTextEdit*>()->toPlainText();
  window->close();
  QApplication::processEvents();
  return text;
}

// The context menu asked for on `widget`, as the mouse or the menu key asks for it: the entries it
// offered, the last one chosen.
QStringList ChooseLastMenuEntry(QWidget* widget) {
  QStringList entries;
  QTimer::singleShot(0, [&entries] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) entries << action->text();
    menu->actions().back()->trigger();
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(widget, &event);
  return entries;
}

// What the window says of one value's layers, and the defaults that the button gives beside a lock.
TEST(ValueOrigin, ListsEachLayerWithItsSourceAndTheDefaultsButtonLeavesLocksAlone) {
  TSite site(TSource::File, TServerKind::Embedded);
  site.SetPolicy(QStringLiteral("ClientParams/CheckMailTimeInterval"), QStringLiteral("15"), false);
  site.SetPolicy(QStringLiteral("Exchange.ExportZORFolder"), QStringLiteral("C:\\Обмен\\ЗОР\\"), true);
  site.SetOwn({{QStringLiteral("ClientParams/CheckMailTimeInterval"), QStringLiteral("7")}});
  const QString file = TSitePolicies::FileIn(qEnvironmentVariable("XDG_CONFIG_DIRS"));
  TOpening opening(site);
  Tfrm_UserProp& dialog = opening.Dialog();

  // Shift+F1 on the focused edit: the user's own value in force over the site default.
  const auto mail = dialog.FindBinding(TValueKey{TStoreId::ClientParams, QStringLiteral("CheckMailTimeInterval")});
  ASSERT_TRUE(mail);
  ChangeThroughTheWidget(dialog, *mail.page, *mail.binding);  // selects its page and focuses it
  QTest::keyClick(static_cast<TNumberEdit*>(mail.binding->Controls().front())->LineEditWidget(), Qt::Key_F1,
                  Qt::ShiftModifier);
  const QString mailText = ValueOriginShown();
  EXPECT_TRUE(mailText.contains(QStringLiteral("(ClientParams/CheckMailTimeInterval)"))) << mailText.toStdString();
  EXPECT_TRUE(mailText.contains(QStringLiteral("Встроенное значение: '5'"))) << mailText.toStdString();
  EXPECT_TRUE(mailText.contains(QStringLiteral("По умолчанию для организации: '15' — файл %1, строка").arg(file)))
      << mailText.toStdString();
  EXPECT_TRUE(mailText.contains(QStringLiteral("Значение пользователя: '7' — записано в client.ini")))
      << mailText.toStdString();
  EXPECT_TRUE(mailText.contains(QStringLiteral("Замок: нет"))) << mailText.toStdString();
  EXPECT_TRUE(mailText.contains(QStringLiteral("Действует: значение пользователя"))) << mailText.toStdString();
  // The edit's own context menu, with the question below its entries.
  const QStringList entries =
      ChooseLastMenuEntry(static_cast<TNumberEdit*>(mail.binding->Controls().front())->LineEditWidget());
  ASSERT_GT(entries.size(), 1);
  EXPECT_EQ(entries.back(), TPolicyMarks::MenuText() + QStringLiteral("\tShift+F1"));
  EXPECT_EQ(ValueOriginShown(), mailText);
  // A control that shows no value offers no question.
  EXPECT_EQ(ChooseLastMenuEntry(dialog.SearchField()->Widget()).filter(TPolicyMarks::MenuText()), QStringList());
  EXPECT_EQ(ValueOriginShown(), QString());

  // The defaults button gives the site's default where the user had his own.
  ASSERT_TRUE(dialog.DefaultsAction()->Execute());
  EXPECT_EQ(mail.binding->Text(), QStringLiteral("15"));

  // The lock mark beside the locked folder says why, and a click on it opens the same window.
  const auto zor = dialog.FindBinding(TValueKey{std::nullopt, QStringLiteral("Exchange.ExportZORFolder")});
  const auto statements =
      dialog.FindBinding(TValueKey{std::nullopt, QStringLiteral("Exchange.ExportStatementsFolder")});
  ASSERT_TRUE(zor && statements);
  QWidget* edit = zor.binding->Controls().front()->Widget();
  QLabel* mark = nullptr;
  for (QLabel* label : edit->parentWidget()->findChildren<QLabel*>(QStringLiteral("LockMark")))
    if (label->accessibleDescription().endsWith(QStringLiteral("Exchange.ExportZORFolder"))) mark = label;
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->toolTip(), QStringLiteral("Задано администратором: приказ о Exchange.ExportZORFolder"));
  QTest::mouseClick(mark, Qt::LeftButton);
  const QString zorText = ValueOriginShown();
  EXPECT_TRUE(zorText.contains(QStringLiteral("Замок: задано администратором: приказ о Exchange.ExportZORFolder — "
                                              "файл %1, строка")
                                   .arg(file)))
      << zorText.toStdString();
  EXPECT_TRUE(zorText.contains(QStringLiteral("Значение пользователя: нет (на сервере не записано)")))
      << zorText.toStdString();
  EXPECT_TRUE(zorText.contains(QStringLiteral("Значение администратора: 'C:\\Обмен\\ЗОР\\' — файл %1").arg(file)))
      << zorText.toStdString();
  EXPECT_TRUE(zorText.contains(QStringLiteral("Действует: значение администратора (замок), 'C:\\Обмен\\ЗОР\\'")))
      << zorText.toStdString();
  // The keyboard's way there: the mark follows the locked control in the tab order, and Space on it
  // opens the same window.
  EXPECT_EQ(edit->nextInFocusChain(), mark);
  EXPECT_TRUE(mark->focusPolicy() & Qt::TabFocus);
  mark->setFocus();
  QTest::keyClick(mark, Qt::Key_Space);
  EXPECT_EQ(ValueOriginShown(), zorText);

  // On the exchange page the button gives back what is not locked and leaves the lock's value.
  ChangeThroughTheWidget(dialog, *statements.page, *statements.binding);
  ASSERT_NE(statements.binding->Text(), QString());
  ASSERT_TRUE(dialog.DefaultsAction()->Execute());
  EXPECT_EQ(statements.binding->Text(), QString());
  EXPECT_EQ(zor.binding->Text(), QStringLiteral("C:\\Обмен\\ЗОР\\"));
  dialog.Close();
}

}  // namespace

namespace {

// Whatever host opens it: the dialog does not open on a guess of what the site meant.
// The search's filter of what the administrator sets, mandatory or recommended, with words too.
TEST(SitePolicySearch, TheFilterOfSetValuesFindsTheLockedAndTheRecommendedOnes) {
  TSite site(TSource::File, TServerKind::Embedded);
  site.SetPolicy(QStringLiteral("ClientParams/CheckMailTimeInterval"), QStringLiteral("15"), false);
  site.SetPolicy(QStringLiteral("Exchange.ExportZORFolder"), QStringLiteral("C:\\Обмен\\ЗОР\\"), true);
  TOpening opening(site);
  Tfrm_UserProp& dialog = opening.Dialog();
  const auto found = [&dialog] {
    QStringList captions;
    for (const TTreeNode* node : dialog.Search().FoundNodes()) captions << node->Text() + u' ' + node->Note();
    return captions;
  };
  dialog.SearchField()->SetText(QStringLiteral("@заданные"));
  EXPECT_EQ(found(),
            (QStringList{QStringLiteral("Система сообщений между пользователями 1"), QStringLiteral("Exchange 1")}));
  dialog.SearchField()->SetText(QStringLiteral("@policy почты"));
  EXPECT_EQ(found(), QStringList{QStringLiteral("Система сообщений между пользователями 1")});
  dialog.SearchField()->SetText(QStringLiteral("@заданные журнал"));
  EXPECT_EQ(found(), QStringList());
}

TEST(SitePolicyFile, AMalformedFileStopsTheOpeningNamingFileLineAndKey) {
  QTemporaryDir config;
  const ScopedEnvironment xdg("XDG_CONFIG_DIRS", config.path().toUtf8());
  QDir().mkpath(config.filePath(QStringLiteral("userprop")));
  WriteBytes(TSitePolicies::FileIn(config.path()), "[Locked]\nClientParams/DocumentLog\n");
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  try {
    dialog->Show();
    ADD_FAILURE() << "opened over a malformed policy file";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Файл %1, строка 2").arg(TSitePolicies::FileIn(config.path()))))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(dialog->Showing());
  EXPECT_TRUE(env.channel.RequestsWith(QStringLiteral("save")).isEmpty());
}

}  // namespace
