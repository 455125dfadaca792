// The dialog's load and save of user properties for P pages of K keys each, against the embedded
// server and against the shared PostgreSQL server on a local socket (a throw-away cluster started
// for the run). The distribution hands page i the values of pages 1..i, so a load's work grows with
// pages x results; the figure to watch is the time per page as P grows.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "app/HostSession.h"
#include "dialog/UserProp_Form.h"
#include "host/server/postgres/PostgresConnection.h"
#include "host/server/postgres/PostgresSchema.h"
#include "tests/support/PostgresCluster.h"

namespace {

int gPages = 0, gKeys = 0;

class TBenchPage : public TStdUserPropFrame {
public:
  using TStdUserPropFrame::TStdUserPropFrame;
  int index = 0;
  void LoadProps() override {}
  void SaveProps() override {}
  void GetUserPropNames(TStrings& names) override {
    for (int k = 0; k < gKeys; ++k) names.Add(Key(k));
  }
  void GetUserProps(TStringValueList& values) override {
    for (int k = 0; k < gKeys; ++k) values.SetValue(Key(k), QStringLiteral("value %1").arg(k));
  }
  void SetUserProps(const TStringValueList& values) override { benchmark::DoNotOptimize(values.Count()); }

private:
  QString Key(int k) const { return QStringLiteral("Bench.Page%1.Key%2").arg(index).arg(k); }
};

class TBenchDialog : public Tfrm_UserProp {
public:
  using Tfrm_UserProp::Tfrm_UserProp;
  void CreatePages() override {
    for (int p = 0; p < gPages; ++p) {
      auto* page = CreatePage<TBenchPage>();
      page->SetName(QStringLiteral("Page%1").arg(p));
      page->index = p;
      AddPage(page, page->Name());
    }
  }
};

enum Server { kEmbedded, kPostgres };

// A database of the process's cluster with the schema and the benchmark's login as user 1.
QString PostgresSite() {
  PostgresCluster& cluster = PostgresCluster::Shared();
  const QString database = cluster.CreateDatabase();
  PostgresConnection owner(cluster.Conninfo(database, database));
  InstallPostgresSchema(owner);
  cluster.EnsureUserLogin(QStringLiteral("bench"));
  owner.Exec("INSERT INTO SYSUSER VALUES (1, 'bench')");
  return cluster.Conninfo(database, QStringLiteral("bench"));
}

// One data folder, session and dialog per (P, K, server), filled by one save.
struct Setup {
  QTemporaryDir folder;
  DataFolder data{folder.path()};
  HostSession session;
  TOwned<TBenchDialog> dialog;
  Setup(benchmark::State& state)
      : session(data,
                state.range(2) == kPostgres ? SessionServer::Shared(PostgresSite()) : SessionServer::Embedded(1)) {
    gPages = static_cast<int>(state.range(0));
    gKeys = static_cast<int>(state.range(1));
    state.SetLabel(state.range(2) == kPostgres ? "postgres" : "embedded");
    dialog.reset(TStdCustomForm::Create<TBenchDialog>(nullptr));
    dialog->SaveUserPropsToServer();
  }
};

void Load(benchmark::State& state) {
  Setup setup(state);
  for (auto _ : state) setup.dialog->LoadUserPropsFromServer();
  state.counters["per_page"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Save(benchmark::State& state) {
  Setup setup(state);
  for (auto _ : state) setup.dialog->SaveUserPropsToServer();
  state.counters["per_page"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int server : {kEmbedded, kPostgres})
    for (int pages : {10, 100, 1000})
      for (int keys : {1, 10}) b->Args({pages, keys, server});
  // Wall time: a server's work is done in its own process, which the CPU time of this one misses.
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(Load)->Apply(Sizes);
BENCHMARK(Save)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
