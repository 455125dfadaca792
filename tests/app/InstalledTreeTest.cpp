// The tree `cmake --install` makes, as an administrator uses it: installed into a prefix, moved
// elsewhere, and run from there with no help from the build tree.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/Files.h"

namespace {

// Exit code -1 stands for every run without a normal exit: not started, timed out or crashed. A
// single comparison with 0 therefore covers them all, and `err` then says what is known.
struct ProcessRun {
  int exitCode = -1;
  QString out, err;
};

// Runs a program to its end and collects both outputs. The child gets the caller's environment, or
// the test's own when none is given; arguments go over as a list with no shell between, so a space
// in a path needs no quoting.
ProcessRun Start(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  // False also when the program could not be started, so a missing tool ends here with Qt's error
  // text instead of an exit code. A child still running after the 120 seconds is killed as
  // `process` is destroyed.
  if (!process.waitForFinished(120000))
    return {-1, {}, QStringLiteral("%1 did not finish: %2").arg(program, process.errorString())};
  // After a crash `exitCode()` means nothing, so it is read only for a normal exit.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

// Installed once into a prefix that is then moved: whatever still pointed at the first place would
// be found missing.
class InstalledTree : public testing::Test {
protected:
  // Runs once before the first test, and the tests then share the one tree. They must leave it
  // unchanged: the list of its files is compared exactly, and tests may run in another order.
  static void SetUpTestSuite() {
    work_ = new QTemporaryDir;
    const QString first = work_->filePath(QStringLiteral("first"));
    const ProcessRun install =
        Start(QStringLiteral(USERPROP_CMAKE_COMMAND),
              {QStringLiteral("--install"), QStringLiteral(USERPROP_BINARY_DIR), QStringLiteral("--prefix"), first});
    ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
    // Both names lie in the same temporary folder, so this is a plain rename within one file
    // system: `<work>/first` becomes `<work>/moved elsewhere`. The space in the new name also
    // tries paths that need care with quoting.
    ASSERT_TRUE(QDir().rename(first, Prefix()));
  }
  static void TearDownTestSuite() {
    // Deleting the object removes the folder on disk with the whole installed tree.
    delete work_;
    work_ = nullptr;
  }
  // Valid only between the suite's set-up and tear-down, while `work_` is set.
  static QString Prefix() { return work_->filePath(QStringLiteral("moved elsewhere")); }
  // `path` is relative to the prefix, so the folder macros joined to it must be string literals
  // without a leading slash.
  static QString Installed(const char* path) { return Prefix() + u'/' + QString::fromUtf8(path); }
  static QString Program() { return Installed(USERPROP_BINDIR "/userprop-host"); }

  // A user of the moved tree: no variable that would point the host at another module, registry or
  // library, and no display for the commands that must not need one.
  static QProcessEnvironment User(const QString& home, bool display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"USERPROP_MODULE", "USERPROP_REGISTRY", "USERPROP_SHARED_SERVER_LIBRARY",
                             "USERPROP_SERVER", "LD_LIBRARY_PATH"})
      environment.remove(QLatin1String(name));
    // QT_QPA_PLATFORM goes too: a value such as `offscreen` inherited from the test run would let
    // a command that wants a window system pass unnoticed.
    if (!display)
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // The rendering test looks for the registry under this `data` folder, so the two paths have to
    // change together.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    return environment;
  }

  static QTemporaryDir* work_;
};
QTemporaryDir* InstalledTree::work_ = nullptr;

// Paths relative to `root`, sorted because the iterator promises no order. Hidden files and,
// through `QDir::System`, broken links are listed as well, so a link left dangling by the move
// shows up. Folders are not listed, so an empty one goes unnoticed.
QStringList Files(const QString& root) {
  QStringList files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
  files.sort();
  return files;
}

}  // namespace

