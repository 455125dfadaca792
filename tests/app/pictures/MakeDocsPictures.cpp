// Makes the README's pictures from the current code, the same on every run and machine: the dialog
// as `userprop-host --screenshot` shows a first opening on a fresh data folder (docs/dialog.png),
// and the lookup window of the certificate edit filtered to two records (docs/lookup.png).
//   make_docs_pictures OUTPUT_FOLDER USERPROP_HOST
// Both are drawn on the offscreen platform's 1920×1080 screen at 96 dots per inch with only the
// DejaVu fonts (fonts-dejavu-core) and fixed font rendering, in a temporary home, so that neither
// the user's settings nor the machine's fonts reach them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/DataFolder.h"
#include "app/HostSession.h"
#include "app/Screenshot.h"
#include "dialog/Pelk2UserProp_Form.h"
#include "host/server/embedded/EmbeddedServer.h"
#include "host/ui/ClientTreeView.h"
#include "host/ui/ReferenceEdit.h"
#include "host/ui/ReferenceLookup.h"
#include "platform/vcl/ComCtrls.h"

namespace {

// The fontconfig setup for the whole run, with %1 standing for the cache folder. It names a single
// font folder and includes no system configuration, so no other installed font can be chosen. The
// match rule assigns its values rather than suggesting them, and text is drawn with light hinting
// and no subpixel colour.
const char* const kFontConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>%1</cachedir>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcdnone</const></edit>
  </match>
</fontconfig>
)";

// Being noreturn, it lets callers use what they have just checked without a return of their own:
// LookupPicture dereferences `edit` right after such a check. Failures exit with 1, wrong usage
// with 2.
[[noreturn]] void Fail(const QString& message) {
  std::fprintf(stderr, "make_docs_pictures: %s\n", message.toLocal8Bit().constData());
  std::exit(1);
}

// Everything a picture could take from the machine or the user, set or removed.
void SetUpEnvironment(const QDir& work) {
  QFile fonts(work.filePath(QStringLiteral("fonts.conf")));
  if (!fonts.open(QIODevice::WriteOnly) ||
      fonts.write(QString::fromLatin1(kFontConfig).arg(work.filePath(QStringLiteral("fontcache"))).toUtf8()) < 0)
    Fail(QStringLiteral("не записан %1").arg(fonts.fileName()));
  // Closed before its path is handed on, so that the text is on disk by the time fontconfig reads
  // it.
  fonts.close();
  qputenv("FONTCONFIG_FILE", QFile::encodeName(fonts.fileName()));
  // The variable's name doubles as the folder's name: XDG_DATA_HOME points to XDG_DATA_HOME inside
  // the temporary folder.
  for (const char* home : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    qputenv(home, QFile::encodeName(work.filePath(QString::fromLatin1(home))));
  qputenv("USERPROP_REGISTRY", QFile::encodeName(work.filePath(QStringLiteral("registry.reg"))));
  qputenv("LANG", "C.UTF-8");
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_FONT_DPI",
                               "USERPROP_FORM_SCALE", "QT_STYLE_OVERRIDE", "USERPROP_MODULE"})
    qunsetenv(variable);
}

// The dialog is drawn by a separate process, which inherits the environment prepared above. It
// gets a data folder of its own, so the certificates added for the lookup picture do not exist for
// it.
void DialogPicture(const QString& host, const QDir& work, const QString& file) {
  QProcess process;
  // The host's own error text passes straight to this program's stderr and explains the short
  // message of Fail.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(host, {QStringLiteral("--data-dir"), work.filePath(QStringLiteral("dialog")),
                       QStringLiteral("--screenshot"), file});
  // The wait also fails when the host could not be started or runs longer than 120 seconds. The
  // exit code means something only after a normal exit, so it is tested last.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    Fail(QStringLiteral("%1 --screenshot не удался").arg(host));
}

