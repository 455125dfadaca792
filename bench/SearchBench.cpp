// One key press in the search field of the extended dialog, as a user types: the query grows by a
// letter, the tree is filtered, the counts and the marks are set and the window is painted. The
// queries cover what the search does: word forms, keywords, typos, two words, nothing found.
// The figure to watch is the time per key press (`per_key`), which should stay within a frame
// (16 ms).
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/HostSession.h"
#include "dialog/Pelk2UserProp_Form.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const char* const kQueries[] = {"папки",      "отчётов",    "директория экспорта", "password",
                                "сертефикат", "журнал лог", "абракадабра",         "обновление"};

void TypeQueries(benchmark::State& state) {
  QTemporaryDir folder;
  DataFolder data(folder.path());
  HostSession session(data, SessionServer::Embedded(1));
  TOwned<Tfrm_Pelk2UserProp> dialog(TStdCustomForm::Create<Tfrm_Pelk2UserProp>(nullptr));
  dialog->Show();
  QApplication::processEvents();
  TEdit& field = *dialog->SearchField();
  std::int64_t keys = 0;
  for (auto _ : state) {
    for (const char* query : kQueries) {
      const QString text = QString::fromUtf8(query);
      for (qsizetype length = 1; length <= text.size(); ++length) {
        field.SetText(text.left(length));
        QApplication::processEvents();
        ++keys;
      }
      field.SetText(QString());
      QApplication::processEvents();
      ++keys;
    }
  }
  state.counters["per_key"] =
      benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(TypeQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
