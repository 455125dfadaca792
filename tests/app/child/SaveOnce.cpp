// One OK of the host's dialog in a process of its own, for the tests that kill it at a step of the
// save (USERPROP_TEST_FAULT, platform/sysutils/FaultPoint.h) and look at what the next opening does.
//   userprop_save_once DATA_DIR [CONNINFO]
// Unticks the document log (client.ini) and the deleted documents (the server), presses F9 and,
// when the dialog stays open, prints the message (after "message: ") and presses Esc. Exit 0 when the OK closed the
// dialog, 3 when it stayed open, 1 when the session could not open.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/DataFolder.h"
#include "app/HostSession.h"
#include "app/ModuleRegistration.h"
#include "host/ui/ClientObject.h"
#include "host/ui/StdForms.h"
#include "platform/com/ComHost.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Components.h"
#include "tests/support/PageHarness.h"

namespace {

bool Untick(TStdCustomForm& form, int page, const char* box) {
  auto* tree = client_pages::FindBelow<TTreeView>(&form, "TreeView");
  auto* check = client_pages::FindBelow<TCheckBox>(&form, box);
  if (!tree || !check) return false;
  tree->SetSelected(tree->Items().Item(page));
  if (!check->Checked()) return false;
  client_pages::ClickIndicator(*check);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc < 2) return 2;
  int errors = 0;
  SetApplicationExceptionHandler([&errors](const std::exception& e) {
    ++errors;
    std::fprintf(stderr, "message: %s\n", e.what());
  });
  try {
    const DataFolder folder(QString::fromLocal8Bit(argv[1]));
    folder.UseRegistry();
    HostSession session(folder,
                        argc > 2 ? SessionServer::Shared(QString::fromLocal8Bit(argv[2])) : SessionServer::Embedded(1));
    EnsureModuleRegistered();
    TComPtr<IClientObject> object = CreateSettingsObject();
    TStdCustomForm* form = dynamic_cast<TClientObject*>(object.Get())->Form();
    int step = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!form->Showing() || step < 0) return;
      const int now = step;
      step = -1;
      if (now == 0) {
        if (!Untick(*form, 1, "chk_DocumentLog") || !Untick(*form, 2, "chkShowDeletedDocuments")) {
          std::fputs("the dialog does not show the expected values\n", stderr);
          std::_Exit(4);
        }
        QTest::keyClick(form->Widget(), Qt::Key_F9);
        step = 1;
      } else {
        QTest::keyClick(form->Widget(), Qt::Key_Escape);
        step = 2;
      }
    });
    timer.start();
    session.ShowDialog(*object.Get());
    return step == 2 || errors > 0 ? 3 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