void LookupPicture(const QDir& work, const QString& file) {
  const DataFolder data(work.filePath(QStringLiteral("lookup")));
  {
    // Lives only in the inner block: the records are stored and this server is gone before the
    // session below starts on the same folder.
    EmbeddedServer server(data.Path(), 1);
    const QString issuer = QStringLiteral("УЦ Федерального казначейства");
    server.AddUserCert(1, {QStringLiteral("4A00F1C3000000000007"), QStringLiteral("Петров Пётр Ильич, специалист"),
                           issuer, QStringLiteral("2026-12-01")});
    // This record and the next share a surname and the first does not, so the typed filter leaves
    // two of three.
    server.AddUserCert(
        1, {QStringLiteral("4A00F1C3000000000012"), QStringLiteral("Иванова Мария Сергеевна, главный бухгалтер"),
            issuer, QStringLiteral("2027-03-31")});
    server.AddUserCert(
        1, {QStringLiteral("4A00F1C3000000000031"), QStringLiteral("Иванова Мария Сергеевна, руководитель"), issuer,
            QStringLiteral("2027-11-15")});
  }
  HostSession session(data, SessionServer::Embedded(1));
  TOwned<Tfrm_Pelk2UserProp> dialog(TStdCustomForm::Create<Tfrm_Pelk2UserProp>(nullptr));
  dialog->Show();
  TTreeNodes& nodes = dialog->PageTree()->Items();
  // The page has to be selected first, because the edit is looked up on the selected page. If no
  // caption matches, another page stays selected and the check below reports the missing edit.
  for (int i = 0; i < nodes.Count(); ++i)
    if (nodes.Item(i)->Text() == QStringLiteral("Обмен с СЭДО")) dialog->PageTree()->SetSelected(nodes.Item(i));
  auto* edit = dynamic_cast<TReferenceEdit*>(dialog->SelectedPage()->FindComponent(QStringLiteral("edtUserCert")));
  if (!edit) Fail(QStringLiteral("на странице «Обмен с СЭДО» нет edtUserCert"));
  edit->SetValue(QStringLiteral("4A00F1C3000000000031"));
  edit->SetFocus();
  bool saved = false;
  // Queued before the key is pressed: F4 opens a modal window, and keyClick does not return until
  // that window closes. The timer fires inside the window's own event loop. If some other window
  // is active, `saved` stays false and the picture fails.
  QTimer::singleShot(0, [&] {
    auto* window = dynamic_cast<TReferenceLookup*>(QApplication::activeModalWidget());
    if (!window) return;
    // Each letter is sent as text with an unknown key code, since QTest's character form of
    // keyClick takes only Latin-1 characters.
    for (QChar c : QStringLiteral("иванова"))
      QTest::sendKeyEvent(QTest::Click, window->Filter(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Lets the filtering and repainting caused by the typing finish before the window is grabbed.
    QApplication::processEvents();
    saved = window->grab().save(file, "PNG");
    // Ends the modal loop, so that the keyClick below can return.
    window->reject();
  });
  QTest::keyClick(edit->LineEditWidget(), Qt::Key_F4);
  if (!saved) Fail(QStringLiteral("окно выбора сертификата не открылось или снимок не записан"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_docs_pictures OUTPUT_FOLDER USERPROP_HOST\n");
    return 2;
  }
  const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString host = QString::fromLocal8Bit(argv[2]);
  QTemporaryDir temporary;
  if (!temporary.isValid() || !QDir().mkpath(output)) Fail(QStringLiteral("нет временной папки или %1").arg(output));
  const QDir work(temporary.path());
  // Must come before both pictures: the child copies the environment when it starts, and
  // fontconfig and Qt read it when the application is made.
  SetUpEnvironment(work);
  DialogPicture(host, work, QDir(output).filePath(QStringLiteral("dialog.png")));
  // Declared before the application, so it exists when Qt chooses its platform and is destroyed
  // only after the application.
  const THeadlessScreen screen;
  QApplication application(argc, argv);
  LookupPicture(work, QDir(output).filePath(QStringLiteral("lookup.png")));
  return 0;
}
