// A session writes only what it changed, into client.ini as another program may have left it
// meanwhile, and two sessions take turns.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

#include "host/stores/ClientIni.h"
#include "host/stores/StoreError.h"
#include "platform/sysutils/DurableFile.h"
#include "platform/sysutils/Exception.h"
#include "tests/support/Text.h"
#include "platform/sysutils/FileLock.h"

namespace {

using TEntries = std::vector<std::pair<QString, QString>>;

// Keeps the order of the entries, which matters because the merge cases below expect a particular
// order.
TStringValueList ListOf(const TEntries& entries) {
  TStringValueList list;
  for (const auto& [name, value] : entries) list.SetValue(name, value);
  return list;
}

// Reads back by index, so comparing the result with == checks order and the spelling of names as
// well as the values.
TEntries EntriesOf(const TStringValueList& list) {
  TEntries entries;
  for (int i = 0; i < list.Count(); ++i) entries.emplace_back(list.Names(i), list.ValueFromIndex(i));
  return entries;
}

// Writes names and values raw, without quoting, so callers must pass text that needs none. With no
// entries only the header remains, which is how a list emptied by another program is put on disk.
QByteArray ListSection(const TEntries& entries) {
  QByteArray text = "[Pelk2ClientParams.ExchangeINIFiles]\n";
  for (const auto& [name, value] : entries) text += (name + u'=' + value + u'\n').toUtf8();
  return text;
}

// Each test gets a fixture object of its own and with it an empty temporary folder, so no
// client.ini, lock or prepared file carries over between tests.
class ClientIniChanges : public testing::Test {
protected:
  QString Folder() const { return dir_.path(); }
  QString Path() const { return ClientIniPath(dir_.path()); }
  // Replaces the whole file without going through the session's save, and so plays the part of the
  // other program.
  void Write(const QByteArray& bytes) const { WriteFileAtomically(Path(), bytes); }
  // A missing file reads as empty bytes, so a test that must tell the two apart has to look at the
  // folder itself.
  QByteArray Read() const { return ReadFileIfExists(Path()).value_or(QByteArray()); }

private:
  QTemporaryDir dir_;
};

TEST_F(ClientIniChanges, OnlyTheChangedValuesAreMergedIntoTheFileAsItIsNow) {
  Write("[ClientParams]\nDocumentLog=true\nDocumentTaskLog=true\nGridLinesColor=0x20000000\n");
  std::unique_ptr<TClientStores> session = LoadClientStores(Folder());
  // This snapshot has to be taken before the setters run. The save compares it with the session to
  // find what the session changed; taken later, it would already hold the new values and nothing
  // would count as changed.
  const TClientIniValues read = ClientIniValues(*session);

  // Another program (or a person with an editor) saves while the dialog is open.
  const QByteArray theirs =
      "; kept by hand\n[ClientParams]\nDocumentLog=off\nDocumentTaskLog=true\nGridLinesColor=0x00000001\n"
      "FutureOption=1\n[Other Program]\nx=y\n";
  Write(theirs);

  session->clientParams.SetDocumentTaskLog(false);
  session->pelk2ClientParams.SetUFKExportFolder(Q("/srv/обмен"));
  ASSERT_TRUE(SaveClientStoreChanges(Folder(), read, *session));
  // DocumentLog keeps their spelling "off" rather than being rewritten as "false", and the
  // comment, the unknown key and the foreign section survive. Only DocumentTaskLog changes in
  // place; UFKExportFolder had no section yet, so one is appended after a blank line.
  EXPECT_EQ(QString::fromUtf8(Read()),
            Q("; kept by hand\n[ClientParams]\nDocumentLog=off\nDocumentTaskLog=false\nGridLinesColor=0x00000001\n"
              "FutureOption=1\n[Other Program]\nx=y\n\n[Pelk2ClientParams]\nUFKExportFolder=/srv/обмен\n"));
  const std::unique_ptr<TClientStores> next = LoadClientStores(Folder());
  EXPECT_FALSE(next->clientParams.GetDocumentLog()) << "their change stays";
  EXPECT_EQ(next->clientParams.GetGridLinesColor(), TColor{1}) << "their change stays";
  EXPECT_FALSE(next->clientParams.GetDocumentTaskLog()) << "ours is added";
}

TEST_F(ClientIniChanges, ASessionThatChangedNothingTouchesNothing) {
  const QByteArray written = "[ClientParams]\nDocumentLog=1\n";
  Write(written);
  std::unique_ptr<TClientStores> session = LoadClientStores(Folder());
  const TClientIniValues read = ClientIniValues(*session);
  // Values set to what they were are no change; neither is a hand-written spelling of the same value.
  session->clientParams.SetDocumentLog(true);
  // The file has no list section, so an empty list equals what was loaded and must not create one.
  session->pelk2ClientParams.SetExchangeINIFiles(TStringValueList());
  EXPECT_FALSE(SaveClientStoreChanges(Folder(), read, *session));
  EXPECT_EQ(Read(), written);
  // Hidden files are listed too, so this also shows that no lock file and no temporary file is
  // left behind, unlike after a save that has something to write.
  EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{Q("client.ini")});
}

