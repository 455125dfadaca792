// «Журнал изменений…» opening with the user's history at 10,000 records: the records asked of the
// embedded server, matched to the pages' bindings and captions, and the window shown and painted,
// as the button does it. The figure to watch is the time per opening, which should stay within
// 100 ms.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/HostSession.h"
#include "dialog/ChangeHistoryWindow.h"
#include "dialog/Pelk2UserProp_Form.h"
#include "host/server/ServerChannel.h"
#include "host/server/ServerProtocol.h"
#include "pages/StdUserProp_Frame.h"

namespace {

constexpr int kRecords = 10000;

// Saves of the dialog's own user properties, each value new, until the history holds kRecords.
void FillHistory(Tfrm_UserProp& dialog, IServerChannel& channel) {
  QStringList names;
  for (int i = 0; i < dialog.PageCount(); ++i)
    for (const auto& binding : dialog.Pages(i)->Bindings().All())
      if (binding->Key().IsUserProperty()) names << binding->Key().name;
  using namespace ServerProtocol;
  for (int made = 0, round = 0; made < kRecords; ++round) {
    XmlDocument doc = NewRequest(kSysParam, kSave);
    XmlElement root = doc.DocumentElement();
    root.SetAttribute(kWorkstation, QStringLiteral("bench-ws"));
    for (const QString& name : names) {
      if (made++ == kRecords) break;
      XmlElement item = root.AppendElement(kSysParam);
      item.SetAttribute(kName, name);
      item.SetAttribute(kSysUserId, QStringLiteral("1"));
      PutTextCDATA(item, kParamValue, QStringLiteral("значение %1").arg(round));
    }
    channel.ExecXMLUtf8(doc.XML().toUtf8());
  }
}

void OpenHistory(benchmark::State& state) {
  QTemporaryDir folder;
  DataFolder data(folder.path());
  HostSession session(data, SessionServer::Embedded(1));
  TOwned<Tfrm_Pelk2UserProp> dialog(TStdCustomForm::Create<Tfrm_Pelk2UserProp>(nullptr));
  dialog->Show();
  IServerChannel& channel = *TInstalled<IServerChannel>::Current();
  FillHistory(*dialog, channel);
  QApplication::processEvents();
  std::size_t shown = 0;
  for (auto _ : state) {
    THistoryWindow window(dialog->Widget(), HistoryRows(*dialog, AskHistory(channel)), dialog->SelectedPage(), true);
    window.show();
    QApplication::processEvents();
    shown = window.ShownRows().size();
  }
  state.counters["records"] = static_cast<double>(shown);
}

BENCHMARK(OpenHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
