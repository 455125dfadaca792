#include "host/server/ServerPolicies.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "host/server/ServerChannel.h"
#include "tests/support/Environment.h"
#include "tests/support/RecordingChannel.h"

namespace {

const QString kLockAnswer = QStringLiteral(
    "<RESULT><POLICY NAME=\"Exchange.Folder\" LOCKED=\"1\" REASON=\"Так решил отдел\" SOURCE=\"сервер\" "
    "HAS_VALUE=\"1\">/srv/zor/</POLICY></RESULT>");

// The host lays the server's rules into its stores once the server is open; a dialog of that
// session takes them from there, and only a dialog whose host did not lay them asks the server.
TEST(ServerPolicies, ASessionAsksTheServerOnceAndStoresWithoutTheRulesStillAsk) {
  const QTemporaryDir noFiles;  // none of this machine's policy files
  const ScopedEnvironment folders("XDG_CONFIG_DIRS", QFile::encodeName(noFiles.path()));
  RecordingChannel channel;
  ServerChannelScope scope(channel);
  TClientStores stores;
  const ClientStoresScope installed(stores);

  channel.QueueAnswer(kLockAnswer);
  const TSitePolicies asked = SessionPolicies();
  EXPECT_EQ(channel.Requests().size(), 1);
  EXPECT_TRUE(asked.For(QStringLiteral("exchange.folder")).locked);

  channel.ClearRequests();
  channel.QueueAnswer(kLockAnswer);
  LayServerPolicies(stores);
  ASSERT_EQ(channel.Requests().size(), 1);
  channel.SetDefaultAnswer(QStringLiteral("<RESULT/>"));  // a second request would lift the lock
  const TSitePolicies laid = SessionPolicies();
  EXPECT_EQ(channel.Requests().size(), 1);
  EXPECT_EQ(laid.Records(), asked.Records());
  const TPolicyRule rule = laid.For(QStringLiteral("Exchange.Folder"));
  EXPECT_TRUE(rule.locked);
  EXPECT_EQ(rule.value, QStringLiteral("/srv/zor/"));
  EXPECT_EQ(rule.reason, QStringLiteral("Так решил отдел"));
}

}  // namespace