TEST_F(ClientIniChanges, AFileThatWouldNotLoadIsReportedAndLeftAsItIs) {
  Write("[ClientParams]\nDocumentLog=true\n");
  std::unique_ptr<TClientStores> session = LoadClientStores(Folder());
  const TClientIniValues read = ClientIniValues(*session);
  const QByteArray broken = "[ClientParams]\nDocumentLog=perhaps\n";
  Write(broken);
  // The changed key is not the broken one. The save must still refuse, because it merges into the
  // file as it is now and that file no longer parses.
  session->clientParams.SetDocumentTaskLog(false);
  try {
    SaveClientStoreChanges(Folder(), read, *session);
    ADD_FAILURE() << "saved over a broken file";
  } catch (const EStoreError& error) {
    // "perhaps" is no boolean and stands on the second line, after the section header.
    EXPECT_TRUE(error.Message().contains(Q("строка 2"))) << error.what();
  }
  EXPECT_EQ(Read(), broken);
}

// Another host was killed between its server's commit and putting its client.ini in place; this
// host's OK settles that file under the lock before it merges its own change, so that neither
// host's change is lost when the server committed the other's save, and none of it lands when it
// did not.
TEST_F(ClientIniChanges, AFileAnOkLeftPreparedIsSettledBeforeTheNextSaveMergesIntoIt) {
  // committed is the answer the callback gives about the killed host's save, result is client.ini
  // after our own commit, and line is a fragment of the report on how the leftover file was
  // settled.
  struct Case {
    bool committed;
    QByteArray result;
    const char* line;
  };
  // The leftover file turns DocumentLog to false and our session turns DocumentTaskLog to false.
  // If the server committed, the leftover becomes the base and both end up false; if not, it is
  // dropped and DocumentLog stays true.
  const Case cases[] = {
      {true, "[ClientParams]\nDocumentLog=false\nDocumentTaskLog=false\n", "после того, как сервер сохранил"},
      {false, "[ClientParams]\nDocumentLog=true\nDocumentTaskLog=false\n", "до того, как сервер сохранил"},
  };
  const QString killed = Q("0123456789abcdef0123456789abcdef");
  const QString mine = Q("fedcba9876543210fedcba9876543210");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.committed);
    Write("[ClientParams]\nDocumentLog=true\nDocumentTaskLog=true\n");
    std::unique_ptr<TClientStores> session = LoadClientStores(Folder());
    const TClientIniValues read = ClientIniValues(*session);
    // Written by hand under the killed host's id, as if that host had prepared it and never
    // committed. It appears after this session has loaded, so it is the prepare step that meets
    // it.
    WriteFileAtomically(QDir(Folder()).filePath(Q(".client.ini.") + killed + Q(".tmp")),
                        "[ClientParams]\nDocumentLog=false\nDocumentTaskLog=true\n");
    session->clientParams.SetDocumentTaskLog(false);
    QStringList asked;
    // The callback stands in for asking the server whether the save with a given id was committed.
    // The id comes from the name of the leftover file, while mine names the file prepared here.
    std::optional<TPreparedClientIni> prepared =
        PrepareClientStoreChanges(Folder(), read, *session, mine, [&](const QString& id) {
          asked << id;
          return c.committed;
        });
    ASSERT_TRUE(prepared);
    // The question is put once, and about the killed host's id only; our own save is still
    // undecided at this point.
    EXPECT_EQ(asked, QStringList{killed});
    ASSERT_EQ(prepared->Settled().lines.size(), 1);
    EXPECT_TRUE(prepared->Settled().lines[0].contains(QString::fromUtf8(c.line)))
        << prepared->Settled().lines[0].toStdString();
    // Until Commit() the merged text waits in a file under our own id, which is what another host
    // would find if this one died now.
    EXPECT_TRUE(QFile::exists(QDir(Folder()).filePath(Q(".client.ini.") + mine + Q(".tmp"))));
    prepared->Commit();
    EXPECT_EQ(Read(), c.result);
    // Both prepared files are gone, the killed host's and ours. The lock file stays in the folder.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{Q("client.ini"), Q("client.ini.lock")}));
  }
}

