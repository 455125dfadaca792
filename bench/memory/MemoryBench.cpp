// Peak memory of one whole session with large data: the host's session opens on a data folder, the
// dialog opens, the user changes one client parameter and presses OK (client.ini merged and
// replaced, every server value saved). Each case runs in a process of its own, so that its maximum
// resident set is its own; the table compares every case with the small one.
//   bench_userprop_memory            runs every case and prints the table
//   bench_userprop_memory CASE DIR   one measured session on a prepared folder (for the table)
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

#include "app/DataFolder.h"
#include "app/HostSession.h"
#include "app/ModuleRegistration.h"
#include "dialog/UserProp_Form.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/ui/ClientObject.h"
#include "host/ui/StdForms.h"
#include "platform/com/ComError.h"
#include "platform/com/RegistryStorage.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Components.h"

namespace {

constexpr qint64 kMiB = 1024 * 1024;

struct Case {
  const char* name;
  qint64 clientIniBytes;  // 0: a small client.ini
  int serverValues;       // values of about 1 MiB on the server, in the exchange page's folder keys
  bool exchangeOnly;      // the dialog's exchange with the server alone: pages that keep the values
                          // without showing them, so that no edit lays out a megabyte of text
};

const Case kCases[] = {
    {"small", 0, 0, false},
    {"client.ini 1 MiB", 1 * kMiB, 0, false},
    {"client.ini 8 MiB", 8 * kMiB, 0, false},
    {"client.ini 16 MiB", 16 * kMiB, 0, false},
    {"10 server values of 1 MiB", 0, 10, false},
    {"exchange alone, small", 0, 0, true},
    {"exchange alone, 10 x 1 MiB", 0, 10, true},
};

// The exchange page's folder keys; the page adds a trailing backslash, which each value has already,
// so that what it saves stays within the server's limit.
const char* const kFolderKeys[] = {
    "Exchange.ExportStatementsFolder",     "Exchange.ExportDirectionsFolder",
    "Exchange.ExportUFKReportsFolder",     "Exchange.ExportZORFolder",
    "Exchange.ExportAuBuRequestFolder",    "Exchange.ExportCONTRACTFolder",
    "Exchange.ExportAuBuStatementsFolder", "Exchange.ExportPaymentInfoFolder",
    "Exchange.UnspentFundsDecodeFolder",   "Exchange.ExportMoneyTransferOrderFolder",
};

// Another program's section of short lines, as a client.ini that grew large would hold: the cost
// per line counts as much as the cost per byte.
QByteArray ClientIni(qint64 bytes) {
  QByteArray text = "[ClientParams]\nDocumentLog=true\n";
  if (bytes == 0) return text;
  text += "[OtherProgram]\n";
  text.reserve(bytes + 128);
  for (int i = 0; text.size() < bytes - 100; ++i)
    text += "Key" + QByteArray::number(i).rightJustified(7, '0') + "=значение другой программы " +
            QByteArray::number(i) + ", C:\\Data\\Folder\\" + QByteArray::number(i) + "\n";
  return text;
}

void Prepare(const Case& c, const QString& folder) {
  QFile ini(folder + QStringLiteral("/client.ini"));
  ini.open(QIODevice::WriteOnly);
  ini.write(ClientIni(c.clientIniBytes));
  ini.close();
  { EmbeddedServer schema(folder, 1); }
  sqlite3* db = nullptr;
  sqlite3_open(QFile::encodeName(folder + QStringLiteral("/server.db")).constData(), &db);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO SYSPARAM VALUES (1, ?1, ?2)", -1, &insert, nullptr);
  const QByteArray value = QByteArray(kMiB - 16, 'x') + "\\";
  for (int i = 0; i < c.serverValues; ++i) {
    sqlite3_bind_text(insert, 1, kFolderKeys[i], -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// A page of one folder key that keeps what it was given and saves it back.
class TKeepingPage : public TStdUserPropFrame {
public:
  using TStdUserPropFrame::TStdUserPropFrame;
  QString key, value;
  void LoadProps() override {}
  void SaveProps() override {}
  void GetUserPropNames(TStrings& names) override { names.Add(key); }
  void GetUserProps(TStringValueList& values) override { values.SetValue(key, value); }
  void SetUserProps(const TStringValueList& values) override { value = values.Value(key); }
};

class TKeepingDialog : public Tfrm_UserProp {
public:
  using Tfrm_UserProp::Tfrm_UserProp;
  void CreatePages() override {
    for (const char* key : kFolderKeys) {
      auto* page = CreatePage<TKeepingPage>();
      page->SetName(QStringLiteral("Page%1").arg(PageCount()));
      page->key = QString::fromLatin1(key);
      AddPage(page, page->key);
    }
  }
};

// The process's own peak resident set (VmHWM), in KiB. Not getrusage's maximum: that one survives
// exec, so a session started from this program would count the resident set this program had
// when it forked, which grows from case to case.
long long PeakResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  }
  return -1;
}

// The exchange alone: the load of the values as the dialog opens, the save of them on OK.
int Exchange(const QString& folderPath) {
  const DataFolder folder(folderPath);
  HostSession session(folder, SessionServer::Embedded(1));
  TOwned<TKeepingDialog> dialog(TStdCustomForm::Create<TKeepingDialog>(nullptr));
  dialog->LoadUserPropsFromServer();
  dialog->SaveUserPropsToServer();
  std::printf("%lld\n", PeakResidentKiB());
  return 0;
}

using client_pages::FindBelow;

// One session as a user has it: open, untick the document log, OK, through the host's session, so
// that the OK stores client.ini as well as the server's values.
int Session(const QString& folderPath) {
  const DataFolder folder(folderPath);
  HostSession session(folder, SessionServer::Embedded(1));
  EnsureModuleRegistered();
  TComPtr<IClientObject> object = CreateSettingsObject();
  TStdCustomForm* form = dynamic_cast<TClientObject*>(object.Get())->Form();
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!form->Showing()) return;
    timer.stop();
    FindBelow<TCheckBox>(form, "chk_DocumentLog")->SetChecked(false);
    QTest::keyClick(form->Widget(), Qt::Key_F9);
    if (form->Showing()) {
      std::fprintf(stderr, "the save failed\n");
      form->Close();
    }
  });
  timer.start();
  // The host's own way to the dialog, whose OK stores client.ini as a user's does.
  session.ShowDialog(*object.Get());
  QFile ini(folderPath + QStringLiteral("/client.ini"));
  if (!ini.open(QIODevice::ReadOnly) || !ini.readLine().startsWith("[ClientParams]") ||
      !ini.readAll().contains("DocumentLog=false")) {
    std::fprintf(stderr, "the OK did not store client.ini\n");
    return 1;
  }
  std::printf("%lld\n", PeakResidentKiB());
  return 0;
}

