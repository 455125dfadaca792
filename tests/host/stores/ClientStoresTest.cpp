/*
 * Checks how a set of client stores is made current and how saving and loading use it. The page
 * accessors raise EStoreError while nothing is installed, refer into the installed TClientStores
 * while a ClientStoresScope is alive, and go back to the outer set when a nested scope ends. Every
 * test that installs stores keeps them and their scope local, so nothing stays installed for the
 * next one.
 */
#include "host/stores/ClientStores.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "host/stores/ClientIni.h"
#include "host/stores/StoreError.h"
#include "platform/sysutils/Exception.h"
#include "tests/support/Text.h"

namespace {

TEST(ClientStores, PagesReachTheInstalledStoresOnly) {
  EXPECT_THROW(ClientParams(), EStoreError);
  EXPECT_THROW(UpdaterParams(), EStoreError);
  EXPECT_THROW(Pelk2ClientParams(), EStoreError);
  TClientStores outer;
  {
    ClientStoresScope outerScope(outer);
    EXPECT_EQ(&ClientParams(), &outer.clientParams);
    EXPECT_EQ(&UpdaterParams(), &outer.updaterParams);
    EXPECT_EQ(&Pelk2ClientParams(), &outer.pelk2ClientParams);
    {
      TClientStores inner;
      ClientStoresScope innerScope(inner);
      // Negating the outer value makes the two sets differ whatever the default is; one store
      // behind both would compare equal below.
      ClientParams().SetDocumentLog(!outer.clientParams.GetDocumentLog());
      EXPECT_EQ(&Pelk2ClientParams(), &inner.pelk2ClientParams);
      EXPECT_NE(inner.clientParams.GetDocumentLog(), outer.clientParams.GetDocumentLog());
    }
    EXPECT_EQ(&ClientParams(), &outer.clientParams);
    EXPECT_EQ(&UpdaterParams(), &outer.updaterParams);
  }
  EXPECT_THROW(ClientParams(), EStoreError);
}

TEST(ClientStores, TheStoreKeepsItsOwnCopyOfTheList) {
  TPelk2ClientParams store;
  // Taken before the setter runs, so the address check shows that SetExchangeINIFiles fills the
  // held list in place and earlier references stay valid.
  const TStringValueList& held = store.GetExchangeINIFiles();
  {
    TStringValueList given;
    given.SetValue(Q("Казначейство"), Q("/srv/ufk.ini"));
    store.SetExchangeINIFiles(given);
    // A store that shared the caller's list would show two entries here and none after Clear.
    given.SetValue(Q("Later"), Q("x"));
    given.Clear();
  }
  EXPECT_EQ(&store.GetExchangeINIFiles(), &held);
  ASSERT_EQ(held.Count(), 1);
  EXPECT_EQ(held.Value(Q("казначейство")), Q("/srv/ufk.ini"));
}

TEST(ClientStores, TheHostSavesTheInstalledStores) {
  QTemporaryDir dir;
  TClientStores stores;
  stores.updaterParams = TUpdaterParams(2);
  ClientStoresScope scope(stores);
  UpdaterParams().SetCheckUpdate(1);
  Pelk2ClientParams().SetUFKImportFolder(Q("/srv/обмен/"));
  SaveClientStores(dir.path());
  // Loads a separate object while the old set is still installed, so the values compared below
  // come from the file.
  const std::unique_ptr<TClientStores> restarted = LoadClientStores(dir.path());
  EXPECT_EQ(restarted->updaterParams.GetServerUpdateKind(), 2);
  EXPECT_EQ(restarted->updaterParams.GetCheckUpdate(), 1);
  EXPECT_EQ(restarted->pelk2ClientParams.GetUFKImportFolder(), Q("/srv/обмен/"));
}

TEST(ClientStores, SavingWithoutInstalledStoresRaisesAndWritesNothing) {
  QTemporaryDir dir;
  EXPECT_THROW(SaveClientStores(dir.path()), EStoreError);
  EXPECT_FALSE(QFile::exists(ClientIniPath(dir.path())));
}

}  // namespace