TEST_F(InstalledTree, HoldsTheProgramItsLibrariesAndWhatTheDesktopReadsAndNothingElse) {
  const QStringList expected{
      QStringLiteral(USERPROP_BINDIR "/userprop-admin"),
      QStringLiteral(USERPROP_BINDIR "/userprop-host"),
      QStringLiteral(USERPROP_PRIVATE_LIBDIR "/libuserprop.so"),
      QStringLiteral(USERPROP_PRIVATE_LIBDIR "/libuserprop_host_postgres.so"),
      QStringLiteral(USERPROP_PRIVATE_LIBDIR "/libuserprop_runtime.so"),
      QStringLiteral(USERPROP_DATADIR "/applications/" USERPROP_DESKTOP_ID ".desktop"),
      QStringLiteral(USERPROP_DATADIR "/doc/userprop/LICENSE"),
      QStringLiteral(USERPROP_DATADIR "/doc/userprop/README.md"),
      QStringLiteral(USERPROP_DATADIR "/doc/userprop/changelog"),
      QStringLiteral(USERPROP_DATADIR "/doc/userprop/copyright"),
      QStringLiteral(USERPROP_DATADIR "/icons/hicolor/scalable/apps/" USERPROP_DESKTOP_ID ".svg"),
      QStringLiteral(USERPROP_MANDIR "/man1/userprop-host.1"),
      QStringLiteral(USERPROP_MANDIR "/man1/userprop-admin.1"),
      QStringLiteral(USERPROP_MANDIR "/ru/man1/userprop-host.1"),
      QStringLiteral(USERPROP_MANDIR "/ru/man1/userprop-admin.1"),
      QStringLiteral(USERPROP_DATADIR "/metainfo/" USERPROP_DESKTOP_ID ".metainfo.xml"),
  };
  // The list above is grouped for its reader, with userprop-host.1 before userprop-admin.1;
  // sorting it the way `Files` does makes the comparison independent of that. A missing file fails
  // it as much as an extra one.
  QStringList sorted = expected;
  sorted.sort();
  EXPECT_EQ(Files(Prefix()), sorted);
}

TEST_F(InstalledTree, NamesNothingOfTheBuildTree) {
  // Debug information names the folder it was compiled in by design; a debugger reads it, the
  // program never does. Everything else (RUNPATHs, texts, data) is searched as it is.
  const QByteArray buildTree = QByteArrayLiteral(USERPROP_BINARY_DIR);
  // The stripped copies go here and not beside the originals, where they would become part of the
  // tree the other tests see.
  QTemporaryDir scratch;
  for (const QString& file : Files(Prefix())) {
    const QString path = Prefix() + u'/' + file;
    QByteArray bytes = ReadBytes(path);
    // The literal is split because E is a hexadecimal digit: in one piece the escape would read as
    // \x7fE, too big for a char.
    if (bytes.startsWith("\x7f"
                         "ELF")) {
      const QString withoutDebug = scratch.filePath(QStringLiteral("stripped"));
      const ProcessRun strip = Start(QStringLiteral("objcopy"), {QStringLiteral("--strip-debug"), path, withoutDebug});
      // Fatal, since the next read would otherwise find no copy or the one made from the previous
      // file.
      ASSERT_EQ(strip.exitCode, 0) << strip.err.toStdString();
      bytes = ReadBytes(withoutDebug);
    }
    // Not fatal, so one run names each offending file.
    EXPECT_FALSE(bytes.contains(buildTree)) << file.toStdString() << " names " << buildTree.toStdString();
  }
}

