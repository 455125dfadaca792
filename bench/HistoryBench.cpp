// What the history costs a save: an OK of 33 properties, every one changed, with the user's history
// already at the site's 10,000 records (so that every save also drops the oldest) against the same
// save with a site that keeps no history. On the embedded server and on the shared server over a
// local socket (a throw-away cluster).
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <memory>

#include "host/server/ServerProtocol.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "host/server/postgres/PostgresServer.h"
#include "tests/support/PostgresCluster.h"

namespace {

constexpr int kKeys = 33;

QByteArray SaveRequest(std::int64_t round) {
  using namespace ServerProtocol;
  XmlDocument doc = NewRequest(kSysParam, kSave);
  XmlElement root = doc.DocumentElement();
  root.SetAttribute(kWorkstation, QStringLiteral("bench-ws"));
  // As every OK names itself.
  root.SetAttribute(kSaveId, QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()));
  for (int key = 0; key < kKeys; ++key) {
    XmlElement item = root.AppendElement(kSysParam);
    item.SetAttribute(kName, QStringLiteral("Exchange.Folder%1").arg(key));
    item.SetAttribute(kSysUserId, QStringLiteral("1"));
    PutTextCDATA(item, kParamValue, QStringLiteral("C:\\Exchange\\Round%1\\Folder%2").arg(round).arg(key));
  }
  return doc.XML().toUtf8();
}

enum Server { kEmbedded, kPostgres };

// The measured step alone, so that a profiler can count it apart from the filling:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedSave*'
[[gnu::noinline]] void TimedSave(IServerChannel& server, QByteArray request) { server.ExecXMLUtf8(std::move(request)); }

void Save(benchmark::State& state) {
  const bool keeps = state.range(1) != 0;
  QTemporaryDir folder;
  std::unique_ptr<IServerChannel> server;
  if (state.range(0) == kEmbedded) {
    auto embedded = std::make_unique<EmbeddedServer>(folder.path(), 1);
    embedded->SetHistoryRetention({.keepDays = 365, .keepRecords = keeps ? 10000 : 0});
    server = std::move(embedded);
  } else {
    PostgresCluster& cluster = PostgresCluster::Shared();
    const QString database = cluster.CreateDatabase();
    PostgresConnection owner(cluster.Conninfo(database, database));
    InstallPostgresSchema(owner);
    cluster.EnsureUserLogin(QStringLiteral("bench"));
    owner.Exec("INSERT INTO SYSUSER VALUES (1, 'bench')");
    owner.Exec("INSERT INTO HISTORY_RETENTION VALUES (365, $1::integer)", {keeps ? "10000" : "0"});
    server = std::make_unique<PostgresServer>(cluster.Conninfo(database, QStringLiteral("bench")));
  }
  state.SetLabel((state.range(0) == kEmbedded ? "embedded" : "postgres") +
                 std::string(keeps ? ", history at 10,000" : ", no history"));
  std::int64_t round = 0;
  // Filled to the retention before the clock starts.
  for (; round < 10000 / kKeys + 2; ++round) server->ExecXMLUtf8(SaveRequest(round));
  for (auto _ : state) {
    state.PauseTiming();
    QByteArray request = SaveRequest(++round);
    state.ResumeTiming();
    TimedSave(*server, std::move(request));
  }
}

BENCHMARK(Save)->ArgsProduct({{kEmbedded, kPostgres}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
