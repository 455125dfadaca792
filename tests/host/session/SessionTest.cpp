// What a session installs, and that the one before it comes back when it ends.
#include "host/server/ServerProtocol.h"
#include "host/session/Session.h"

#include <gtest/gtest.h>

#include "host/stores/StoreError.h"
#include "tests/support/RecordingChannel.h"
#include "platform/sysutils/Exception.h"

namespace {

// Each instance owns its stores and channel, so comparing addresses and recorded requests shows
// which session is in force.
struct Installed {
  TClientStores stores;
  RecordingChannel channel;
};

// The free functions take no session argument, so matching addresses, user id and request show
// that they reach the session under test.
void ExpectInstalled(Installed& parts, std::int64_t userId, const char* request) {
  EXPECT_EQ(&ClientParams(), &parts.stores.clientParams);
  EXPECT_EQ(&UpdaterParams(), &parts.stores.updaterParams);
  EXPECT_EQ(&Pelk2ClientParams(), &parts.stores.pelk2ClientParams);
  EXPECT_EQ(SysDM().CurrentUserId(), userId);
  // The outer session's parts are checked twice; without clearing, the second check would find
  // <A/> ahead of <C/>.
  parts.channel.ClearRequests();
  ExecXML(QString::fromLatin1(request));
  EXPECT_EQ(parts.channel.Requests(), QStringList{QString::fromLatin1(request)});
}

TEST(Session, InstallsStoresChannelAndSysDMWhileItLivesAndPutsBackTheOnesBefore) {
  Installed first, second;
  {
    TSession outer(first.stores, first.channel, 5);
    EXPECT_EQ(&SysDM(), &outer.SysDM());
    ExpectInstalled(first, 5, "<A/>");
    {
      TSession inner(second.stores, second.channel, 7);
      EXPECT_EQ(&inner.Stores(), &second.stores);
      EXPECT_EQ(&inner.Channel(), &second.channel);
      EXPECT_EQ(inner.UserId(), 7);
      ExpectInstalled(second, 7, "<B/>");
    }
    ExpectInstalled(first, 5, "<C/>");
  }
  // With both sessions ended there is none to fall back to: store accessors raise EStoreError,
  // SysDM and ExecXML raise EServerError.
  EXPECT_THROW(ClientParams(), EStoreError);
  EXPECT_THROW(UpdaterParams(), EStoreError);
  EXPECT_THROW(Pelk2ClientParams(), EStoreError);
  EXPECT_THROW(SysDM(), EServerError);
  EXPECT_THROW(ExecXML(QStringLiteral("<D/>")), EServerError);
}

}  // namespace