double MiB(double kib) { return kib / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
      const QString folder = QString::fromLocal8Bit(argv[2]);
      return QByteArray(argv[1]).startsWith("exchange") ? Exchange(folder) : Session(folder);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  QCoreApplication application(argc, argv);
  QTemporaryDir work;
  qputenv(kRegistryEnvironmentVariable, QFile::encodeName(work.filePath(QStringLiteral("registry.reg"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
  std::printf("%-28s %12s %12s %14s %10s\n", "case", "data MiB", "peak MiB", "above small", "x data");
  double small = 0;
  for (const Case& c : kCases) {
    // The median of three runs: the resident set moves a little from run to run.
    std::vector<double> peaks;
    for (int run = 0; run < 3; ++run) {
      QTemporaryDir folder;
      Prepare(c, folder.path());
      QProcess child;
      child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(c.name), folder.path()});
      child.waitForFinished(300000);
      if (child.exitCode() != 0) {
        std::fprintf(stderr, "%s: the session failed\n", c.name);
        return 1;
      }
      peaks.push_back(child.readAllStandardOutput().trimmed().toDouble());
    }
    std::sort(peaks.begin(), peaks.end());
    const double peak = peaks[1];
    // Each kind of session against its own small case.
    if (c.clientIniBytes == 0 && c.serverValues == 0) small = peak;
    const double data = static_cast<double>(c.clientIniBytes + c.serverValues * kMiB) / kMiB;
    const double above = MiB(peak - small);
    if (data > 0)
      std::printf("%-28s %12.1f %12.1f %14.1f %10.2f\n", c.name, data, MiB(peak), above, above / data);
    else
      std::printf("%-28s %12s %12.1f %14s %10s\n", c.name, "-", MiB(peak), "-", "-");
  }
  return 0;
}
