// The module as a host reaches it: registered into a class registry, created by program
// identifier, loaded from its file.
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/ModuleRegistration.h"
#include "dialog/UserProp_Form.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/session/Session.h"
#include "host/ui/ClientObject.h"
#include "host/ui/StdForms.h"
#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"
#include "platform/com/RegistryStorage.h"
#include "platform/vcl/ComCtrls.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"

namespace {

// A data folder of its own: registry, server and stores, for one test.
struct HostEnvironment {
  // Declared first because the registry path and the server's folder are derived from it, and so
  // removed last, after everything that uses it.
  QTemporaryDir folder;
  // Has to be in place before a test calls RegisterModule, which then writes to this test's file.
  ScopedEnvironment registry{kRegistryEnvironmentVariable, QFile::encodeName(RegistryPath())};
  TClientStores stores;
  EmbeddedServer server{folder.path(), 5};
  // Holds the same user, 5, as the server. As the last member it goes first, while the stores and
  // the server still exist.
  TSession session{stores, server, 5};

  QString RegistryPath() const { return folder.filePath(QStringLiteral("registry.reg")); }
  QString RegistryText() const { return QString::fromUtf8(ReadBytes(RegistryPath())); }
};

// Gives null for an empty pointer and for an object that is not a TClientObject, so tests assert
// the result before using it.
TStdCustomForm* FormOf(const TComPtr<IClientObject>& object) {
  auto* client = dynamic_cast<TClientObject*>(object.Get());
  return client ? client->Form() : nullptr;
}

// The module's own page list, read through its dialog: this program links no page. Nor has it the
// dialog class's type information, which the sanitizer's check of a cast's type would ask for.
__attribute__((no_sanitize("vptr"))) std::span<const TUserPropPageEntry> PageListOf(TStdCustomForm* form) {
  // An unchecked cast: it holds only for a Tfrm_UserProp or a class derived from it. The tests
  // check the form's class name before they come here.
  return static_cast<Tfrm_UserProp*>(form)->PageList();
}

QStringList CaptionsOf(std::span<const TUserPropPageEntry> pages) {
  QStringList captions;
  for (const TUserPropPageEntry& page : pages) captions << QString::fromUtf8(page.caption);
  return captions;
}

// Walks the trees depth first, each node before its children and collapsed ones too. Nested pages
// thus come out as one flat list, which can be compared with the page list in its order.
QStringList NodeCaptions(TStdCustomForm* form) {
  QStringList captions;
  for (QTreeWidget* tree : form->Widget()->findChildren<QTreeWidget*>())
    for (QTreeWidgetItemIterator it(tree); *it; ++it) captions.append((*it)->text(0));
  return captions;
}

}  // namespace

TEST(Module, RegisteredModuleServesTheExtendedDialog) {
  HostEnvironment env;
  RegisterModule(QString::fromUtf8(USERPROP_MODULE_PATH));
  const QString registry = env.RegistryText();
  for (const char* expected : {"{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}", "UserProp.UserParams",
                               "{77EDAE22-22AD-4190-81FC-644A61B09FEE}", "InprocServer32"})
    EXPECT_TRUE(registry.contains(QLatin1String(expected))) << expected;
  // The registry file doubles backslashes: C:\m.dll is stored as C:\\m.dll. A path with forward
  // slashes is looked for unchanged.
  EXPECT_TRUE(registry.contains(QString::fromUtf8(USERPROP_MODULE_PATH).replace(u'\\', QStringLiteral("\\\\"))));

  TComPtr<IClientObject> object = CreateSettingsObject();
  TStdCustomForm* form = FormOf(object);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ClassName(), QStringLiteral("Tfrm_Pelk2UserProp"));
  EXPECT_EQ(form->Caption(), QStringLiteral("Параметры пользователя"));
  // Compares number, order and text at once: a page without a node, or a node out of place, fails.
  EXPECT_EQ(NodeCaptions(form), CaptionsOf(PageListOf(form)));
  OleCheck(object->Show());
  EXPECT_TRUE(form->Showing());
  OleCheck(object->Close());
  EXPECT_FALSE(form->Showing());
}

TEST(Module, WithoutTheExtendedUnitTheClassServesTheBaseDialog) {
  HostEnvironment env;
  // Only the module file differs from the test above; the creating call is the same, so the module
  // alone decides which dialog is served.
  RegisterModule(QString::fromUtf8(USERPROP_BASE_MODULE_PATH));
  TComPtr<IClientObject> object = CreateSettingsObject();
  TStdCustomForm* form = FormOf(object);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ClassName(), QStringLiteral("Tfrm_UserProp"));
  EXPECT_EQ(NodeCaptions(form), CaptionsOf(PageListOf(form)));
}

TEST(Module, TwoCreationsGiveTwoIndependentDialogs) {
  HostEnvironment env;
  RegisterModule(QString::fromUtf8(USERPROP_MODULE_PATH));
  TComPtr<IClientObject> first = CreateSettingsObject();
  TComPtr<IClientObject> second = CreateSettingsObject();
  ASSERT_NE(FormOf(first), nullptr);
  EXPECT_NE(FormOf(first), FormOf(second));
  OleCheck(first->Show());
  OleCheck(second->Show());
  // Closing one dialog must leave the other showing, which would fail if both objects shared a
  // form or its state.
  OleCheck(first->Close());
  EXPECT_FALSE(FormOf(first)->Showing());
  EXPECT_TRUE(FormOf(second)->Showing());
}

TEST(Module, AFailureWhileTheDialogIsCreatedReachesTheHostWithItsMessage) {
  HostEnvironment env;
  RegisterModule(QString::fromUtf8(USERPROP_MODULE_PATH));
  // No channel: the dialog cannot ask for the user's access mode.
  IServerChannel* previous = TInstalled<IServerChannel>::Set(nullptr);
  try {
    // The next line is reached only if creation did not throw, so a silent success is a failure
    // too.
    CreateSettingsObject();
    ADD_FAILURE() << "created without a server";
  } catch (const EOleSysError& error) {
    EXPECT_FALSE(error.Message().isEmpty());
  }
  // Put back before `env` is destroyed, so that its session ends with the channel it began with.
  TInstalled<IServerChannel>::Set(previous);
}
