// Every value of every page, found through the pages' binding tables and held against what does
// not come from them: the stores' declarations and the README's table of user properties. Each is
// bound once; each comes back from an untouched OK byte for byte; changing its control through the
// widget and pressing OK writes that value and no other. A value added to a page is covered here
// without a test of its own, on both dialogs and both servers.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "DialogFixture.h"
#include "host/server/ServerProtocol.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/postgres/PostgresServer.h"
#include "host/stores/ClientIni.h"
#include "host/stores/IniValues.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/NumberEdit.h"
#include "host/ui/ReferenceEdit.h"
#include "platform/vcl/ColorBox.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/Files.h"
#include "tests/support/PageHarness.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/Readme.h"

namespace {

using namespace ServerProtocol;

bool ParseBool(const QString& text) { return ParseIniBool(text).value(); }
int ParseInt(const QString& text) { return ParseIniInt(text).value(); }
TColor ParseColor(const QString& text) { return ParseIniColor(text).value(); }
QString ParseString(const QString& text) { return text; }

// What the stores declare, read from their VALUE lists rather than from any page, each with a way
// to set it from the text client.ini spells it in.
struct TDeclaredValue {
  TValueKey key;
  void (*set)(TClientStores& stores, const QString& text);
};
std::vector<TDeclaredValue> DeclaredClientParams() {
  std::vector<TDeclaredValue> declared;
#define USERPROP_DECLARED(Id, Member, Kind, Name)          \
  declared.push_back(                                      \
      {{TStoreId::Id, QLatin1String(StoreKeyName(#Name))}, \
       [](TClientStores& stores, const QString& text) { stores.Member.Set##Name(Parse##Kind(text)); }});
#define CLIENT(Kind, Name, initial) USERPROP_DECLARED(ClientParams, clientParams, Kind, Name)
#define UPDATER(Kind, Name, initial) USERPROP_DECLARED(UpdaterParams, updaterParams, Kind, Name)
#define PELK2(Kind, Name, initial) USERPROP_DECLARED(Pelk2ClientParams, pelk2ClientParams, Kind, Name)
  USERPROP_CLIENT_PARAMS(CLIENT)
  USERPROP_UPDATER_PARAMS(UPDATER)
  USERPROP_PELK2_CLIENT_PARAMS(PELK2)
#undef CLIENT
#undef UPDATER
#undef PELK2
#undef USERPROP_DECLARED
  // A list of its own, not a VALUE line.
  declared.push_back({{TStoreId::Pelk2ClientParams, QStringLiteral("ExchangeINIFiles")},
                      [](TClientStores& stores, const QString& text) {
                        TStringValueList list;
                        list.SetText(text);
                        stores.pelk2ClientParams.SetExchangeINIFiles(list);
                      }});
  return declared;
}

std::vector<TValueKey> ReadmeUserProperties() {
  std::vector<TValueKey> keys;
  static const QRegularExpression key(QStringLiteral("`([^`]+)`"));
  const QString readme = QString::fromUtf8(ReadBytes(QStringLiteral(USERPROP_SOURCE_DIR "/README.md")));
  for (const QString& cell : ReadmeTableFirstColumn(readme, QStringLiteral("user property")))
    for (const QRegularExpressionMatch& match : key.globalMatch(cell))
      keys.push_back({std::nullopt, match.captured(1)});
  return keys;
}

QStringList Paths(const std::vector<TValueKey>& keys) {
  QStringList paths;
  for (const TValueKey& key : keys) paths << key.Path();
  paths.sort();
  return paths;
}

// A server the dialog's session talks to, and what it holds for user 42, asked through the protocol
// as any program would.
class TServerUnderTest {
public:
  virtual ~TServerUnderTest() = default;
  virtual IServerChannel& Channel() = 0;
  // As a user who never saved anything.
  virtual void Forget() = 0;

  std::map<QString, QString> Held(const QStringList& names) {
    XmlDocument request = NewRequest(kSysParam, kLoad);
    for (const QString& name : names) {
      XmlElement element = request.CreateElement(kSysParam);
      element.SetAttribute(kName, name);
      request.DocumentElement().AppendChild(element);
    }
    std::map<QString, QString> held;
    const XmlDocument answer = ParseResult(Channel().ExecXML(request.XML()));
    for (const XmlNode& child : answer.DocumentElement().ChildNodes()) {
      const XmlElement element = child.AsElement();
      held[GetStrAttr(element, kName)] = element.Text();
    }
    return held;
  }
};

class TEmbedded final : public TServerUnderTest {
public:
  IServerChannel& Channel() override { return *server_; }
  void Forget() override {
    server_.reset();
    folder_ = std::make_unique<QTemporaryDir>();
    server_ = std::make_unique<EmbeddedServer>(folder_->path(), 42);
  }

private:
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<EmbeddedServer> server_;
};

class TShared final : public TServerUnderTest {
public:
  TShared() {
    PostgresCluster& cluster = PostgresCluster::Shared();
    const QString database = cluster.CreateDatabase();
    owner_ = std::make_unique<PostgresConnection>(cluster.Conninfo(database, database));
    InstallPostgresSchema(*owner_);
    cluster.EnsureUserLogin(QStringLiteral("user42"));
    owner_->Exec("INSERT INTO SYSUSER (SYSUSER_ID, LOGIN) VALUES (42, 'user42')");
    server_ = std::make_unique<PostgresServer>(cluster.Conninfo(database, QStringLiteral("user42")));
  }
  IServerChannel& Channel() override { return *server_; }
  void Forget() override { owner_->Exec("DELETE FROM SYSPARAM"); }

private:
  std::unique_ptr<PostgresConnection> owner_;
  std::unique_ptr<PostgresServer> server_;
};

// Both stores as one set of texts: client.ini's spelling of every client parameter, and every user
// property the server holds.
struct TStored {
  std::map<QString, QString> values;  // by TValueKey::Path()
  QStringList Differing(const TStored& other) const {
    QStringList differing;
    std::set<QString> paths;
    for (const auto& [path, text] : values) paths.insert(path);
    for (const auto& [path, text] : other.values) paths.insert(path);
    for (const QString& path : paths) {
      const auto mine = values.find(path), theirs = other.values.find(path);
      if (mine == values.end() || theirs == other.values.end() || mine->second != theirs->second) differing << path;
    }
    return differing;
  }
};

enum class TEdition { Base, Extended };
enum class TServerKind { Embedded, Shared };

class EveryBinding : public testing::TestWithParam<std::tuple<TEdition, TServerKind>> {
protected:
  void SetUp() override {
    if (std::get<1>(GetParam()) == TServerKind::Shared)
      server_ = std::make_unique<TShared>();
    else
      server_ = std::make_unique<TEmbedded>();
    Forget();
  }

  // The dialog's stores and server as a user who never saved.
  void Forget() {
    // Installed ones are put back in the order they were installed, so the old go first.
    scope_.reset();
    env_.reset();
    server_->Forget();
    env_ = std::make_unique<DialogEnvironment>();
    scope_ = std::make_unique<ServerChannelScope>(server_->Channel());
  }

  TOwned<Tfrm_UserProp> Open() {
    TOwned<Tfrm_UserProp> dialog(std::get<0>(GetParam()) == TEdition::Extended
                                     ? static_cast<Tfrm_UserProp*>(TStdCustomForm::Create<Tfrm_Pelk2UserProp>(nullptr))
                                     : TStdCustomForm::Create<Tfrm_UserProp>(nullptr));
    dialog->Show();
    return dialog;
  }

  // Every bound value, in the tree's order: the keys this edition's dialog shows.
  static std::vector<TValueKey> BoundKeys(const Tfrm_UserProp& dialog) {
    std::vector<TValueKey> keys;
    for (int i = 0; i < dialog.PageCount(); ++i)
      for (const auto& binding : dialog.Pages(i)->Bindings().All()) keys.push_back(binding->Key());
    return keys;
  }

  TStored Stored(const std::vector<TValueKey>& keys) {
    TStored stored;
    for (const TClientIniValues::TValue& value : ClientIniValues(env_->stores).values)
      stored.values[value.section + u'/' + value.key] = value.text;
    TStringValueList list;
    for (const auto& [name, text] : ClientIniValues(env_->stores).exchangeINIFiles) list.SetValue(name, text);
    stored.values[QStringLiteral("Pelk2ClientParams/ExchangeINIFiles")] = list.Text();
    QStringList names;
    for (const TValueKey& key : keys)
      if (key.IsUserProperty()) names << key.name;
    for (const auto& [name, text] : server_->Held(names)) stored.values[name] = text;
    return stored;
  }

  // Puts every value back as `stored` has it, into the stores of a user who never saved: the client
  // parameters as client.ini's reader takes their texts, the user properties through a save.
  void Restore(const TStored& stored) {
    Forget();
    for (const TDeclaredValue& value : DeclaredClientParams())
      if (const auto text = stored.values.find(value.key.Path()); text != stored.values.end())
        value.set(env_->stores, text->second);
    XmlDocument request = NewRequest(kSysParam, kSave);
    for (const auto& [path, text] : stored.values) {
      if (path.contains(u'/')) continue;
      XmlElement element = request.CreateElement(kSysParam);
      element.SetAttribute(kName, path);
      element.SetAttribute(kSysUserId, QStringLiteral("42"));
      element.SetAttribute(kChanged, QStringLiteral("1"));
      XmlElement value = request.CreateElement(kParamValue);
      value.AppendChild(request.CreateCDATASection(text));
      element.AppendChild(value);
      request.DocumentElement().AppendChild(element);
    }
    ParseResult(server_->Channel().ExecXML(request.XML()));
  }

  std::unique_ptr<TServerUnderTest> server_;
  std::unique_ptr<DialogEnvironment> env_;
  std::unique_ptr<ServerChannelScope> scope_;
};

TEST_P(EveryBinding, EachDeclaredValueIsBoundOnceAndEachBindingNamesADeclaredValue) {
  auto dialog = Open();
  const std::vector<TValueKey> bound = BoundKeys(*dialog);
  std::vector<TValueKey> declared = ReadmeUserProperties();
  for (const TDeclaredValue& value : DeclaredClientParams()) declared.push_back(value.key);
  // Each binding's value is declared, and no two bindings share one.
  QStringList seen;
  for (const TValueKey& key : bound) {
    EXPECT_NE(std::find(declared.begin(), declared.end(), key), declared.end())
        << key.Path().toStdString() << " is neither a store's value nor a user property of the README's table";
    EXPECT_FALSE(seen.contains(key.Path(), Qt::CaseInsensitive)) << key.Path().toStdString() << " is bound twice";
    seen << key.Path();
  }
  // The extended edition shows every declared value; the base edition only its own pages'.
  if (std::get<0>(GetParam()) == TEdition::Extended) EXPECT_EQ(Paths(bound), Paths(declared));
}

TEST_P(EveryBinding, AChangedControlWritesItsValueAloneAndAnUntouchedOkWritesEveryValueBack) {
  auto first = Open();
  const std::vector<TValueKey> keys = BoundKeys(*first);
  PressOk(*first);
  const TStored untouched = Stored(keys);

  // One opening per value: change its control, OK, and compare with what the untouched OK left.
  TStored changed = untouched;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const TValueKey& key = keys[i];
    SCOPED_TRACE(key.Path().toStdString());
    Restore(untouched);
    auto dialog = Open();
    const auto [page, binding] = dialog->FindBinding(key);
    ASSERT_TRUE(binding);
    ASSERT_TRUE(ChangeAsTheUserCan(*dialog, *page, *binding)) << "the test cannot change this control";
    ASSERT_TRUE(binding->Changed());
    // OK writes exactly what the pages now show changed: this value, and those the page's own rules
    // changed along with it.
    QStringList expected;
    for (int p = 0; p < dialog->PageCount(); ++p)
      for (const auto& each : dialog->Pages(p)->Bindings().All())
        if (each->Changed()) expected << each->Key().Path();
    PressOk(*dialog);
    const TStored after = Stored(keys);
    QStringList differing = after.Differing(untouched);
    expected.sort();
    differing.sort();
    EXPECT_EQ(differing, expected);
    changed.values[key.Path()] = after.values.at(key.Path());
  }

  // Every value changed at once, then an OK that touches nothing gives every one of them back.
  Restore(changed);
  auto dialog = Open();
  PressOk(*dialog);
  EXPECT_EQ(Stored(keys).Differing(changed), QStringList());
  EXPECT_EQ(Stored(keys).values, changed.values);
}

INSTANTIATE_TEST_SUITE_P(BothDialogsBothServers, EveryBinding,
                         testing::Combine(testing::Values(TEdition::Base, TEdition::Extended),
                                          testing::Values(TServerKind::Embedded, TServerKind::Shared)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == TEdition::Base ? "Base" : "Extended") +
                                  (std::get<1>(info.param) == TServerKind::Embedded ? "Embedded" : "Shared");
                         });

}  // namespace
