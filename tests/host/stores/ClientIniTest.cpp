/*
 * Checks that the stores and client.ini turn into each other without loss, and that bad input is
 * refused with the file left alone. A table of StoreValue entries drives the broad tests: each
 * entry can set its value, read it back as text and name the line the file must hold. The tests
 * save or write raw bytes into a temporary folder, load into new stores and compare values, lines
 * or whole files. Narrower tests cover awkward strings, hand-written spellings, line endings,
 * error messages and access rights.
 */
#include "host/stores/ClientIni.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <sys/stat.h>

#include "host/stores/StoreError.h"
#include "platform/sysutils/Exception.h"
#include "tests/support/Files.h"
#include "tests/support/Text.h"

namespace {

// The lines of one section of client.ini, header excluded.
QStringList SectionLines(const QString& text, const QString& section) {
  QStringList lines;
  bool inside = false;
  for (const QString& line : text.split(u'\n')) {
    if (line.startsWith(u'[')) {
      // The header must match exactly, letter case included, although the loader accepts other
      // cases. A line starting with a bracket ends the section before it, so a name that begins
      // with one must be quoted in the file to be seen as an entry.
      inside = line == u'[' + section + u']';
      continue;
    }
    // Lines are returned raw, comments and quotes included, so callers compare the exact spelling
    // in the file.
    if (inside && !line.isEmpty()) lines << line;
  }
  return lines;
}

// The Repr overloads bring values of different types to one text form, so a single table can hold
// them. For switches this is also the spelling used in client.ini.
QString Repr(bool value) { return value ? Q("true") : Q("false"); }
QString Repr(int value) { return QString::number(value); }
// The prefix keeps a colour from comparing equal to a plain number: 0x20000000 gives "colour
// 20000000".
QString Repr(TColor value) { return Q("colour ") + QString::number(value, 16); }
// The quotes keep an empty string or outer spaces visible in a failure message.
QString Repr(const QString& value) { return Q("string '") + value + u'\''; }

// The second parameter only picks the overload by its type. It is passed as null and not used, so
// a new store needs one more overload here.
TClientParams& StoreOf(TClientStores& s, TClientParams*) { return s.clientParams; }
TUpdaterParams& StoreOf(TClientStores& s, TUpdaterParams*) { return s.updaterParams; }
TPelk2ClientParams& StoreOf(TClientStores& s, TPelk2ClientParams*) { return s.pelk2ClientParams; }
// Lets a caller name the store as a template argument and supplies the null pointer that chooses
// among the overloads above.
template <class Store>
Store& StoreOf(TClientStores& s) {
  return StoreOf(s, static_cast<Store*>(nullptr));
}
template <class Store>
const Store& StoreOf(const TClientStores& s) {
  // The cast only serves to reuse the overloads for a const object: nothing is written through it,
  // and the result is const again.
  return StoreOf<Store>(const_cast<TClientStores&>(s));
}

// One store value: how a page sets and reads it, the value the test gives it, and the line that
// client.ini must hold for it.
struct StoreValue {
  QString section;
  QString key;
  // Takes the stores as an argument, so one entry can be applied to new, changed and reloaded
  // stores alike.
  std::function<void(TClientStores&)> set;
  std::function<QString(const TClientStores&)> get;
  QString expected;  // Repr of the value given
  // The text after the equals sign exactly as saved, with quotes and escapes where the value needs
  // them.
  QString iniValue;
};

// Binds a getter and a setter of the store to one value. The lambdas capture copies, since they
// run long after this call has returned. The expected text and the file text are given separately
// because they differ, as with colours and quoted strings.
template <class Store, class Getter, class Setter, class T>
StoreValue Value(const char* section, const char* key, Getter get, Setter set, T value, const char* iniValue) {
  return StoreValue{Q(section),
                    Q(key),
                    [=](TClientStores& s) { (StoreOf<Store>(s).*set)(value); },
                    [=](const TClientStores& s) { return Repr((StoreOf<Store>(s).*get)()); },
                    Repr(value),
                    Q(iniValue)};
}

// A boolean gets the opposite of its initial value, so that every key is seen to change.
template <class Store>
StoreValue Flipped(const char* section, const char* key, bool (Store::*get)() const, void (Store::*set)(bool)) {
  // The initial value is asked of a new store rather than written down here, so the table stays
  // right if a default changes.
  const TClientStores fresh;
  const bool value = !(StoreOf<Store>(fresh).*get)();
  return Value<Store>(section, key, get, set, value, value ? "true" : "false");
}

// The one name gives both the key in the file and the accessors, so these macros fit only where
// the two agree. Accessors such as Get_UpdateKind have to be spelled out through Value.
#define CLIENT_BOOL(Name) \
  Flipped<TClientParams>("ClientParams", #Name, &TClientParams::Get##Name, &TClientParams::Set##Name)
#define CLIENT(Name, value, ini) \
  Value<TClientParams>("ClientParams", #Name, &TClientParams::Get##Name, &TClientParams::Set##Name, value, ini)
#define PELK2_BOOL(Name)                                                                  \
  Flipped<TPelk2ClientParams>("Pelk2ClientParams", #Name, &TPelk2ClientParams::Get##Name, \
                              &TPelk2ClientParams::Set##Name)
#define PELK2(Name, value, ini)                                                         \
  Value<TPelk2ClientParams>("Pelk2ClientParams", #Name, &TPelk2ClientParams::Get##Name, \
                            &TPelk2ClientParams::Set##Name, value, ini)

std::vector<StoreValue> AllStoreValues() {
  const TClientStores fresh;
  // This switch is a plain data member without accessors, so its entry below has lambdas of its
  // own and needs the opposite value worked out here.
  const bool stickAvailable = !fresh.clientParams.StickDocumentLogBottomAvailable;
  // Numbers include both ends of the int range, and colours are written as eight upper-case hex
  // digits, so 0 becomes 0x00000000. Backslashes, semicolons and equals signs inside a string need
  // no quotes, but outer spaces do. A string with quotes, tabs or line breaks is quoted and
  // escaped, and its backslashes are then doubled. A new value must differ from the initial one,
  // or the round trip test rejects it.
  return {
      CLIENT_BOOL(ShowDocNumberIfItIsChangedByServer),
      CLIENT_BOOL(DocumentLog),
      CLIENT_BOOL(DocumentTaskLog),
      CLIENT_BOOL(SaveDocLogToFile),
      CLIENT_BOOL(ShowCreatedDocuments),
      CLIENT_BOOL(RequireConfirmForTackAction),
      CLIENT_BOOL(RequireConfirmForAloneAction),
      CLIENT_BOOL(AutoSaveDocBeforeAction),
      CLIENT_BOOL(ShowProcessJobForm),
      CLIENT_BOOL(GridShowToolTips),
      CLIENT_BOOL(GridShowTitleToolTips),
      CLIENT_BOOL(GridMultilineTitles),
      CLIENT_BOOL(DocumentLogAlwaysOnTop),
      CLIENT_BOOL(ShowDocumentLogOnStart),
      CLIENT_BOOL(DocumentLogShowTime),
      CLIENT_BOOL(StickDocumentLogBottomOnShow),
      CLIENT_BOOL(ShowDialogueOnExit),
      CLIENT(DocExecutionTimeout, INT_MIN, "-2147483648"),
      CLIENT(GridInplaceSearchTimeOut, 7, "7"),
      CLIENT(CheckMailTimeInterval, INT_MAX, "2147483647"),
      CLIENT(FooterColor, TColor{0x20000000}, "0x20000000"),
      CLIENT(FooterFontColor, TColor{0xFF00000F}, "0xFF00000F"),
      CLIENT(EnabledForEditColumnColor, TColor{0x00FFFFFF}, "0x00FFFFFF"),
      CLIENT(DisabledForEditColumnColor, TColor{0x80000005}, "0x80000005"),
      CLIENT(GridReadOnlyColumnColor, TColor{0}, "0x00000000"),
      CLIENT(FilterPanelColor, TColor{0xFFFFFFFF}, "0xFFFFFFFF"),
      CLIENT(GridLinesColor, TColor{0x00123456}, "0x00123456"),
      StoreValue{Q("ClientParams"), Q("StickDocumentLogBottomAvailable"),
                 [=](TClientStores& s) { s.clientParams.StickDocumentLogBottomAvailable = stickAvailable; },
                 [](const TClientStores& s) { return Repr(s.clientParams.StickDocumentLogBottomAvailable); },
                 Repr(stickAvailable), Repr(stickAvailable)},
      // First among the updater's values: making the store anew is the way to give it this one.
      StoreValue{Q("UpdaterParams"), Q("ServerUpdateKind"),
                 [](TClientStores& s) { s.updaterParams = TUpdaterParams(4); },
                 [](const TClientStores& s) { return Repr(s.updaterParams.GetServerUpdateKind()); }, Repr(4), Q("4")},
      Value<TUpdaterParams>("UpdaterParams", "CheckUpdate", &TUpdaterParams::GetCheckUpdate,
                            &TUpdaterParams::SetCheckUpdate, 3, "3"),
      Value<TUpdaterParams>("UpdaterParams", "UpdateKind", &TUpdaterParams::Get_UpdateKind,
                            &TUpdaterParams::Set_UpdateKind, 4, "4"),
      PELK2(UFKExportFolder, Q("C:\\Обмен\\УФК\\Экспорт\\"), "C:\\Обмен\\УФК\\Экспорт\\"),
      PELK2(UFKImportFolder, Q("/data/a;b=c#d"), "/data/a;b=c#d"),
      PELK2(UFKBackupFolder, Q("  leading and trailing  "), "\"  leading and trailing  \""),
      PELK2(ImportCreditFolder, Q("\"q\"\tt\nn\r\\"), "\"\\\"q\\\"\\tt\\nn\\r\\\\\""),
      PELK2_BOOL(ImportLog),
      PELK2_BOOL(DisplayDotInCodes),
      PELK2_BOOL(BudgetEditorLog),
      PELK2_BOOL(NullReceiverAsIncomeForSplitting),
      PELK2(LoanDocBackPayWarning, -1, "-1"),
      PELK2(GuaranteeObligationFinishDateWarning, 0, "0"),
      PELK2(BaseBackpayCurrentColor, TColor{0x20000000}, "0x20000000"),
      PELK2(PercentBackpayCurrentColor, TColor{0xFF000018}, "0xFF000018"),
      PELK2(BaseBackpayWarningColor, TColor{0x00FFFFFF}, "0x00FFFFFF"),
      PELK2(PercentBackpayWarningColor, TColor{0x1FFFFFFF}, "0x1FFFFFFF"),
      PELK2(GuaranteeObligationFinishDateWarningColor, TColor{0x7F000000}, "0x7F000000"),
  };
}

// Names and values that would be misread if written bare: a leading semicolon, hash or bracket
// would look like a comment or a header, and outer spaces would be trimmed.
TStringValueList AwkwardList() {
  TStringValueList list;
  list.SetValue(Q("Казначейство"), Q("/srv/обмен/ufk.ini"));
  list.SetValue(Q("Банк"), Q("C:\\Обмен\\bank=1;2.ini"));
  list.SetValue(Q("  leading"), Q("x"));
  // An empty name is allowed in the list, though a bare line starting with an equals sign is an
  // error in the file, so it has to be written in another form.
  list.SetValue(QString(), Q("unnamed"));
  list.SetValue(Q(";semicolon"), Q("a;b"));
  list.SetValue(Q("[bracket]"), Q("[v]"));
  // An entry with an empty value must stay in the list and not be taken for a removed one.
  list.SetValue(Q("#hash"), QString());
  list.SetValue(Q("quote\"inside"), Q("\"v\""));
  list.SetValue(Q("tab\tname"), Q("\t"));
  return list;
}

class ClientIni : public testing::Test {
protected:
  QString Folder() const { return dir_.path(); }
  QString Path() const { return ClientIniPath(dir_.path()); }
  // Includes hidden entries, so that leftovers of a save are noticed as well.
  QStringList FolderEntries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

private:
  QTemporaryDir dir_;
};

TEST_F(ClientIni, EveryValueRoundTripsThroughTheStoreAndTheFile) {
  const std::vector<StoreValue> values = AllStoreValues();
  const TClientStores fresh;
  TClientStores stores;
  // The list is set apart from the table because it fills a section of its own and has no single
  // line to look for.
  stores.pelk2ClientParams.SetExchangeINIFiles(AwkwardList());
  // All values are set before the first is checked, so a setter that disturbs another value is
  // caught too.
  for (const StoreValue& v : values) v.set(stores);
  for (const StoreValue& v : values) {
    // Guards the table itself: a value equal to the initial one would pass even if setting, saving
    // or loading it did nothing.
    EXPECT_NE(v.get(fresh), v.expected) << v.key.toStdString() << " must differ from its initial value";
    EXPECT_EQ(v.get(stores), v.expected) << v.key.toStdString();
  }

  SaveClientStores(Folder(), stores);
  const QByteArray written = ReadBytes(Path());
  const QString text = QString::fromUtf8(written);
  // Compares whole lines within the right section, so a wrong key, spelling or section fails here
  // even if loading would forgive it.
  for (const StoreValue& v : values)
    EXPECT_TRUE(SectionLines(text, v.section).contains(v.key + u'=' + v.iniValue)) << v.key.toStdString() << " in\n"
                                                                                   << text.toStdString();

  // Loading into new stores stands for a restart: nothing can come from the objects that were
  // saved.
  const std::unique_ptr<TClientStores> restarted = LoadClientStores(Folder());
  for (const StoreValue& v : values) EXPECT_EQ(v.get(*restarted), v.expected) << v.key.toStdString();
  EXPECT_EQ(restarted->pelk2ClientParams.GetExchangeINIFiles(), AwkwardList());

  // Saving what was loaded changes nothing.
  SaveClientStores(Folder(), *restarted);
  EXPECT_EQ(ReadBytes(Path()), written);
  EXPECT_EQ(FolderEntries(), QStringList{Q("client.ini")});
}

TEST_F(ClientIni, TheListKeepsItsOrderInASectionOfItsOwn) {
  TClientStores stores;
  TStringValueList list;
  list.SetValue(Q("Второй"), Q("/b.ini"));
  // Only the first equals sign divides a line, so the value here is /a=1.ini, with no quotes
  // needed.
  list.SetValue(Q("Первый"), Q("/a=1.ini"));
  list.SetValue(Q("Пустой"), QString());
  stores.pelk2ClientParams.SetExchangeINIFiles(list);
  SaveClientStores(Folder(), stores);
  EXPECT_EQ(SectionLines(QString::fromUtf8(ReadBytes(Path())), Q("Pelk2ClientParams.ExchangeINIFiles")),
            (QStringList{Q("Второй=/b.ini"), Q("Первый=/a=1.ini"), Q("Пустой=")}));

  // The file already holds three entries. A save that only added or replaced lines would leave
  // them there, and the count below would be 3.
  list.Clear();
  stores.pelk2ClientParams.SetExchangeINIFiles(list);
  SaveClientStores(Folder(), stores);
  EXPECT_EQ(LoadClientStores(Folder())->pelk2ClientParams.GetExchangeINIFiles().Count(), 0);
}

TEST_F(ClientIni, AwkwardStringsRoundTrip) {
  QString loneSurrogate = Q("a");
  // Half of a surrogate pair has no UTF-8 form, so it can't be written as it is. It has to survive
  // the round trip without making the file invalid.
  loneSurrogate += QChar(0xD800);
  // The last string starts with a backslash followed by u0041 and must come back as those six
  // characters, not as the letter A. Escapes therefore count only inside quotes.
  const QString strings[] = {
      QString(),
      Q(" "),
      Q("\t"),
      Q("\""),
      Q("\\"),
      Q("\"unclosed"),
      Q("ends with quote\""),
      Q(";looks like a comment"),
      Q("#too"),
      Q("[Section]"),
      Q("a=b=c"),
      Q("Обмен\\Выгрузка\\"),
      Q("control\x01\x1F\x7F"),
      Q("\r\n"),
      Q("𝄞 clef"),
      loneSurrogate,
      QString(10000, u'ж'),
      Q("\\u0041 is not an escape here"),
  };
  for (const QString& value : strings) {
    TClientStores stores;
    stores.pelk2ClientParams.SetUFKExportFolder(value);
    // The file from the round before is still there, so each save also has to replace an awkward
    // value, not just add one.
    SaveClientStores(Folder(), stores);
    const QByteArray bytes = ReadBytes(Path());
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work when the result is turned into a QString, so this variable has to
    // exist before hasError is asked.
    const QString decoded = decoder.decode(bytes);
    EXPECT_FALSE(decoder.hasError()) << "the file must stay UTF-8";
    EXPECT_EQ(LoadClientStores(Folder())->pelk2ClientParams.GetUFKExportFolder(), value) << bytes.toStdString();
  }
}

TEST_F(ClientIni, ColoursAreReadInHexOrDecimal) {
  struct Case {
    const char* text;
    TColor colour;
  };
  // Decimal text may be signed or unsigned and stands for the same 32 bits: -16777201 plus
  // 4294967296 is 4278190095, which is 0xFF00000F. The ends of the accepted range are -2147483648
  // and 4294967295.
  const Case cases[] = {
      {"0x20000000", 0x20000000}, {"0xff00000f", 0xFF00000F},  {"0X1", 0x1},
      {"0x00FFFFFF", 0x00FFFFFF}, {"536870912", 0x20000000},   {"-16777201", 0xFF00000F},
      {"4294967295", 0xFFFFFFFF}, {"-2147483648", 0x80000000}, {"+5", 5},
  };
  for (const Case& c : cases) {
    WriteBytes(Path(), QByteArray("[ClientParams]\nGridLinesColor=") + c.text + '\n');
    EXPECT_EQ(LoadClientStores(Folder())->clientParams.GetGridLinesColor(), c.colour) << c.text;
  }
}

TEST_F(ClientIni, HandWrittenSwitchesAreReadAndWrittenBackAsTrueOrFalse) {
  struct Case {
    const char* text;
    bool value;
  };
  // Letter case and outer spaces don't matter, but the list of words is closed: y, 2 and enabled
  // are refused in the test of corrupt files.
  const Case cases[] = {
      {"1", true},    {"0", false},   {"yes", true},    {"No", false},     {"ON", true},
      {"off", false}, {"TRUE", true}, {"False", false}, {"  Yes  ", true},
  };
  for (const Case& c : cases) {
    // Set against the initial value, so that a misread cannot pass for the right one.
    const QByteArray bytes = QByteArray("[ClientParams]\nGridMultilineTitles=") + c.text + "\nDocumentLog=" + c.text +
                             "\n[Pelk2ClientParams]\nNullReceiverAsIncomeForSplitting=" + c.text + "\n";
    WriteBytes(Path(), bytes);
    const std::unique_ptr<TClientStores> loaded = LoadClientStores(Folder());
    EXPECT_EQ(loaded->clientParams.GetGridMultilineTitles(), c.value) << c.text;
    EXPECT_EQ(loaded->clientParams.GetDocumentLog(), c.value) << c.text;
    EXPECT_EQ(loaded->pelk2ClientParams.GetNullReceiverAsIncomeForSplitting(), c.value) << c.text;
    // A full save respells a switch even when its value is unchanged, so 1 becomes true.
    // SaveClientStoreChanges differs here: it leaves such a line alone.
    SaveClientStores(Folder(), *loaded);
    const QString text = QString::fromUtf8(ReadBytes(Path()));
    EXPECT_TRUE(SectionLines(text, Q("ClientParams")).contains(Q("DocumentLog=") + Repr(c.value)))
        << text.toStdString();
    EXPECT_TRUE(
        SectionLines(text, Q("Pelk2ClientParams")).contains(Q("NullReceiverAsIncomeForSplitting=") + Repr(c.value)))
        << text.toStdString();
  }
}

TEST_F(ClientIni, AValueEndingInACarriageReturnKeepsItThroughWritesAndReads) {
  // CR CR LF: the last CR ends the line, the one before it belongs to the value.
  WriteBytes(Path(),
             "; written twice on Windows\r\r\n[Pelk2ClientParams]\r\nUFKExportFolder=C:\\Обмен\r\r\n"
             "UFKImportFolder=plain\r\n");
  // The line ends in CR CR LF and only the last CR goes with the LF, so one CR remains in the
  // value. UFKImportFolder, with a single CR, reads as plain.
  const QString expected = Q("C:\\Обмен\r");
  std::unique_ptr<TClientStores> stores = LoadClientStores(Folder());
  // Stops here on a misread, since the rest would only show that a wrong value is kept.
  ASSERT_EQ(stores->pelk2ClientParams.GetUFKExportFolder(), expected);
  EXPECT_EQ(stores->pelk2ClientParams.GetUFKImportFolder(), Q("plain"));
  // Saved untouched, and saved around a change of another value.
  SaveClientStores(Folder(), *stores);
  const QByteArray once = ReadBytes(Path());
  stores = LoadClientStores(Folder());
  EXPECT_EQ(stores->pelk2ClientParams.GetUFKExportFolder(), expected) << once.toStdString();
  SaveClientStores(Folder(), *stores);
  EXPECT_EQ(ReadBytes(Path()), once) << "a second round changes nothing";
  // Changing a neighbour makes the save write the file anew around the value ending in CR, which
  // must not lose it on the way.
  stores->pelk2ClientParams.SetUFKImportFolder(Q("other"));
  SaveClientStores(Folder(), *stores);
  EXPECT_EQ(LoadClientStores(Folder())->pelk2ClientParams.GetUFKExportFolder(), expected);
}

TEST_F(ClientIni, AnErrorQuotesOnlyTheBeginningOfALongInput) {
  const QByteArray huge(5'000'000, 'x');
  // Each case puts the long text where a different error would quote it: a switch, a number, a
  // repeated key, a repeated section and a list name containing an equals sign. The repeated key
  // is refused even in a section that the stores don't use.
  const QByteArray cases[] = {
      "[ClientParams]\nDocumentLog=" + huge + "\n",
      "[Pelk2ClientParams]\nLoanDocBackPayWarning=" + huge + "\n",
      "[Other]\n" + huge + "=1\n" + huge + "=2\n",
      "[" + huge + "]\n[" + huge + "]\n",
      "[Pelk2ClientParams.ExchangeINIFiles]\n\"" + huge + "=\"=1\n",
  };
  for (const QByteArray& bytes : cases) {
    WriteBytes(Path(), bytes);
    try {
      LoadClientStores(Folder());
      // Failure output is cut short too, or one failed case would print five million characters.
      ADD_FAILURE() << "loaded " << bytes.left(40).toStdString();
    } catch (const EStoreError& error) {
      // The limit covers the whole message, path included, so the quoted part has to be well below
      // 600 characters.
      EXPECT_LT(error.Message().size(), 600) << error.Message().left(600).toStdString();
      EXPECT_TRUE(error.Message().contains(Path())) << error.Message().left(600).toStdString();
      // The message also gives the full length of the text it cut, so a reader can tell that the
      // quotation is not complete.
      EXPECT_TRUE(error.Message().contains(u"всего символов:")) << error.Message().left(600).toStdString();
    }
  }
}

TEST_F(ClientIni, AMissingFileGivesTheInitialValuesAndWritesNothing) {
  // Neither this folder nor its parent exists, so loading has to manage without both and must not
  // create them.
  const QString absent = Folder() + Q("/not/yet");
  const std::unique_ptr<TClientStores> loaded = LoadClientStores(absent);
  const TClientStores fresh;
  for (const StoreValue& v : AllStoreValues()) EXPECT_EQ(v.get(*loaded), v.get(fresh)) << v.key.toStdString();
  EXPECT_EQ(loaded->pelk2ClientParams.GetExchangeINIFiles().Count(), 0);
  EXPECT_FALSE(QDir(absent).exists());

  // What a new user sees first.
  EXPECT_LE(loaded->clientParams.GetDocExecutionTimeout(), 0) << "asynchronous mode starts off";
  // The sign switches asynchronous mode while the size keeps the wait time. Together the two
  // checks demand a value below zero: 0 would pass the first and fail this one.
  EXPECT_GT(-loaded->clientParams.GetDocExecutionTimeout(), 0) << "with a wait time ready";
  EXPECT_EQ(loaded->clientParams.GetGridLinesColor(), clDefault);
  EXPECT_EQ(loaded->updaterParams.Get_UpdateKind(), 3);
  EXPECT_EQ(loaded->updaterParams.GetServerUpdateKind(), 0);
}

TEST_F(ClientIni, AbsentKeysKeepTheirInitialValues) {
  // Covers three kinds of absence: a section with one key, a section with none, and no
  // UpdaterParams section at all.
  WriteBytes(Path(), "[ClientParams]\nDocumentLog=false\n[Pelk2ClientParams]\n");
  const std::unique_ptr<TClientStores> loaded = LoadClientStores(Folder());
  const TClientStores fresh;
  for (const StoreValue& v : AllStoreValues()) {
    // The key alone is enough to pick the entry, since DocumentLog occurs in one section only.
    const QString expected = v.key == u"DocumentLog" ? Repr(false) : v.get(fresh);
    EXPECT_EQ(v.get(*loaded), expected) << v.key.toStdString();
  }
}

TEST_F(ClientIni, AFileWrittenByHandIsReadAndWhatOthersWroteSurvivesASave) {
  // Mixes what editors and people leave behind: a byte order mark, CR LF endings, lower-case
  // names, spaces around the equals sign and a quoted number. A semicolon after a value belongs to
  // that value; only a line that begins with one is a comment.
  const QByteArray handWritten =
      "\xEF\xBB\xBF; kept by hand\r\n"
      "[clientparams]\r\n"
      "  documentlog = FALSE  \r\n"
      "FutureOption=42 ; not a comment\r\n"
      "  # indented comment\r\n"
      "\r\n"
      "[Other Program]\r\n"
      "x = \"y\"\r\n"
      "\r\n"
      "[UpdaterParams]\r\n"
      "CheckUpdate=\"1\"\r\n";
  WriteBytes(Path(), handWritten);
  std::unique_ptr<TClientStores> stores = LoadClientStores(Folder());
  EXPECT_FALSE(stores->clientParams.GetDocumentLog());
  EXPECT_EQ(stores->updaterParams.GetCheckUpdate(), 1);

  stores->clientParams.SetDocumentTaskLog(false);
  SaveClientStores(Folder(), *stores);
  // Splits at LF alone, so a CR left by the save would stay at the end of a line and fail the
  // comparisons below. The saved file therefore has plain LF endings.
  const QStringList lines = QString::fromUtf8(ReadBytes(Path())).split(u'\n');
  ASSERT_GE(lines.size(), 12);
  // A value the program writes takes its own spelling, in its old place.
  EXPECT_EQ(lines.mid(0, 4), (QStringList{Q("; kept by hand"), Q("[clientparams]"), Q("DocumentLog=false"),
                                          Q("FutureOption=42 ; not a comment")}));
  // The store's other keys come after the section's last entry, before its comment and blank line.
  EXPECT_TRUE(lines.contains(Q("DocumentTaskLog=false")));
  const qsizetype comment = lines.indexOf(Q("  # indented comment"));
  // The first four lines are fixed by the check above, so with nothing inserted the comment would
  // be at index 4. A higher index shows that keys were added before it, and also rules out the -1
  // of a failed search.
  ASSERT_GT(comment, 4);
  EXPECT_EQ(lines.mid(comment, 4),
            (QStringList{Q("  # indented comment"), QString(), Q("[Other Program]"), Q("x = \"y\"")}));
  // Without its quotes this value is already the text the program would write, so the line stays.
  // FALSE differs from false, which is why DocumentLog was rewritten above.
  EXPECT_TRUE(lines.contains(Q("CheckUpdate=\"1\""))) << "an unchanged value stays as it was written";

  const std::unique_ptr<TClientStores> again = LoadClientStores(Folder());
  EXPECT_FALSE(again->clientParams.GetDocumentTaskLog());
  EXPECT_FALSE(again->clientParams.GetDocumentLog());
}

TEST_F(ClientIni, ACorruptFileRaisesNamingTheLineAndIsNeverOverwritten) {
  struct Case {
    const char* text;
    int line;  // 0: the message names no line
  };
  // Several numbers lie one step outside their range: 2147483648 for an int, 4294967296 and
  // -2147483649 for a colour. Keys, sections and list names are compared without regard to case,
  // and a repeat is reported at its second occurrence. An unclosed header is reported on its own
  // line, and bytes that are not UTF-8 on the line that holds them.
  const Case cases[] = {
      {"[ClientParams]\nDocumentLog=y\n", 2},
      {"[ClientParams]\nDocumentLog=2\n", 2},
      {"[ClientParams]\nDocumentLog=enabled\n", 2},
      {"[Pelk2ClientParams]\nImportLog=offf\n", 2},
      {"[ClientParams]\nDocExecutionTimeout=12a\n", 2},
      {"[ClientParams]\nDocExecutionTimeout=2147483648\n", 2},
      {"[ClientParams]\nDocExecutionTimeout=\n", 2},
      {"[ClientParams]\nFooterColor=red\n", 2},
      {"[ClientParams]\nFooterColor=0x123456789\n", 2},
      {"[ClientParams]\nFooterColor=0x\n", 2},
      {"[ClientParams]\nFooterColor=4294967296\n", 2},
      {"[ClientParams]\nFooterColor=-2147483649\n", 2},
      {"[ClientParams]\nStickDocumentLogBottomAvailable=maybe\n", 2},
      {"[UpdaterParams]\nServerUpdateKind=x\n", 2},
      {"[UpdaterParams]\nUpdateKind=3.0\n", 2},
      {"[Pelk2ClientParams]\nLoanDocBackPayWarning= 5 days\n", 2},
      {"DocumentLog=true\n", 1},
      {"[ClientParams\nDocumentLog=true\n", 1},
      {"[]\n", 1},
      {"[ClientParams]\njust some text\n", 2},
      {"[ClientParams]\n=true\n", 2},
      {"[ClientParams]\nDocumentLog=true\ndocumentlog=false\n", 3},
      {"[ClientParams]\n\n[CLIENTPARAMS]\n", 3},
      {"[Pelk2ClientParams]\nUFKExportFolder=\"unterminated\n", 2},
      {"[Pelk2ClientParams]\nUFKExportFolder=\"a\"b\n", 2},
      {"[Pelk2ClientParams]\nUFKExportFolder=\"bad \\q escape\"\n", 2},
      {"[Pelk2ClientParams]\nUFKExportFolder=\"\\u12\"\n", 2},
      {"[Pelk2ClientParams.ExchangeINIFiles]\nA=1\na=2\n", 3},
      {"[Pelk2ClientParams.ExchangeINIFiles]\n\"a=b\"=1\n", 2},
      {"[Pelk2ClientParams.ExchangeINIFiles]\n\"a\"b=1\n", 2},
      {"[ClientParams]\nDocumentLog=true\n[Pelk2ClientParams]\nUFKExportFolder=\xFF\xFE\n", 4},
  };
  for (const Case& c : cases) {
    const QByteArray bytes(c.text);
    WriteBytes(Path(), bytes);
    try {
      LoadClientStores(Folder());
      ADD_FAILURE() << "loaded: " << c.text;
    } catch (const EStoreError& error) {
      EXPECT_TRUE(error.Message().contains(Path())) << error.what();
      const QString where = QString::fromUtf8("строка %1").arg(c.line);
      EXPECT_TRUE(error.Message().contains(where + u':') || error.Message().contains(where + u',')) << error.what();
    }
    const TClientStores defaults;
    // Saving reads the existing file first in order to keep what others wrote, so it has to fail
    // as well. Starting from an empty file instead would destroy the user's settings for the sake
    // of one bad value.
    EXPECT_THROW(SaveClientStores(Folder(), defaults), EStoreError) << c.text;
    EXPECT_EQ(ReadBytes(Path()), bytes) << c.text;
    // A refused save must not leave a temporary file or lock file behind either.
    EXPECT_EQ(FolderEntries(), QStringList{Q("client.ini")});
  }
}

TEST_F(ClientIni, AFileThatCannotBeReadRaises) {
  // A folder in the file's place can't be read as a file by any user, whereas withdrawn access
  // rights would not stop a test run as root.
  ASSERT_TRUE(QDir(Folder()).mkdir(Q("client.ini")));
  EXPECT_THROW(LoadClientStores(Folder()), EStoreError);
  const TClientStores defaults;
  EXPECT_THROW(SaveClientStores(Folder(), defaults), EStoreError);
  // The failed save must not have replaced the folder with a file.
  EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(ClientIni, SavingCreatesTheFolderAndKeepsTheFilesAccessRights) {
  // Two levels are missing, so the save has to create the whole path and not just the last folder.
  const QString folder = Folder() + Q("/data/новая");
  const TClientStores defaults;
  SaveClientStores(folder, defaults);
  ASSERT_TRUE(QFile::exists(ClientIniPath(folder)));

  // The system calls below take bytes, so the non-ASCII folder name is first encoded the way Qt
  // encodes file names.
  const QByteArray path = QFile::encodeName(ClientIniPath(folder));
  // Under the usual umask of 022 a newly made file gets 0644, so finding 0640 after the next save
  // shows that the rights were carried over.
  ASSERT_EQ(::chmod(path.constData(), 0640), 0);
  SaveClientStores(folder, defaults);
  struct stat info {};
  ASSERT_EQ(::stat(path.constData(), &info), 0);
  // The mask removes the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{Q("client.ini")});
}

}  // namespace