// The next start reads client.ini only up to the limit, so an OK that would write more is refused
// before anything is stored, naming the size and the limit, and the file stays as it was.
TEST_F(ClientIniChanges, AFileTheNextStartWouldRefuseForItsSizeIsNeverWritten) {
  const QByteArray head = "[ClientParams]\nDocumentLog=true\n[Other Program]\nbulk=";
  // The file comes to head + (limit - head - 200) + 1 bytes, that is 199 below the limit. The
  // blank line, section header, key and line end of the new setting take 38 bytes, so a
  // 300-character folder overshoots the limit by 139 while a 100-character one ends 61 below it.
  const QByteArray nearTheLimit = head + QByteArray(kMaxSettingsFileBytes - head.size() - 200, 'x') + "\n";
  Write(nearTheLimit);
  std::unique_ptr<TClientStores> session = LoadClientStores(Folder());
  const TClientIniValues read = ClientIniValues(*session);
  session->pelk2ClientParams.SetUFKExportFolder(QString(300, u'p'));
  try {
    PrepareClientStoreChanges(Folder(), read, *session);
    ADD_FAILURE() << "prepared a file beyond the limit";
  } catch (const EStoreError& error) {
    EXPECT_TRUE(error.Message().contains(Q("занял бы 167773"))) << error.what();
    EXPECT_TRUE(error.Message().contains(QString::number(kMaxSettingsFileBytes))) << error.what();
    EXPECT_TRUE(error.Message().contains(Path())) << error.what();
  }
  EXPECT_EQ(Read(), nearTheLimit);
  // Within the limit the same session's change is written.
  session->pelk2ClientParams.SetUFKExportFolder(QString(100, u'p'));
  // The same snapshot and session are used again, so a refused prepare must leave both usable and
  // must not go on holding the lock.
  EXPECT_TRUE(SaveClientStoreChanges(Folder(), read, *session));
  EXPECT_LE(Read().size(), kMaxSettingsFileBytes);
}

