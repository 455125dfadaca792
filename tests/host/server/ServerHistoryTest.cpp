// Every value a save changes is recorded in the save's own transaction, on every kind of server:
// exactly the changed keys with before and after, nothing for a save that failed or was refused,
// the oldest dropped beyond what the site keeps, and each user reads only his own.
#include <gtest/gtest.h>

#include "host/server/ServerHistory.h"
#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"
#include "tests/host/server/ExchangeDocuments.h"
#include "tests/host/server/ServerSites.h"

namespace {

// Describes one save beyond its user properties. An empty saveId means the request carries no such
// attribute at all, and the defaults give a save from ws-01 without client parameters.
struct Origin {
  QString workstation = QStringLiteral("ws-01");
  QString saveId;
  std::vector<ClientParamChange> clientParams;
};

// Builds one save request and sends it: an element per user property, then one per client
// parameter. An error raised by ExecXML passes through to the caller, which the refusal tests
// depend on.
void SaveFrom(IServerChannel& server, std::int64_t userId, const std::vector<UserProperty>& properties,
              const Origin& origin = {}) {
  XmlDocument doc = NewRequest(ServerProtocol::kSysParam, ServerProtocol::kSave);
  XmlElement root = doc.DocumentElement();
  root.SetAttribute(ServerProtocol::kWorkstation, origin.workstation);
  if (!origin.saveId.isEmpty()) root.SetAttribute(ServerProtocol::kSaveId, origin.saveId);
  for (const UserProperty& property : properties) {
    XmlElement item = root.AppendElement(ServerProtocol::kSysParam);
    item.SetAttribute(ServerProtocol::kName, property.name);
    // The id goes into each element and is not checked here against the user the channel was
    // opened for, so callers pass both and keep them equal.
    item.SetAttribute(ServerProtocol::kSysUserId, QString::number(userId));
    item.SetAttribute(ServerProtocol::kChanged, property.changed ? QStringLiteral("1") : QStringLiteral("0"));
    PutTextCDATA(item, ServerProtocol::kParamValue, QString::fromUtf8(property.value));
    // No loaded value leaves the element out, which is not the same as sending an empty one: it
    // stands for a key that had no value when it was loaded.
    if (property.loadedValue)
      PutTextCDATA(item, ServerProtocol::kLoadedValue, QString::fromUtf8(*property.loadedValue));
  }
  // Client parameters carry no user id and no changed flag, only the value before and after.
  for (const ClientParamChange& change : origin.clientParams) {
    XmlElement item = root.AppendElement(ServerProtocol::kClientParam);
    item.SetAttribute(ServerProtocol::kName, change.name);
    PutTextCDATA(item, ServerProtocol::kParamValue, QString::fromUtf8(change.after));
    if (change.before) PutTextCDATA(item, ServerProtocol::kLoadedValue, QString::fromUtf8(*change.before));
  }
  server.ExecXML(doc.XML());
}

// The value bytes go through as they are and the property is flagged as changed. Leaving out the
// loaded value makes it a key the sender did not have before.
UserProperty Changed(const char* name, const char* value, std::optional<QByteArray> loaded = std::nullopt) {
  return {QString::fromLatin1(name), QByteArray(value), std::move(loaded), true};
}

// name: before -> after, newest first; "-" where there was no value.
QStringList Changes(const std::vector<HistoryRecord>& records) {
  QStringList changes;
  for (const HistoryRecord& r : records) {
    // The arguments are filled in together in one pass, so a value that itself holds "%1" is not
    // expanded again. A stored empty value shows as nothing between the marks, apart from the "-"
    // of an absent one.
    changes << QStringLiteral("%1%2: %3 -> %4")
                   .arg(r.clientParam ? QStringLiteral("client ") : QString(), r.name,
                        r.before ? QString::fromUtf8(*r.before) : QStringLiteral("-"),
                        r.after ? QString::fromUtf8(*r.after) : QStringLiteral("-"));
  }
  return changes;
}

// Runs each test once per server kind, with a new site and a channel for user 7. The channel is
// made from the site, so it is declared after it and destroyed before it.
class ServerHistory : public testing::TestWithParam<ServerKind> {
protected:
  std::unique_ptr<TestServerSite> site = GetParam().make();
  std::unique_ptr<IServerChannel> server = site->Open(7);
};

TEST_P(ServerHistory, TwoOKsRecordExactlyTheChangedKeysWithBeforeAndAfter) {
  SaveFrom(*server, 7, {Changed("Exchange.Folder", "C:\\In"), Changed("DocLog", "1")}, {.workstation = "ws-01"});
  // The second OK sends every key back; only two of them change, one of them a key it adds.
  SaveFrom(*server, 7,
           {{QStringLiteral("Exchange.Folder"), QByteArray("C:\\In"), QByteArray("C:\\In"), false},
            Changed("DocLog", "0", QByteArray("1")),
            Changed("DocLog.Batch", "1"),
            Changed("exchange.folder", "D:\\Treasury", QByteArray("C:\\In"))},
           {.workstation = "ws-02", .saveId = "0123456789abcdef0123456789abcdef"});
  // Two records come from the first save and three from the second. "exchange.folder" must find
  // the stored "Exchange.Folder" despite its case, and the record keeps the stored spelling.
  const std::vector<HistoryRecord> records = AskHistory(*server);
  EXPECT_EQ(Changes(records), (QStringList{"Exchange.Folder: C:\\In -> D:\\Treasury", "DocLog.Batch: - -> 1",
                                           "DocLog: 1 -> 0", "DocLog: - -> 1", "Exchange.Folder: - -> C:\\In"}));
  ASSERT_EQ(records.size(), 5u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    // Records come newest first, so indexes 0 to 2 belong to the second save and 3 and 4 to the
    // first.
    const bool second = i < 3;
    EXPECT_EQ(records[i].workstation, second ? QStringLiteral("ws-02") : QStringLiteral("ws-01"));
    EXPECT_EQ(records[i].how, HistoryHow::kDialog);
    EXPECT_EQ(records[i].saveId, second ? QStringLiteral("0123456789abcdef0123456789abcdef") : QString());
    EXPECT_TRUE(records[i].applied);
    // The fixed width also makes the comparison of times as text below a comparison in time.
    EXPECT_EQ(records[i].at.size(), 24) << records[i].at.toStdString();  // 2027-01-03T14:26:25.123Z
    // Ids must fall strictly, while times may tie between neighbouring records, hence GT here and
    // GE for the time.
    if (i > 0) EXPECT_GT(records[i - 1].id, records[i].id);
    if (i > 0) EXPECT_GE(records[i - 1].at, records[i].at);
  }
  // Nothing changed, nothing recorded.
  SaveFrom(*server, 7, {Changed("DocLog", "0")});
  // The key was flagged as changed but already held "0", so the stored value decides, not the
  // flag.
  EXPECT_EQ(AskHistory(*server).size(), 5u);
}

TEST_P(ServerHistory, ClientParametersAreRecordedForTheWorkstationAndMarkedWhenNotApplied) {
  // The same id is what later finds the records of this save again.
  const QString saveId = QStringLiteral("00000000000000000000000000000abc");
  SaveFrom(*server, 7, {Changed("DocLog", "1")},
           {.workstation = "ws-07",
            .saveId = saveId,
            .clientParams = {{"ClientParams/ExchangeFolder", QByteArray("C:\\Old"), QByteArray("C:\\New")},
                             {"ClientParams/Unchanged", QByteArray("same"), QByteArray("same")},
                             {"ClientParams/Added", std::nullopt, QByteArray("1")}}});
  // Of three client parameters the one with equal values leaves no record. The client records
  // stand above DocLog, so they were recorded after the properties of the same save.
  EXPECT_EQ(Changes(AskHistory(*server)),
            (QStringList{"client ClientParams/Added: - -> 1", "client ClientParams/ExchangeFolder: C:\\Old -> C:\\New",
                         "DocLog: - -> 1"}));
  // Another user cannot mark this user's records.
  EXPECT_EQ(MarkSaveNotApplied(*site->Open(8), saveId), 0);
  // The result counts the marked records: the two client ones, and not DocLog, although it shares
  // the save id.
  EXPECT_EQ(MarkSaveNotApplied(*server, saveId), 2);
  for (const HistoryRecord& record : AskHistory(*server)) {
    EXPECT_EQ(record.applied, !record.clientParam) << record.name.toStdString();
    EXPECT_EQ(record.workstation, QStringLiteral("ws-07"));
  }
}

TEST_P(ServerHistory, AFailedOrRefusedSaveRecordsNothing) {
  SaveFrom(*server, 7, {Changed("Kept", "1")});
  // The save must throw and the history must still hold just the first record. Reading it through
  // the same channel also shows that the channel goes on working after a failed save.
  const auto expectRefused = [&](const std::function<void()>& save) {
    EXPECT_THROW(save(), EServerError);
    EXPECT_EQ(Changes(AskHistory(*server)), QStringList{"Kept: - -> 1"});
  };
  // Sent along with saves that fail, so that a client record written apart from the save's
  // transaction would show up.
  const std::vector<ClientParamChange> client{{"ClientParams/X", QByteArray("a"), QByteArray("b")}};
  // Refused as a whole before anything is written: one element for another user.
  expectRefused([&] {
    XmlDocument doc = NewRequest(ServerProtocol::kSysParam, ServerProtocol::kSave);
    XmlElement item = doc.DocumentElement().AppendElement(ServerProtocol::kSysParam);
    item.SetAttribute(ServerProtocol::kName, QStringLiteral("Kept"));
    item.SetAttribute(ServerProtocol::kSysUserId, QStringLiteral("8"));
    PutTextCDATA(item, ServerProtocol::kParamValue, QStringLiteral("2"));
    server->ExecXML(doc.XML());
  });
  // Failed part way: the key that would be one too many comes after changed ones.
  expectRefused([&] {
    // "Kept" is already stored, so with a limit of N the N new names K0 to K(N-1) would make N + 1
    // keys, and only the last one goes over.
    std::vector<UserProperty> many{Changed("Kept", "2")};
    for (int i = 0; i < kMaxUserPropertiesPerUser; ++i) many.push_back(Changed("", "v"));
    // The offset of one leaves "Kept" at the front, so a real change precedes the failure.
    for (int i = 0; i < kMaxUserPropertiesPerUser; ++i) many[i + 1].name = QStringLiteral("K%1").arg(i);
    SaveFrom(*server, 7, many, {.clientParams = client});
  });
  // Refused whole by the user's access mode, read in the save's own transaction.
  site->SetAccessMode(7, QStringLiteral("USERPROP"), 1);
  expectRefused([&] { SaveFrom(*server, 7, {Changed("Kept", "3")}, {.clientParams = client}); });
}

TEST_P(ServerHistory, TheRetentionDropsTheOldestRecords) {
  site->SetHistoryRetention({.keepDays = 365, .keepRecords = 3});
  // Five saves make five records, and with three kept "- -> 1" and "1 -> 2" are dropped.
  for (const char* value : {"1", "2", "3", "4", "5"}) SaveFrom(*server, 7, {Changed("Key", value)});
  SaveFrom(*site->Open(8), 8, {Changed("Other", "x")});
  EXPECT_EQ(Changes(AskHistory(*server)), (QStringList{"Key: 4 -> 5", "Key: 3 -> 4", "Key: 2 -> 3"}));
  // Older than the site keeps: gone with the next save, which is kept.
  site->SetHistoryRetention({.keepDays = 30, .keepRecords = 10});
  // 31 is one more than the 30 days kept. The drop is expected with the save that follows, whose
  // "before" is still 5 because values are stored apart from their history.
  site->AgeHistory(7, 31);
  SaveFrom(*server, 7, {Changed("Key", "6")});
  EXPECT_EQ(Changes(AskHistory(*server)), QStringList{"Key: 5 -> 6"});
  // Another user's records are his: neither counted nor dropped with this user's.
  EXPECT_EQ(Changes(AskHistory(*site->Open(8))), QStringList{"Other: - -> x"});
  // A site that keeps nothing records nothing, and still saves.
  site->SetHistoryRetention({.keepDays = 30, .keepRecords = 0});
  SaveFrom(*server, 7, {Changed("Key", "7")});
  // The one record is the earlier "5 -> 6": a retention of zero adds nothing for 7 and here leaves
  // what was there.
  EXPECT_EQ(AskHistory(*server).size(), 1u);
  EXPECT_EQ(Load(*server, {QStringLiteral("Key")}), (Values{{QStringLiteral("Key"), QStringLiteral("7")}}));
}

TEST_P(ServerHistory, TheRequestSaysOnlyWhatItMaySay) {
  // Written as raw text because the helpers would not build such requests: an extra attribute, a
  // malformed save id, a child in a history request, and a mark without a save id.
  const char* refused[] = {
      R"(<REFERENCE ref_name="SYSPARAM" action="save" HOW="administrator"/>)",
      R"(<REFERENCE ref_name="SYSPARAM" action="save" SAVE_ID="'; DROP TABLE x; --"/>)",
      R"(<REFERENCE ref_name="SYSPARAM" action="history"><SYSPARAM NAME="x"/></REFERENCE>)",
      R"(<REFERENCE ref_name="SYSPARAM" action="notapplied"/>)",
  };
  for (const char* request : refused) {
    SCOPED_TRACE(request);
    EXPECT_THROW(server->ExecXML(QString::fromUtf8(request)), EServerError);
  }
  EXPECT_TRUE(AskHistory(*server).empty());
}

// The lambda puts the kind's name into the test name, so it must consist of characters GoogleTest
// accepts there.
INSTANTIATE_TEST_SUITE_P(BothServers, ServerHistory, testing::ValuesIn(ServerKinds()),
                         [](const testing::TestParamInfo<ServerKind>& info) { return info.param.name; });

}  // namespace
