// userprop-host as a user starts it: the command line, the data folder, what it says on failure.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "app/BuildInfo.h"
#include "app/HostOptions.h"
#include "tests/support/Files.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Text.h"

namespace {
// What one run of the program left behind. Host() returns -1 as the exit code when a signal ended
// the program and -2 when it did not end in time; `err` then holds a short English reason in place
// of the program's own output.
struct HostRun {
  int exitCode = -1;
  QString out, err;
};

// The administrator's commands are run where there is no display: over SSH, from a package's scripts.
const QStringList kNoDisplay{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                             QStringLiteral("QT_QPA_PLATFORM")};

// `unset` names variables to remove, `set` gives NAME=value pairs; with addressSpace, the program
// runs with that much virtual memory at most (RLIMIT_AS).
HostRun Host(const QStringList& arguments, const QTemporaryDir& home, const QStringList& unset = {},
             const QStringList& set = {}, rlim_t addressSpace = RLIM_INFINITY) {
  // Runs the program to its end, with its data and configuration folders inside `home`. Two calls
  // with the same `home` therefore see each other's files, which some tests use and others avoid
  // with a fresh folder for each case.
  QProcess process;
  if (addressSpace != RLIM_INFINITY) {
    // The modifier runs in the child process before the program replaces it, so the limit binds
    // the program and not the test that started it. It has to be set before start().
    process.setChildProcessModifier([addressSpace] {
      // The soft and the hard limit are the same, so the program gets no room to raise the soft
      // one.
      const rlimit limit{addressSpace, addressSpace};
      ::setrlimit(RLIMIT_AS, &limit);
    });
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (addressSpace != RLIM_INFINITY) {
    // Fontconfig that runs out of memory while it reads the fonts takes them for none and, run as
    // root, would write that into the machine's font cache; it keeps a cache of its own here.
    const QString config = home.filePath(QStringLiteral("fonts.conf"));
    WriteBytes(config,
               "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
               "<cachedir>" +
                   QFile::encodeName(home.filePath(QStringLiteral("fontconfig"))) + "</cachedir></fontconfig>\n");
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
  }
  // Removal comes before insertion, so a name in both lists ends up with the value from `set`. The
  // screen test relies on this: it clears QT_QPA_PLATFORM for each of its cases and gives it again
  // where the case names a platform.
  for (const QString& name : unset) environment.remove(name);
  // Only the first equals sign splits the entry. `QT_QPA_PLATFORM=offscreen:configfile=/x` gives
  // the name QT_QPA_PLATFORM and the value `offscreen:configfile=/x`.
  for (const QString& entry : set) environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
  // These come last, so neither the inherited environment nor `set` can direct a run to the
  // registry, data or configuration of the person who runs the tests.
  environment.remove(QStringLiteral("USERPROP_REGISTRY"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  process.setProcessEnvironment(environment);
  process.start(QString::fromUtf8(USERPROP_HOST_PATH), arguments);
  // A program that hangs becomes a failure after a minute instead of blocking the whole suite. The
  // second wait lets the killed process end before its QProcess is destroyed. The code -2 lets a
  // caller tell a hang from an ordinary failure.
  if (!process.waitForFinished(60000)) {
    ADD_FAILURE() << "the program did not end";
    process.kill();
    process.waitForFinished();
    return {-2, {}, QStringLiteral("did not end")};
  }
  // The exit code means nothing after a crash, so it is replaced by -1, which no test here accepts
  // as the expected result.
  if (process.exitStatus() != QProcess::NormalExit) return {-1, {}, QStringLiteral("killed by a signal")};
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}
}  // namespace

TEST(HostOptions, ParsesEveryActionAndRefusesMistakes) {
  QString error;
  // The same `options` and `error` serve all the parses of this test. ShowDialog is expected below
  // without any option that asks for it: it is the action when none is named.
  auto options = ParseHostOptions(
      {QStringLiteral("--data-dir"), QStringLiteral("/x"), QStringLiteral("--user-id"), QStringLiteral("7")}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->dataDir, QStringLiteral("/x"));
  EXPECT_EQ(options->userId, 7);
  EXPECT_EQ(options->action, HostOptions::Action::ShowDialog);
  options = ParseHostOptions({QStringLiteral("--screenshot"), QStringLiteral("a.png"), QStringLiteral("--select"),
                              QStringLiteral("Интерфейс")},
                             error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->action, HostOptions::Action::Screenshot);
  EXPECT_EQ(options->selectCaption, QStringLiteral("Интерфейс"));
  // A server.db named as the server is the embedded one, whose user the command line gives.
  options = ParseHostOptions(
      {QStringLiteral("--server"), QStringLiteral("/x/server.db"), QStringLiteral("--user-id"), QStringLiteral("7")},
      error);
  ASSERT_TRUE(options) << error.toStdString();
  EXPECT_EQ(options->server, QStringLiteral("/x/server.db"));
  EXPECT_EQ(options->userId, 7);
  // The mistakes in turn: an id that is not positive, an option without its value, an unknown
  // option, two actions at once, and --select without the --screenshot it belongs to.
  for (const QStringList& wrong : {QStringList{QStringLiteral("--user-id"), QStringLiteral("0")},
                                   QStringList{QStringLiteral("--user-id")}, QStringList{QStringLiteral("--bogus")},
                                   QStringList{QStringLiteral("--register"), QStringLiteral("--unregister")},
                                   QStringList{QStringLiteral("--select"), QStringLiteral("x")}}) {
    // Without this, the message of the previous mistake would satisfy the check that this one is
    // explained.
    error.clear();
    EXPECT_FALSE(ParseHostOptions(wrong, error)) << wrong.join(u' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(HostProgram, ScreenshotOnAFreshDefaultFolderRegistersAndRenders) {
  QTemporaryDir home;
  const QString picture = home.filePath(QStringLiteral("dialog.png"));
  // Nothing is registered beforehand and no --data-dir is given, so this one run has to create the
  // default folder, fill it, register the module and draw the dialog.
  const HostRun run = Host(
      {QStringLiteral("--screenshot"), picture, QStringLiteral("--select"), QStringLiteral("Системные окна")}, home);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QImage image(picture);
  EXPECT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 594);
  // Without --data-dir the folder is `userprop` below XDG_DATA_HOME, which Host() sets to `data`
  // inside `home`.
  const QString folder = home.filePath(QStringLiteral("data/userprop"));
  for (const char* file : {"server.db", "registry.reg"})
    EXPECT_TRUE(QFile::exists(folder + u'/' + QLatin1String(file))) << file;
  const QString text = QString::fromUtf8(ReadBytes(folder + QStringLiteral("/registry.reg")));
  EXPECT_TRUE(text.contains(u"UserProp.UserParams"));
  EXPECT_TRUE(text.contains(u"libuserprop.so"));
}

// Qt's own offscreen screen is 800 px wide, which cut the tree's captions in every picture.
TEST(HostProgram, APictureTakesADesksScreenUnlessAConfigFileGivesAnother) {
  QTemporaryDir home;
  const QString config = home.filePath(QStringLiteral("screen.json"));
  WriteBytes(config, R"({"screens": [{"name": "small", "width": 1024, "height": 600}]})");
  // Each case gives a platform and the bounds its picture must keep. The first three share one set
  // of bounds: a picture has the same screen whether the platform is unset, offscreen or xcb. The
  // last takes its 1024 by 600 screen from the config file, and its least width of 0 asks for
  // nothing.
  const struct {
    const char* platform;  // null: unset
    int leastWidth, mostWidth, mostHeight;
  } cases[] = {
      {nullptr, 801, 1920, 1080},
      {"offscreen", 801, 1920, 1080},
      {"xcb", 801, 1920, 1080},
      {"small", 0, 1024, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform ? c.platform : "unset");
    const QString picture = home.filePath(QStringLiteral("dialog.png"));
    // The cases write to one path, so a picture left by the previous case could otherwise be
    // measured in place of this one.
    QFile::remove(picture);
    QStringList set;
    if (c.platform)
      set << QStringLiteral("QT_QPA_PLATFORM=") + (QLatin1String(c.platform) == QLatin1String("small")
                                                       ? QStringLiteral("offscreen:configfile=") + config
                                                       : QLatin1String(c.platform));
    // The inherited QT_QPA_PLATFORM is removed for every case; for the null case `set` is empty
    // and the variable stays unset.
    const HostRun run = Host({QStringLiteral("--screenshot"), picture}, home, {QStringLiteral("QT_QPA_PLATFORM")}, set);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(picture);
    // The first opening is as wide as the tree's widest caption needs, wider than 800 px.
    EXPECT_GE(image.width(), c.leastWidth);
    // The window must fit the screen of its case, for example 1024 by 600 for `small`; a larger
    // picture means the config file's screen was not used.
    EXPECT_LE(image.width(), c.mostWidth);
    EXPECT_LE(image.height(), c.mostHeight);
  }
}

TEST(HostProgram, APictureLeavesTheConfigurationFolderAsItWas) {
  // Empty (a first opening) and as an earlier opening left it on another page.
  const QByteArray remembered =
      "[user1]\nfrm_Pelk2UserProp\\frame=@Rect(10 10 900 650)\nfrm_Pelk2UserProp\\page=Exchange\n"
      "frm_Pelk2UserProp\\size=@Size(896 620)\nfrm_Pelk2UserProp\\tree=250\n";
  // An empty array stands for the first opening: no dialog.ini is written for it, and the checks
  // at the end of the loop take their other branch.
  for (const QByteArray& before : {QByteArray(), remembered}) {
    QTemporaryDir home;
    const QString memory = home.filePath(QStringLiteral("config/userprop/dialog.ini"));
    if (!before.isEmpty()) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(memory).path()));
      WriteBytes(memory, before);
    }
    const QString picture = home.filePath(QStringLiteral("dialog.png"));
    // Selecting a node moves the dialog off the remembered page, so a run that saved its state on
    // closing would change the bytes compared below.
    const HostRun run =
        Host({QStringLiteral("--screenshot"), picture, QStringLiteral("--select"), QStringLiteral("ZR")}, home);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    if (before.isEmpty()) {
      // A configuration folder that does not exist lists as empty too, so the check holds whether
      // the folder was not created or was created and left empty.
      EXPECT_TRUE(
          QDir(home.filePath(QStringLiteral("config"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    } else {
      EXPECT_EQ(ReadBytes(memory), before);
      // The listing catches what a comparison of bytes cannot: a lock file or a temporary file
      // left beside dialog.ini.
      EXPECT_EQ(QDir(QFileInfo(memory).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                QStringList{QStringLiteral("dialog.ini")});
    }
  }
}

TEST(HostProgram, ACorruptClientIniIsReportedAndLeftAlone) {
  QTemporaryDir home;
  QTemporaryDir data;
  // The value is neither true nor false, so the file is well formed but cannot be read as
  // settings. The program must stop with code 1 before it draws, and must not replace the user's
  // file with defaults.
  const QByteArray corrupt = "[ClientParams]\nDocumentLog=perhaps\n";
  const QString ini = data.filePath(QStringLiteral("client.ini"));
  WriteBytes(ini, corrupt);
  const HostRun run = Host({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screenshot"),
                            data.filePath(QStringLiteral("x.png"))},
                           home);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(u"client.ini")) << run.err.toStdString();
  EXPECT_EQ(ReadBytes(ini), corrupt);
  EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("x.png"))));
}

TEST(HostProgram, RegisterAndUnregisterNeedNoDisplayOnlyTouchTheRegistryAndSaySo) {
  QTemporaryDir home;
  QTemporaryDir data;
  const QString registry = data.filePath(QStringLiteral("registry.reg"));
  // kNoDisplay removes the display variables, so a registration that started the graphical part of
  // Qt would fail here.
  const HostRun registered =
      Host({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--register")}, home, kNoDisplay);
  EXPECT_EQ(registered.exitCode, 0) << registered.err.toStdString();
  // The output has to name both the module that was registered and the registry file that was
  // written, so the administrator can see which pair was used.
  EXPECT_TRUE(registered.out.contains(QStringLiteral(USERPROP_MODULE_PATH)) && registered.out.contains(registry))
      << registered.out.toStdString();
  EXPECT_TRUE(ReadBytes(registry).contains("{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"));
  // server.db appears when the dialog opens on a new folder, as the first screenshot test shows;
  // registering must not create it.
  EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("server.db"))));
  const HostRun unregistered =
      Host({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--unregister")}, home, kNoDisplay);
  EXPECT_EQ(unregistered.exitCode, 0) << unregistered.err.toStdString();
  EXPECT_TRUE(unregistered.out.contains(registry)) << unregistered.out.toStdString();
  // The registry file stays and is read again here; what has to go is the component's CLSID.
  EXPECT_FALSE(ReadBytes(registry).contains("{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"));

  // The dialog itself needs a display; without one it says so instead of aborting.
  const HostRun dialog = Host({QStringLiteral("--data-dir"), data.path()}, home, kNoDisplay);
  // The message points to --screenshot, which works without a display. Code 1 also tells this end
  // from an abort, which Host() would report as -1.
  EXPECT_EQ(dialog.exitCode, 1);
  EXPECT_TRUE(dialog.err.contains(u"--screenshot")) << dialog.err.toStdString();

  // A module that cannot be loaded is a failure with the loader's reason, not a crash.
  const HostRun broken =
      Host({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--register")}, home, kNoDisplay,
           {QStringLiteral("USERPROP_MODULE=") + data.filePath(QStringLiteral("missing.so"))});
  // USERPROP_MODULE gives the path of the module to load, here a file that does not exist. The
  // message must carry that file's name, so the reader knows which path to correct.
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_TRUE(broken.err.contains(u"missing.so")) << broken.err.toStdString();
}

TEST(HostProgram, ARegistrationThatCannotBeUsedIsReportedUntilRegisteredAgain) {
  const QByteArray header = "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\UserProp.UserParams\\CLSID]\n";
  // `registry` is the file's content before the run and `key` the registry key the message must
  // name. The first CLSID lacks its last group of digits and so is no GUID; in the second case the
  // CLSID is whole, but the module's path is not absolute.
  const struct {
    const char* label;
    QByteArray registry;
    const char* key;
  } cases[] = {
      {"the ProgID names no CLSID", header + "@=\"{7E26F648-7C4E-4F92-9FB7}\"\n", "UserProp.UserParams\\CLSID"},
      {"the module path is relative",
       header +
           "@=\"{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}\"\n\n"
           "[HKEY_CLASSES_ROOT\\CLSID\\{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}\\InprocServer32]\n@=\"libuserprop.so\"\n",
       "InprocServer32"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    QTemporaryDir home;
    QTemporaryDir data;
    const QString registry = data.filePath(QStringLiteral("registry.reg"));
    WriteBytes(registry, item.registry);
    const QStringList screenshot{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screenshot"),
                                 data.filePath(QStringLiteral("x.png"))};

    // Three runs on one folder: the first refuses the registration, --register writes it anew over
    // the same file, and the last draws the picture. The order matters, since the last run is to
    // prove that the command named in the first message does repair the folder.
    const HostRun refused = Host(screenshot, home);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QLatin1String(item.key)) && refused.err.contains(u"userprop-host --register"))
        << refused.err.toStdString();
    // The refusal must not mend the file by itself: the bytes are the ones the test wrote.
    EXPECT_EQ(ReadBytes(registry), item.registry);

    EXPECT_EQ(Host({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--register")}, home).exitCode, 0);
    const HostRun repaired = Host(screenshot, home);
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err.toStdString();
  }
}

TEST(HostProgram, HelpVersionAndAWrongCommandLine) {
  QTemporaryDir home;
  EXPECT_EQ(Host({QStringLiteral("--version")}, home).out.trimmed(),
            QStringLiteral("userprop-host ") + QLatin1String(kUserPropVersion));
  EXPECT_TRUE(Host({QStringLiteral("--help")}, home).out.contains(u"--screenshot"));
  // The second line fails because --user-id does not go with --register. In both cases the message
  // must name the first argument, which is what wrong.first() looks for.
  for (const QStringList& wrong :
       {QStringList{QStringLiteral("--nonsense")},
        QStringList{QStringLiteral("--register"), QStringLiteral("--user-id"), QStringLiteral("3")}}) {
    const HostRun run = Host(wrong, home, kNoDisplay);
    // Code 2 stands for a command line that cannot be used; the other failures in these tests end
    // with 1. Without a display variable the answer must still be 2, so the command line is judged
    // before a display is looked for.
    EXPECT_EQ(run.exitCode, 2) << wrong.join(u' ').toStdString();
    EXPECT_TRUE(run.err.contains(wrong.first())) << run.err.toStdString();
  }
}

TEST(HostProgram, AHugeBadValueInClientIniIsQuotedOnlyInPart) {
  QTemporaryDir home;
  QTemporaryDir data;
  QFile ini(data.filePath(QStringLiteral("client.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[ClientParams]\nCheckMailTimeInterval=" + QByteArray(10'000'000, '7') + "x\n");
  ini.close();
  const HostRun run = Host({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screenshot"),
                            data.filePath(QStringLiteral("x.png"))},
                           home);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_LT(run.err.size(), 1000) << run.err.left(1000).toStdString();
  EXPECT_TRUE(run.err.contains(u"client.ini, строка 2")) << run.err.left(1000).toStdString();
  EXPECT_TRUE(run.err.contains(u"всего символов: 10000001")) << run.err.left(1000).toStdString();
}

TEST(HostProgram, TheDataFolderItCreatesIsPrivateAndAnExistingOneKeepsItsMode) {
  QTemporaryDir home;
  // No --data-dir here, so the program itself creates the folder whose mode is checked next.
  ASSERT_EQ(Host({QStringLiteral("--register")}, home).exitCode, 0);
  const QString folder = home.filePath(QStringLiteral("data/userprop"));
  // Qt reports the rights of the owner and those of the current user as separate flags. The test
  // owns the folder, so mode 0700 shows up as both sets, and the registry file's 0600 below does
  // the same.
  EXPECT_EQ(QFile::permissions(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
  EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/registry.reg")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

  // The folder exists already, with mode 0750. An administrator may have opened it to a group on
  // purpose, so registering into it must not narrow its rights to 0700.
  QTemporaryDir shared;
  ASSERT_TRUE(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                       QFileDevice::ExeGroup));
  // Read back instead of reusing the flags above, because permissions() adds the flags of the
  // current user to those that were set.
  const QFileDevice::Permissions before = QFile::permissions(shared.path());
  ASSERT_EQ(Host({QStringLiteral("--data-dir"), shared.path(), QStringLiteral("--register")}, home).exitCode, 0);
  EXPECT_EQ(QFile::permissions(shared.path()), before);
}

TEST(HostProgram, SaysWhatWentWrongInRussianWithTheComponentsOwnDetail) {
  QTemporaryDir home;
  QTemporaryDir data;
  QFile ini(data.filePath(QStringLiteral("client.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[ClientParams]\nDocumentLog=perhaps\n");
  ini.close();
  // The command line fails in the first two cases, client.ini in the third. The fourth uses the
  // default folder in `home`, which has no broken client.ini, and so gets as far as looking for
  // the node in the tree.
  const struct {
    QStringList arguments;
    const char* said;
  } cases[] = {
      {{QStringLiteral("--nonsense")}, "userprop-host: неизвестный аргумент «--nonsense»"},
      {{QStringLiteral("--user-id"), QStringLiteral("x")},
       "userprop-host: --user-id ждёт целое положительное число, а не «x»"},
      {{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screenshot"),
        data.filePath(QStringLiteral("x.png"))},
       "userprop-host: Работа прервана из-за ошибки. "},
      {{QStringLiteral("--screenshot"), home.filePath(QStringLiteral("x.png")), QStringLiteral("--select"),
        QStringLiteral("Нет такого")},
       "userprop-host: Работа прервана из-за ошибки. В дереве диалога нет узла «Нет такого»"},
  };
  for (const auto& c : cases) {
    const HostRun run = Host(c.arguments, home);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
  }
  // The store's own words about the file stay as they were.
  EXPECT_TRUE(Host(cases[2].arguments, home).err.contains(u"client.ini"));
}

TEST(HostProgram, ASettingsFileAboveTheLimitIsRefusedUnreadAndLeftAlone) {
  for (const char* file : {"client.ini", "registry.reg"}) {
    SCOPED_TRACE(file);
    QTemporaryDir home;
    QTemporaryDir data;
    const QString path = data.filePath(QLatin1String(file));
    // The heading and its newline take 15 bytes, so the whole file has 16 * 1024 * 1024 + 1 =
    // 16777217 bytes, one more than 16 MiB. The rest is a comment line, so the size is the first
    // thing there is to refuse.
    const QByteArray big = "[ClientParams]\n" + QByteArray(16 * 1024 * 1024 + 1 - 15, ';');
    WriteBytes(path, big);
    const HostRun run = Host({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screenshot"),
                              data.filePath(QStringLiteral("x.png"))},
                             home);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(path) && run.err.contains(u"16777217 байт") && run.err.contains(u"16 МиБ"))
        << run.err.left(1000).toStdString();
    // Sizes are compared and not contents, so a failure prints two numbers and not 16 MiB of
    // semicolons.
    EXPECT_EQ(ReadBytes(path).size(), big.size());
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("x.png"))));
  }
}

// Memory that runs out while client.ini is read is said, in Russian, and ends the program with code
// 1 before anything is written. The limit is found, not guessed: the smallest address space in which
// the program gets through reading a small client.ini (whose last line it then refuses), and a little
// more; a file of 16 MiB cannot fit in that.
TEST(HostProgram, MemoryThatRunsOutWhileReadingIsAMessageAndNothingIsWritten) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves terabytes of address space for its shadow at start, so no address-space
  // limit lets the program start at all; the plain build runs this test.
  GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#endif
  QTemporaryDir home;
  QTemporaryDir data;
  const QString ini = data.filePath(QStringLiteral("client.ini"));
  const QStringList screenshot{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screenshot"),
                               data.filePath(QStringLiteral("x.png"))};
  // The line has no equals sign, so the parser refuses it. As it is the last one, the complaint
  // about it proves that the program started and read the file to its end.
  const QByteArray brokenEnd = "broken last line\n";
  WriteBytes(ini, "[ClientParams]\n" + brokenEnd);
  const auto readsThrough = [&](rlim_t limit) {
    return Host(screenshot, home, {}, {}, limit).err.contains(u"строка 2");
  };
  // The search runs between 16 MiB, taken as too little, and 4 GiB, which the next line proves to
  // be enough. If even that failed, the halving would drift up to a limit that means nothing.
  rlim_t low = 16 << 20, high = rlim_t{4} << 30;
  ASSERT_TRUE(readsThrough(high));
  // `high` is at each step a limit that was seen to work, and `low` one that failed or the
  // starting value. The gap of 4080 MiB is halved until it is 1 MiB or less, which takes 12 runs
  // of the program.
  while (high - low > (1 << 20)) {
    const rlim_t middle = low + (high - low) / 2;
    (readsThrough(middle) ? high : low) = middle;
  }

  // The two headings, the long line and the broken end add up to 16777193 bytes, 23 below 16 MiB,
  // so the file is not refused for its size and has to be read. `k=` replaces the first two
  // characters, which makes the long line a proper key of another section.
  const QByteArray large =
      "[ClientParams]\n[Other]\n" + QByteArray(16 * 1024 * 1024 - 64, 'x').replace(0, 2, "k=") + "\n" + brokenEnd;
  WriteBytes(ini, large);
  // The 4 MiB on top keep small variations between runs from failing the start itself, while a
  // file of nearly 16 MiB still does not fit.
  const HostRun run = Host(screenshot, home, {}, {}, high + (4 << 20));
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(u"Недостаточно памяти")) << run.err.toStdString();
  EXPECT_EQ(ReadBytes(ini), large);
  // Hidden entries are listed too, so a lock file, a temporary file or a new server.db would show
  // up here.
  const QStringList left = QDir(data.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  EXPECT_EQ(left, QStringList{QStringLiteral("client.ini")});
}

// What stops the opening, said as a user reads it: in Russian, naming the file (and its line and
// key), why, and what to do. The opening stops as before: exit code 1, no picture, the file as it was.
TEST(HostProgram, AFailedOpeningIsSaidInRussianNamingTheFileAndChangesNothing) {
  QTemporaryDir home;
  // One way for the opening to fail, and what the message has to say about it. A null `clientIni`
  // means that the folder is not made either, which is what the case with the blocker needs.
  struct Case {
    const char* what;
    QByteArray clientIni;  // written into the data folder
    const char* dataDir;   // below the temporary folder
    const char* blocker;   // a plain file at this place below it, or null
    bool readOnlyFolder;
    QStringList said;  // besides the failing path
  };
  const Case cases[] = {
      {"a client.ini that is not UTF-8",
       "[ClientParams]\nDocumentLog=true\n; \xff\xfe\n",
       "data",
       nullptr,
       false,
       {Q("client.ini, строка 3"), Q("UTF-8"), Q("Что сделать")}},
      {"a number that is not one",
       "[ClientParams]\nGridInplaceSearchTimeOut=сорок\n",
       "data",
       nullptr,
       false,
       {Q("client.ini, строка 2, ключ GridInplaceSearchTimeOut"), Q("'сорок'"), Q("целое число"), Q("Что сделать")}},
      {"a read-only data folder",
       "[ClientParams]\nDocumentLog=true\n",
       "data",
       nullptr,
       true,
       {Q("только для чтения"), Q("server.db"), Q("Что сделать")}},
      {"a data folder that cannot be created",
       {},
       "file/data",
       "file",
       false,
       {Q("не удалось создать"), Q("уже есть файл, а не папка"), Q("Что сделать")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir root;
    const QString folder = root.filePath(QString::fromUtf8(c.dataDir));
    // With a plain file at `file`, the folder `file/data` cannot be created. The message must then
    // name the blocking file and not just the folder that was asked for.
    if (c.blocker) WriteBytes(root.filePath(QString::fromUtf8(c.blocker)), "not a folder");
    const QString ini = folder + QStringLiteral("/client.ini");
    // isNull() and not isEmpty(): the case with the blocker leaves the array null, and mkpath()
    // would fail there for the same reason as the program does.
    if (!c.clientIni.isNull()) {
      ASSERT_TRUE(QDir().mkpath(folder));
      WriteBytes(ini, c.clientIni);
    }
    if (c.readOnlyFolder) {
      // Mode 0500: client.ini can still be read, but nothing new can be created beside it. The
      // folder is made read-only after client.ini is written, as the test could not write it
      // afterwards.
      ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QString png = root.filePath(QStringLiteral("x.png"));
    const HostRun run = Host({QStringLiteral("--data-dir"), folder, QStringLiteral("--screenshot"), png}, home);
    if (c.readOnlyFolder)
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFile::exists(png));
    if (!c.clientIni.isNull()) {
      // Whatever stopped the opening, the user's client.ini must come out byte for byte as it went
      // in.
      EXPECT_EQ(ReadBytes(ini), c.clientIni);
    }
    // The host's own line; Qt may warn on lines of its own before it.
    QString message;
    // The last line with the program's prefix is kept. If none has it, `message` stays empty and
    // the next check fails and shows that.
    for (const QString& line : run.err.split(u'\n'))
      if (line.startsWith(u"userprop-host:")) message = line;
    EXPECT_TRUE(message.startsWith(Q("userprop-host: Работа прервана из-за ошибки."))) << message.toStdString();
    EXPECT_TRUE(message.contains(c.blocker ? root.filePath(QString::fromUtf8(c.blocker)) : folder))
        << message.toStdString();
    for (const QString& part : c.said)
      EXPECT_TRUE(message.contains(part)) << part.toStdString() << " in " << message.toStdString();
    // The list holds the Latin text a message may contain: the program's name, the paths, the file
    // names and the key. With those allowed the result must be empty, so an English phrase from Qt
    // or the system that slipped in would be shown here.
    EXPECT_EQ(LatinWordsOf(message, {QStringLiteral("userprop-host"), folder, root.filePath(QStringLiteral("file")),
                                     QStringLiteral("client.ini"), QStringLiteral("server.db"),
                                     QStringLiteral("GridInplaceSearchTimeOut")})
                  .join(u' ')
                  .toStdString(),
              "")
        << message.toStdString();
  }
}

namespace {

// A display number that nothing serves: no socket, no lock file of an X server.
QString AbsentDisplay() {
  // Either trace is enough to pass a number over. If 150 has neither a socket nor a lock file, the
  // answer is `:150`; if every number up to 999 is taken it is an empty string, which the test
  // asserts against.
  for (int n = 150; n < 1000; ++n) {
    if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
        !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
      return QStringLiteral(":%1").arg(n);
  }
  return QString();
}

// An X server on a free display (it picks one itself and says which) that lets in only the clients
// with the cookie of an authority file; this test holds none.
class RefusingXServer {
public:
  explicit RefusingXServer(const QTemporaryDir& home) {
    // The cookie is written before the server starts, so its display number is not known yet and
    // the entry is filed under `:0`. The file must outlive the server, so `home` has to be
    // declared before this object.
    const QString authority = home.filePath(QStringLiteral("server.auth"));
    QProcess xauth;
    xauth.start(QStringLiteral("xauth"), {QStringLiteral("-f"), authority, QStringLiteral("add"), QStringLiteral(":0"),
                                          QStringLiteral("."), QStringLiteral("0123456789abcdef0123456789abcdef")});
    xauth.waitForFinished(10000);
    // With `-displayfd 1` the server picks a free number and writes it to its standard output once
    // it is ready. Waiting for that line therefore also waits for the server to accept
    // connections.
    server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"),
                                           authority, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // An output of `99` and a newline becomes `:99`. If the server is missing or too slow,
    // display_ stays empty, which the test checks before it goes on.
    if (server_.waitForReadyRead(20000)) display_ = u':' + QString::fromLatin1(server_.readLine().trimmed());
  }
  ~RefusingXServer() {
    // Asked to end and not killed, the server can remove its socket and lock file. The wait keeps
    // it from outliving the test.
    server_.terminate();
    server_.waitForFinished(10000);
  }
  QString Display() const { return display_; }

private:
  QProcess server_;
  QString display_;
};

}  // namespace

// Where the dialog cannot open its window, the start says so in Russian, names the display and
// ends with exit code 1: Qt's abort and its English never reach the user.
TEST(HostProgram, ADisplayThatCannotBeReachedOrRefusesTheProgramIsSaidInRussianWithExitCode1) {
  QTemporaryDir home;
  QTemporaryDir data;
  RefusingXServer refusing(home);
  ASSERT_FALSE(refusing.Display().isEmpty()) << "Xvfb did not start";
  const QString absent = AbsentDisplay();
  ASSERT_FALSE(absent.isEmpty());
  // The two displays fail in different ways: nobody listens on the first, and the second answers
  // but turns the client away. The user must get the same sentence for both.
  for (const QString& display : {absent, refusing.Display()}) {
    SCOPED_TRACE(display.toStdString());
    // WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed so that Qt has DISPLAY alone to go by.
    // XAUTHORITY names a file that does not exist, so the program has no cookie to show to the
    // refusing server.
    const HostRun run = Host(
        {QStringLiteral("--data-dir"), data.path()}, home,
        {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")},
        {QStringLiteral("DISPLAY=") + display, QStringLiteral("XAUTHORITY=") + home.filePath(QStringLiteral("none"))});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("не удалось подключиться к дисплею %1 (DISPLAY)").arg(display)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("--screenshot"))) << run.err.toStdString();
    // These words belong to Qt's own English message, which must not appear beside the Russian
    // one.
    EXPECT_FALSE(run.err.contains(QStringLiteral("could not connect"))) << run.err.toStdString();
    // The display is tried before the data folder is filled, so a failed start leaves no
    // client.ini behind.
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("client.ini"))));
  }
}

// Under an address-space limit Qt may fail to start the threads it paints with and would wait for
// them for ever: whatever the limit, a start ends in bounded time, and one that fails says so in
// Russian with exit code 1, as a lack of memory or of threads.
TEST(HostProgram, UnderAnyAddressSpaceLimitAPictureEndsAndAFailureIsSaidInRussian) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#endif
  QTemporaryDir home;
  QTemporaryDir data;
  const QStringList screenshot{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screenshot"),
                               data.filePath(QStringLiteral("x.png"))};
  int failed = 0;
  // From 64 to 256 MiB in steps of 8, which makes 25 runs. Which of them fail depends on the
  // machine, so no single limit is expected to fail or to succeed.
  for (rlim_t mib = 64; mib <= 256; mib += 8) {
    SCOPED_TRACE(mib);
    const HostRun run = Host(screenshot, home, {}, {}, mib << 20);
    // -2 is Host()'s mark for a program that had to be killed after its minute, the endless wait
    // this test is about. The assertion stops at the first such limit, since each further one
    // could cost another minute.
    ASSERT_NE(run.exitCode, -2) << "the program did not end";
    if (run.exitCode != 1) continue;
    ++failed;
    // Memory can run out at several places, each with its own wording. The comparison minds the
    // case of letters, so the phrase about memory is looked for both at the start of a sentence
    // and inside one.
    const bool russian = run.err.contains(u"недостаточно памяти") || run.err.contains(u"Недостаточно памяти") ||
                         run.err.contains(u"не удаётся запустить потоки") ||
                         run.err.contains(u"не смог запустить потоки") || run.err.contains(u"Не удалось загрузить");
    EXPECT_TRUE(russian) << run.err.toStdString();
    // This advice belongs to a picture whose folder is missing. Here the folder exists, so giving
    // it would send the user after the wrong cause.
    EXPECT_FALSE(run.err.contains(u"проверьте, что его папка существует")) << run.err.toStdString();
  }
  // If every run succeeded, the checks above would have been skipped each time and the test would
  // prove nothing.
  EXPECT_GT(failed, 0) << "no limit was low enough to fail the start";
}

// A picture that cannot be written says why: its folder missing, or its file system without room.
TEST(HostProgram, APictureThatCannotBeWrittenSaysTheRealReason) {
  QTemporaryDir home;
  QTemporaryDir data;
  SmallDisk disk(256 * 1024);
  ASSERT_TRUE(disk.Mounted());
  // The disk is filled before the program starts, so the picture has no room. The data folder lies
  // elsewhere and can still be written, which leaves the picture as the one thing that fails.
  disk.Fill();
  const struct {
    QString file;
    QString said;
  } cases[] = {
      {data.filePath(QStringLiteral("missing/x.png")),
       QStringLiteral("папки %1 нет").arg(data.filePath(QStringLiteral("missing")))},
      {disk.FilePath(QStringLiteral("x.png")),
       QStringLiteral("Недостаточно места на диске в папке %1").arg(QFileInfo(disk.Path()).canonicalFilePath())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const HostRun run = Host({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--screenshot"), c.file}, home);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
    // No empty or partly written picture may stay behind; on the full disk this means that a file
    // begun there has to be removed again.
    EXPECT_FALSE(QFile::exists(c.file));
  }
  disk.Free();
}