TEST_F(ClientIniChanges, TheListTakesThisSessionsAdditionsRemovalsAndChangesOnly) {
  // read is the list as the session loads it, mine the list the session then sets, onDisk what
  // another program has left meanwhile, and expected the outcome of merging mine against read into
  // onDisk.
  struct Case {
    const char* name;
    TEntries read, mine, onDisk, expected;
  };
  const TEntries ab{{Q("A"), Q("/a.ini")}, {Q("B"), Q("/b.ini")}};
  // The merge goes entry by entry. For example, we change A and leave B alone while they remove B:
  // A takes our value, and B stays removed because we did nothing to it. When names differ only in
  // case, our new value for B goes to their "b", which keeps its spelling.
  const Case cases[] = {
      {"nobody else changed it: ours, in our order",
       ab,
       {{Q("B"), Q("/b.ini")}, {Q("C"), Q("/c.ini")}, {Q("A"), Q("/a2.ini")}},
       ab,
       {{Q("B"), Q("/b.ini")}, {Q("C"), Q("/c.ini")}, {Q("A"), Q("/a2.ini")}}},
      {"we did not touch it: theirs stays", ab, ab, {{Q("Z"), Q("/z.ini")}}, {{Q("Z"), Q("/z.ini")}}},
      {"both added",
       ab,
       {{Q("A"), Q("/a.ini")}, {Q("B"), Q("/b.ini")}, {Q("Ours"), Q("/o.ini")}},
       {{Q("A"), Q("/a.ini")}, {Q("Theirs"), Q("/t.ini")}, {Q("B"), Q("/b.ini")}},
       {{Q("A"), Q("/a.ini")}, {Q("Theirs"), Q("/t.ini")}, {Q("B"), Q("/b.ini")}, {Q("Ours"), Q("/o.ini")}}},
      {"we removed one, they changed the other",
       ab,
       {{Q("B"), Q("/b.ini")}},
       {{Q("A"), Q("/a.ini")}, {Q("B"), Q("/b2.ini")}},
       {{Q("B"), Q("/b2.ini")}}},
      {"we changed one, they removed the other",
       ab,
       {{Q("A"), Q("/mine.ini")}, {Q("B"), Q("/b.ini")}},
       {{Q("A"), Q("/a.ini")}},
       {{Q("A"), Q("/mine.ini")}}},
      {"names match ignoring case",
       ab,
       {{Q("A"), Q("/a.ini")}, {Q("B"), Q("/b3.ini")}},
       {{Q("a"), Q("/a.ini")}, {Q("b"), Q("/b.ini")}, {Q("C"), Q("/c.ini")}},
       {{Q("a"), Q("/a.ini")}, {Q("b"), Q("/b3.ini")}, {Q("C"), Q("/c.ini")}}},
      {"they emptied it, we added",
       ab,
       {{Q("A"), Q("/a.ini")}, {Q("B"), Q("/b.ini")}, {Q("New"), Q("/n.ini")}},
       {},
       {{Q("New"), Q("/n.ini")}}},
  };
  for (const Case& c : cases) {
    Write("[ClientParams]\nDocumentLog=true\n" + ListSection(c.read));
    std::unique_ptr<TClientStores> session = LoadClientStores(Folder());
    // Guards the starting point: if the file did not load as c.read, the differences found later
    // would not be the ones the case describes.
    ASSERT_EQ(EntriesOf(session->pelk2ClientParams.GetExchangeINIFiles()), c.read) << c.name;
    const TClientIniValues read = ClientIniValues(*session);
    Write("[ClientParams]\nDocumentLog=true\n" + ListSection(c.onDisk));
    session->pelk2ClientParams.SetExchangeINIFiles(ListOf(c.mine));
    // The result is not checked here because one case changes nothing and has nothing to save.
    SaveClientStoreChanges(Folder(), read, *session);
    EXPECT_EQ(EntriesOf(LoadClientStores(Folder())->pelk2ClientParams.GetExchangeINIFiles()), c.expected) << c.name;
  }
}

