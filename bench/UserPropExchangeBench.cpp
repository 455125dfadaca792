// The dialog's load and save of user properties against the embedded server, for P pages of K
// keys each. The distribution hands page i the values of pages 1..i, so a load's work grows with
// pages x results; the figure to watch is the time per page as P grows.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "dialog/UserProp_Form.h"
#include "host/server/EmbeddedServer.h"
#include "host/server/ServerChannel.h"
#include "host/server/SysDM.h"
#include "host/stores/ClientStores.h"
#include "host/ui/HostClasses.h"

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

// One data folder, server, stores and dialog per (P, K), filled by one save.
struct Setup {
  QTemporaryDir folder;
  TClientStores stores;
  ClientStoresScope storesScope{stores};
  EmbeddedServer server{folder.path(), 1};
  ServerChannelScope channelScope{server};
  TSysDM sysDM{1};
  SysDMScope sysDMScope{sysDM};
  TOwned<TBenchDialog> dialog;
  Setup(int pages, int keys) {
    gPages = pages;
    gKeys = keys;
    dialog.reset(TStdCustomForm::Create<TBenchDialog>(nullptr));
    dialog->SaveUserPropsToServer();
  }
};

void Load(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) setup.dialog->LoadUserPropsFromServer();
  state.counters["per_page"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Save(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) setup.dialog->SaveUserPropsToServer();
  state.counters["per_page"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int pages : {10, 100, 1000})
    for (int keys : {1, 10}) b->Args({pages, keys});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(Load)->Apply(Sizes);
BENCHMARK(Save)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  RegisterHostControlClasses();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