TEST_F(InstalledTree, TheMovedProgramRendersRegistersAndNamesItsOwnModule) {
  QTemporaryDir home;
  const QString module = Installed(USERPROP_PRIVATE_LIBDIR "/libuserprop.so");
  const QString picture = home.filePath(QStringLiteral("dialog.png"));
  const ProcessRun screenshot = Start(Program(), {QStringLiteral("--screenshot"), picture}, User(home.path(), true));
  ASSERT_EQ(screenshot.exitCode, 0) << screenshot.err.toStdString();
  EXPECT_FALSE(QImage(picture).isNull());
  const QString registry = home.filePath(QStringLiteral("data/userprop/registry.reg"));
  // This run was not asked to register, yet the registry must name the module. The closing quote
  // makes the whole path match, not just its beginning.
  EXPECT_TRUE(QString::fromUtf8(ReadBytes(registry)).contains(QStringLiteral("@=\"") + module + u'"'))
      << ReadBytes(registry).toStdString();

  // The administrator's commands, without a display, on a folder of their own.
  const QString folder = home.filePath(QStringLiteral("admin"));
  const ProcessRun registered =
      Start(Program(), {QStringLiteral("--data-dir"), folder, QStringLiteral("--register")}, User(home.path(), false));
  ASSERT_EQ(registered.exitCode, 0) << registered.err.toStdString();
  EXPECT_TRUE(registered.out.contains(module) && registered.out.contains(folder + QStringLiteral("/registry.reg")))
      << registered.out.toStdString();
  EXPECT_TRUE(QString::fromUtf8(ReadBytes(folder + QStringLiteral("/registry.reg")))
                  .contains(QStringLiteral("@=\"") + module + u'"'));
  const ProcessRun unregistered = Start(
      Program(), {QStringLiteral("--data-dir"), folder, QStringLiteral("--unregister")}, User(home.path(), false));
  EXPECT_EQ(unregistered.exitCode, 0) << unregistered.err.toStdString();
  // Searched without the `@="` around it, so any mention of the module left behind fails.
  EXPECT_FALSE(QString::fromUtf8(ReadBytes(folder + QStringLiteral("/registry.reg"))).contains(module));
}

TEST_F(InstalledTree, TheMenuEntryTheMetadataAndTheManPagePassDebiansChecks) {
  const ProcessRun desktop = Start(QStringLiteral("desktop-file-validate"),
                                   {Installed(USERPROP_DATADIR "/applications/" USERPROP_DESKTOP_ID ".desktop")});
  EXPECT_EQ(desktop.exitCode, 0) << desktop.out.toStdString() << desktop.err.toStdString();
  // validate-tree also checks that the component's desktop entry and icon are installed beside it.
  const ProcessRun metadata =
      Start(QStringLiteral("appstreamcli"), {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), Prefix()});
  EXPECT_EQ(metadata.exitCode, 0) << metadata.out.toStdString() << metadata.err.toStdString();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A fixed width keeps line breaks, and the warnings about them, independent of the terminal the
  // tests run in.
  environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
  // Each page in English and in Russian, rendered as a Russian reader's terminal renders it.
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  // Each page is paired with a heading in its own language, so an English page installed in the
  // Russian folder fails.
  const std::pair<const char*, const char16_t*> pages[] = {
      {USERPROP_MANDIR "/man1/userprop-host.1", u"EXIT STATUS"},
      {USERPROP_MANDIR "/man1/userprop-admin.1", u"EXIT STATUS"},
      {USERPROP_MANDIR "/ru/man1/userprop-host.1", u"КОД ВЫХОДА"},
      {USERPROP_MANDIR "/ru/man1/userprop-admin.1", u"КОД ВЫХОДА"},
  };
  for (const auto& [page, exitSection] : pages) {
    // `-l` takes the argument as a file, so a page of the same name installed on the system cannot
    // be shown instead.
    const ProcessRun man = Start(QStringLiteral("man"),
                                 {QStringLiteral("--warnings"), QStringLiteral("-l"), Installed(page)}, environment);
    EXPECT_EQ(man.exitCode, 0) << page;
    // Formatting warnings go to the error output and need not change the exit code, so it is
    // checked by itself.
    EXPECT_TRUE(man.err.isEmpty()) << page << ": " << man.err.toStdString();
    EXPECT_TRUE(man.out.contains(QString::fromUtf16(exitSection))) << man.out.toStdString();
  }
}