TEST_F(ClientIniChanges, ListEntriesThatStayKeepTheirSpellingWhenOthersChange) {
  const QByteArray before =
      "[Pelk2ClientParams.ExchangeINIFiles]\n"
      "Quoted = \"C:\\\\ini\\\\a.ini\"\n"
      "Spaced  =  /b.ini  \n"
      "Changed=/old.ini\n"
      "Respelt=/r.ini\n"
      "Removed=/gone.ini\n";
  Write(before);
  std::unique_ptr<TClientStores> session = LoadClientStores(Folder());
  const TClientIniValues read = ClientIniValues(*session);
  // The values are given as the parser yields them: the quoted one without quotes and with single
  // backslashes, the spaced one trimmed. Both therefore count as unchanged and keep their lines
  // byte for byte. RESPELT differs from the file in letter case only, yet its line is written
  // anew, and Removed goes because it is absent here.
  session->pelk2ClientParams.SetExchangeINIFiles(ListOf({{Q("Quoted"), Q("C:\\ini\\a.ini")},
                                                         {Q("Spaced"), Q("/b.ini")},
                                                         {Q("Changed"), Q("/new.ini")},
                                                         {Q("RESPELT"), Q("/r.ini")},
                                                         {Q("Added"), Q("/added.ini")}}));
  ASSERT_TRUE(SaveClientStoreChanges(Folder(), read, *session));
  EXPECT_EQ(Read(),
            "[Pelk2ClientParams.ExchangeINIFiles]\n"
            "Quoted = \"C:\\\\ini\\\\a.ini\"\n"
            "Spaced  =  /b.ini  \n"
            "Changed=/new.ini\n"
            "RESPELT=/r.ini\n"
            "Added=/added.ini\n");
}

TEST_F(ClientIniChanges, TwoSessionsTakeTurnsAndNeitherLosesTheOthersChange) {
  Write("[ClientParams]\nDocumentLog=true\nDocumentTaskLog=true\n");
  std::unique_ptr<TClientStores> session = LoadClientStores(Folder());
  const TClientIniValues read = ClientIniValues(*session);
  session->clientParams.SetDocumentTaskLog(false);

  // The other session holds the lock from its reading to its writing, and is slow in between.
  int ready[2];
  // The pipe tells the parent that the child already holds the lock. Without it the parent could
  // save first and the turn-taking would go untested.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  // The child leaves only through _exit, so it never returns into gtest and never runs the
  // fixture's destructor, which would delete the folder the parent is still using.
  if (other == 0) {
    // Drops every inherited descriptor above the standard three except the pipe's writing end, so
    // the child works only through files it opens itself.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != ready[1]) ::close(fd);
    try {
      // Declared inside the try block so that it covers the read, the pause and the write as one
      // turn.
      TFileLock lock(ClientIniPath(Folder()));
      const QByteArray before = ReadFileIfExists(ClientIniPath(Folder())).value_or(QByteArray());
      (void)::write(ready[1], "x", 1);
      ::usleep(400'000);
      QByteArray after = before;
      // Matches only the DocumentLog line; "DocumentTaskLog=true" does not contain the searched
      // text.
      after.replace("DocumentLog=true", "DocumentLog=false");
      WriteFileAtomically(ClientIniPath(Folder()), after);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  char signal = 0;
  // Blocks until the child has the lock. As the parent has closed its own writing end, a child
  // that died early gives end of file and a failed assertion instead of a hang.
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);
  // Called while the child is still pausing, so it has to wait for the lock and read the file
  // afterwards. Otherwise the child would write its older copy over our change, and
  // DocumentTaskLog would be true again.
  ASSERT_TRUE(SaveClientStoreChanges(Folder(), read, *session));
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  // The child exits with 1 if taking the lock, reading or writing threw.
  ASSERT_EQ(WEXITSTATUS(status), 0);

  const std::unique_ptr<TClientStores> next = LoadClientStores(Folder());
  EXPECT_FALSE(next->clientParams.GetDocumentLog()) << "the other session's change was lost";
  EXPECT_FALSE(next->clientParams.GetDocumentTaskLog()) << "this session's change was lost";
}

}  // namespace
