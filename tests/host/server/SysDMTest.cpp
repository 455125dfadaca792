/*
 * Tests TSysDM against a recording channel instead of a real server. A test installs the channel
 * for its scope and queues an answer before each call that asks for one, then checks the result or
 * the request that was sent. Refresh counting and the global instance need no channel.
 */
#include "host/server/SysDM.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingChannel.h"
#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"

namespace {

TEST(SysDM, AsksTheServerForTheAccessMode) {
  RecordingChannel channel;
  ServerChannelScope scope(channel);
  channel.QueueAnswer(QStringLiteral("<RESULT ref_name=\"USERPROP\" action=\"access\" ACCESS_MODE=\"2\"/>"));
  const TSysDM sysDM(42);
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 2);
  ASSERT_EQ(channel.Requests().size(), 1);
  // ParseResult is used here to read the request, so the check doesn't depend on attribute order
  // or spacing.
  const XmlElement request = ParseResult(channel.Requests()[0]).DocumentElement();
  EXPECT_EQ(request.TagName(), QStringLiteral("REFERENCE"));
  EXPECT_EQ(GetStrAttr(request, QStringLiteral("ref_name")), QStringLiteral("USERPROP"));
  EXPECT_EQ(GetStrAttr(request, QStringLiteral("action")), QStringLiteral("access"));
}

TEST(SysDM, AnAnswerWithoutAModeRaises) {
  RecordingChannel channel;
  ServerChannelScope scope(channel);
  const TSysDM sysDM(1);
  // The mode is in turn absent, empty, not a number, one above 255 and one below 0.
  for (const char* answer : {"<RESULT/>", "<RESULT ACCESS_MODE=\"\"/>", "<RESULT ACCESS_MODE=\"x\"/>",
                             "<RESULT ACCESS_MODE=\"256\"/>", "<RESULT ACCESS_MODE=\"-1\"/>"}) {
    channel.QueueAnswer(QString::fromUtf8(answer));
    EXPECT_THROW(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), EServerError) << answer;
  }
  // 255 is the highest mode accepted, and the earlier failures leave sysDM usable.
  channel.QueueAnswer(QStringLiteral("<RESULT ACCESS_MODE=\"255\"/>"));
  EXPECT_EQ(sysDM.GetReferenceAccessMode(QStringLiteral("USERPROP")), 255);
}

TEST(SysDM, RefreshIsCountedAndReported) {
  // 2^40 doesn't fit in 32 bits, so an id narrowed on its way would show in the last check.
  TSysDM sysDM(std::int64_t{1} << 40);
  int seen = 0;
  sysDM.SetOnRefreshDataset([&seen] { ++seen; });
  sysDM.RefreshDataset();
  sysDM.RefreshDataset();
  EXPECT_EQ(sysDM.RefreshCount(), 2);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(sysDM.CurrentUserId(), std::int64_t{1} << 40);
}

TEST(SysDM, TheGlobalInstanceIsTheInstalledOne) {
  EXPECT_THROW(SysDM(), EServerError);
  TSysDM sysDM(5);
  {
    SysDMScope scope(sysDM);
    EXPECT_EQ(&SysDM(), &sysDM);
  }
  // Leaving the scope uninstalls the instance although sysDM itself is still alive.
  EXPECT_THROW(SysDM(), EServerError);
}

}  // namespace
