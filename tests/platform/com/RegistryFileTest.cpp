/*
 * Checks how TRegistryFile turns registry export text into keys and values and back. The tests
 * fill a registry through WriteString and CreateKey or parse literal text, look at it with
 * ReadString, Keys, SubKeys and ValueNames, and in many cases save it with ToText and parse the
 * result again. Comparing whole saved texts covers the order and spelling of entries as well as
 * their contents. Input the format cannot carry is expected to end in ERegistryError, raised by
 * the parser or by the writing calls. Each test builds its own registries, so none depends on what
 * another did.
 */
#include "platform/com/RegistryFile.h"

#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"

namespace {

const QString kKey = QStringLiteral("HKEY_CLASSES_ROOT\\Sample\\Key");

// The second argument is the source name that error messages carry; the test of refused text
// searches for "test.reg" in them, so the two must change together.
TRegistryFile Parsed(const QString& text) { return TRegistryFile::FromText(text, QStringLiteral("test.reg")); }

// A key of that many levels, the root key counted, its segments alternating in letter case.
QString PathOfDepth(int depth) {
  QString path = QStringLiteral("HKEY_CLASSES_ROOT");
  // Level 1 is the bare root, so PathOfDepth(1) adds nothing and PathOfDepth(3) gives
  // HKEY_CLASSES_ROOT\K\k: even levels get a capital, odd ones a small letter.
  for (int level = 2; level <= depth; ++level) path += level % 2 ? QStringLiteral("\\k") : QStringLiteral("\\K");
  return path;
}

// One row of the round-trip test. The label only names the row in a failure message, and an empty
// name stands for the key's default value.
struct AwkwardValue {
  const char* label;
  QString name;
  QString value;
};

// All rows are written into one key, so their names must stay distinct even when case is ignored;
// a repeated name would overwrite an earlier row and fail its check.
std::vector<AwkwardValue> AwkwardValues() {
  return {
      {"windows path", QStringLiteral("Path"), QStringLiteral("C:\\Program Files\\Sample\\lib.dll")},
      {"trailing backslash", QStringLiteral("Folder"), QStringLiteral("C:\\data\\")},
      {"doubled backslashes", QStringLiteral("UNC"), QStringLiteral("\\\\server\\share")},
      {"quotes", QStringLiteral("Quoted"), QStringLiteral("say \"hi\" and \\\"more\\\"")},
      {"lone quote", QStringLiteral("\""), QStringLiteral("\"")},
      {"cyrillic", QStringLiteral("Имя"), QStringLiteral("Параметры пользователя — ёЁ")},
      {"format characters", QStringLiteral("[x]=@;"), QStringLiteral("@=\"[HKEY_CLASSES_ROOT\\x]\"; ;comment")},
      {"surrounding blanks", QStringLiteral(" padded "), QStringLiteral("  two  \t")},
      {"empty", QStringLiteral("Empty"), QString()},
      {"default value", QString(), QStringLiteral("default \\ value")},
      {"outside the basic plane", QStringLiteral("Emoji"), QString::fromUtf8("\xF0\x9F\x98\x80")},
  };
}

TEST(RegistryText, AwkwardNamesAndValuesComeBackExactly) {
  TRegistryFile registry;
  for (const auto& [label, name, value] : AwkwardValues()) registry.WriteString(kKey, name, value);
  // Quotes inside a key header need no escaping, unlike those in names and values, so a key with
  // both quotes and non-Latin letters gets its own check.
  const QString cyrillicKey = QStringLiteral("HKEY_CLASSES_ROOT\\Ключ \"с\" кавычками");
  registry.WriteString(cyrillicKey, QString(), QStringLiteral("ok"));

  const TRegistryFile reread = Parsed(registry.ToText());
  for (const auto& [label, name, value] : AwkwardValues()) {
    SCOPED_TRACE(label);
    // The optional separates a value that is present but empty from one that is missing: the
    // "empty" row must come back as an engaged optional, not as nullopt.
    EXPECT_EQ(reread.ReadString(kKey, name), std::optional<QString>(value));
  }
  EXPECT_EQ(reread.ReadString(cyrillicKey, QString()), std::optional<QString>(QStringLiteral("ok")));
  // Reading values one by one would not notice a changed order or an extra key, but comparing the
  // two texts does.
  EXPECT_EQ(reread.ToText(), registry.ToText());
}

TEST(RegistryText, WritesThePlatformExportFormat) {
  TRegistryFile registry;
  registry.WriteString(kKey, QStringLiteral("Path"), QStringLiteral("C:\\a \"b\""));
  registry.WriteString(kKey, QString(), QStringLiteral("Описание"));
  // The default value was written last yet is expected first, as "@". The parent Sample, which was
  // never created explicitly, gets its own header, while the root gets none. In the value, each
  // backslash and each quote gains a backslash, so C:\a "b" is saved as C:\\a \"b\".
  EXPECT_EQ(registry.ToText(), QStringLiteral("Windows Registry Editor Version 5.00\n"
                                              "\n"
                                              "[HKEY_CLASSES_ROOT\\Sample]\n"
                                              "\n"
                                              "[HKEY_CLASSES_ROOT\\Sample\\Key]\n"
                                              "@=\"Описание\"\n"
                                              "\"Path\"=\"C:\\\\a \\\"b\\\"\"\n"
                                              "\n"));
}

TEST(RegistryText, ReadsAPlatformExportAndKeepsValuesOfOtherTypes) {
  // The sample gathers what a reader has to tolerate: a byte order mark, CRLF line ends, a comment
  // line, blanks around the equals sign, and a binary value continued on a second line by a
  // trailing backslash.
  const TRegistryFile registry =
      Parsed(QStringLiteral("\uFEFFWindows Registry Editor Version 5.00\r\n"
                            "\r\n"
                            "; exported by hand\r\n"
                            "[HKEY_CLASSES_ROOT\\CLSID\\{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}\\InprocServer32]\r\n"
                            "@=\"C:\\\\Program Files\\\\UserProp\\\\userprop.dll\"\r\n"
                            "\"ThreadingModel\" = \"Apartment\"\r\n"
                            "\"Count\"=dword:0000002a\r\n"
                            "\"Expand\"=hex(2):25,00,50,00,\\\r\n"
                            "  41,00,00,00\r\n"
                            "\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Other]\r\n"));
  const QString key =
      QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}\\InprocServer32");
  EXPECT_EQ(registry.ReadString(key, QString()),
            std::optional<QString>(QStringLiteral("C:\\Program Files\\UserProp\\userprop.dll")));
  EXPECT_EQ(registry.ReadString(key, QStringLiteral("threadingmodel")),
            std::optional<QString>(QStringLiteral("Apartment")));
  // ReadString answers only for string values. A dword gives nullopt just as a missing name would,
  // so ValueExists is what tells the two apart.
  EXPECT_EQ(registry.ReadString(key, QStringLiteral("Count")), std::nullopt);
  EXPECT_TRUE(registry.ValueExists(key, QStringLiteral("Count")));
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\Other")));

  const QString rewritten = registry.ToText();
  EXPECT_TRUE(rewritten.contains(QStringLiteral("\"Count\"=dword:0000002a\n")));
  // The continued value is joined into one line: the trailing backslash, the line break and the
  // indent of the second line disappear, and the bytes keep their order.
  EXPECT_TRUE(rewritten.contains(QStringLiteral("\"Expand\"=hex(2):25,00,50,00,41,00,00,00\n")));
  // The first save may change the layout, but a second one must change nothing more.
  EXPECT_EQ(Parsed(rewritten).ToText(), rewritten);
}

TEST(RegistryKeys, AreFoundIgnoringCaseAndDeletedWithTheirSubkeysOnly) {
  TRegistryFile registry;
  // Writing to a deep key creates the levels above it, so Sample and Inner exist from here on
  // without a CreateKey of their own.
  registry.WriteString(QStringLiteral("HKEY_CLASSES_ROOT\\Sample\\Inner\\Deep"), QString(), QStringLiteral("deep"));
  // Both neighbours begin with the letters of "Sample" without lying under it. A deletion that
  // matched by plain text prefix would take them too.
  registry.WriteString(QStringLiteral("HKEY_CLASSES_ROOT\\Sample2"), QString(), QStringLiteral("neighbour"));
  registry.WriteString(QStringLiteral("HKEY_CLASSES_ROOT\\Sample Other"), QString(), QStringLiteral("neighbour"));
  registry.CreateKey(QStringLiteral("HKEY_CLASSES_ROOT\\sample\\Second"));

  EXPECT_TRUE(registry.KeyExists(QStringLiteral("hkey_classes_root\\SAMPLE\\inner")));
  EXPECT_EQ(registry.ReadString(QStringLiteral("HKEY_CLASSES_ROOT\\sample\\INNER\\deep"), QString()),
            std::optional<QString>(QStringLiteral("deep")));
  EXPECT_EQ(registry.SubKeys(QStringLiteral("HKEY_CLASSES_ROOT\\Sample")),
            (QStringList{QStringLiteral("Inner"), QStringLiteral("Second")}));
  // The key keeps the spelling it was created with, although Second was later added through
  // "sample". The root itself is not listed.
  EXPECT_EQ(registry.Keys().front(), QStringLiteral("HKEY_CLASSES_ROOT\\Sample"));

  registry.DeleteKey(QStringLiteral("HKEY_CLASSES_ROOT\\SAMPLE"));
  // "Sample Other" comes before "Sample2" because a blank sorts before a digit.
  EXPECT_EQ(registry.Keys(), (QStringList{QStringLiteral("HKEY_CLASSES_ROOT\\Sample Other"),
                                          QStringLiteral("HKEY_CLASSES_ROOT\\Sample2")}));
}

// The document keeps views into the text it was read from: the text going away, a copy being
// changed, or a key spelt one way under a parent spelt another must not disturb what was read.
TEST(RegistryKeys, ReadKeysOutliveTheirTextAndCopiesChangeAlone) {
  // The parent is spelt in small letters first and then in another way by its subkey's header. The
  // escaped name and value and the repeated default value make the reader do more than cut plain
  // pieces out of the text.
  TRegistryFile original =
      Parsed(QStringLiteral("Windows Registry Editor Version 5.00\n"
                            "[hkey_classes_root\\sample]\n"
                            "[HKEY_CLASSES_ROOT\\Sample\\Key]\n"
                            "\"Na\\\"me\"=\"a \\\\ b\"\n"
                            "@=\"first\"\n"
                            "@=\"second\"\n"));
  const QString before = original.ToText();
  // The second header's spelling of the parent is dropped: the subkey is listed under the parent's
  // first spelling and keeps its own only for the last segment.
  EXPECT_EQ(original.Keys(), (QStringList{QStringLiteral("hkey_classes_root\\sample"),
                                          QStringLiteral("hkey_classes_root\\sample\\Key")}));
  EXPECT_EQ(original.ReadString(kKey, QStringLiteral("na\"ME")), std::optional<QString>(QStringLiteral("a \\ b")));
  EXPECT_EQ(original.ReadString(kKey, QString()), std::optional<QString>(QStringLiteral("second")));

  // The copy is changed in each way that could reach shared data: a value replaced, a key added, a
  // key deleted and another created through a different spelling.
  TRegistryFile copy = original;
  copy.WriteString(kKey, QStringLiteral("Na\"me"), QStringLiteral("changed"));
  copy.WriteString(kKey + QStringLiteral("\\New"), QString(), QStringLiteral("new"));
  copy.DeleteKey(QStringLiteral("HKEY_CLASSES_ROOT\\Sample\\Key\\New"));
  copy.CreateKey(QStringLiteral("HKEY_CLASSES_ROOT\\SAMPLE\\KEY\\Other"));
  // Assigning over the original releases what it held while the copy is still in use, so the
  // checks below also show that the copy does not depend on it.
  original = TRegistryFile::FromText(before, QStringLiteral("again.reg"));

  EXPECT_EQ(original.ToText(), before);
  EXPECT_EQ(copy.ReadString(kKey, QStringLiteral("Na\"me")), std::optional<QString>(QStringLiteral("changed")));
  EXPECT_EQ(copy.SubKeys(kKey), QStringList{QStringLiteral("Other")});
  EXPECT_EQ(copy.Keys().back(), QStringLiteral("hkey_classes_root\\sample\\Key\\Other"));
}

TEST(RegistryKeys, ValuesTheFileCannotHoldAreRefused) {
  TRegistryFile registry;
  // The last entry is a string of one NUL character, not an empty string; an empty name would be
  // accepted as the default value.
  const QString unwritable[] = {QStringLiteral("two\nlines"), QStringLiteral("carriage\rreturn"), QString(QChar(0))};
  for (const QString& text : unwritable) {
    EXPECT_THROW(registry.WriteString(kKey, QStringLiteral("Name"), text), ERegistryError);
    EXPECT_THROW(registry.WriteString(kKey, text, QStringLiteral("value")), ERegistryError);
    EXPECT_THROW(registry.WriteString(QStringLiteral("HKEY_CLASSES_ROOT\\") + text, QString(), QString()),
                 ERegistryError);
  }
  // Two backslashes in a row leave an empty segment between them. The next call fails for another
  // reason: its path does not start at a root key.
  EXPECT_THROW(registry.CreateKey(QStringLiteral("HKEY_CLASSES_ROOT\\a\\\\b")), ERegistryError);
  EXPECT_THROW(registry.CreateKey(QStringLiteral("Software\\x")), ERegistryError);
  // A refused call must leave nothing behind. In the first two calls of the loop kKey itself is
  // valid, so creating it before checking the name and value would show up here.
  EXPECT_TRUE(registry.Keys().isEmpty());
}

// Every level of a key is a key of its own, written back as a header, so depth is bounded as on the
// platform; up to the bound a key reads, compares ignoring case and writes back like any other.
TEST(RegistryKeys, AKeyAsDeepAsTheLimitReadsAndWritesBackAndADeeperOneIsRefused) {
  // One level short of the limit, so that adding "\Leaf" lands exactly on it.
  const QString deep = PathOfDepth(kRegistryMaxDepth - 1);
  const TRegistryFile registry =
      Parsed(QLatin1String(kRegistryHeader) + QStringLiteral("\n[") + deep + QStringLiteral("]\n@=\"deep\"\n[") +
             deep.toLower() + QStringLiteral("\\Leaf]\n"));
  EXPECT_EQ(registry.ReadString(deep.toUpper(), QString()), std::optional<QString>(QStringLiteral("deep")));
  const QStringList keys = registry.Keys();
  ASSERT_EQ(keys.size(), kRegistryMaxDepth - 1);  // every level but the root
  // The list starts at level 2, so index i holds the key of level i + 2, and level
  // kRegistryMaxDepth - 1 is at index kRegistryMaxDepth - 3.
  EXPECT_EQ(keys[kRegistryMaxDepth - 3], deep);
  const QString deepest = deep + QStringLiteral("\\Leaf");  // under its parent's spelling
  EXPECT_EQ(keys.back(), deepest);
  EXPECT_EQ(Parsed(registry.ToText()).ToText(), registry.ToText());

  TRegistryFile written;
  written.CreateKey(deepest);
  EXPECT_THROW(written.CreateKey(deepest + QStringLiteral("\\x")), ERegistryError);
  EXPECT_THROW(written.WriteString(PathOfDepth(200000), QString(), QStringLiteral("x")), ERegistryError);
  // The two refused calls added no levels, not even those that lie within the limit.
  EXPECT_EQ(written.Keys().size(), kRegistryMaxDepth - 1);
}

// Names are compared folded, by code point: letters of every plane, and names that are prefixes of
// each other, sort as they always have, so a rewritten file keeps its order.
TEST(RegistryKeys, SiblingsSortByTheirFoldedCodePoints) {
  TRegistryFile registry;
  const QString parent = QStringLiteral("HKEY_CLASSES_ROOT\\P");
  // In UTF-16 this character starts with the surrogate D83D, which is less than FF41. Comparing
  // code units would put it before the full-width letter, comparing code points puts it after.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
  const QString fullWidth = QString::fromUtf8("\xEF\xBC\xA1");  // U+FF21, folds to U+FF41
  const QString cyrillic = QString::fromUtf8("\xD0\xAF");       // Я, folds to я
  for (const QString& name : {emoji, fullWidth, cyrillic, QStringLiteral("b"), QStringLiteral("A"),
                              QStringLiteral("a b"), QStringLiteral("a_")})
    registry.CreateKey(parent + QLatin1Char('\\') + name);
  registry.CreateKey(parent + QStringLiteral("\\a\\Inner"));  // under the existing "A"
  // Folded, "A" is "a", a prefix of the next two names, and so comes first. Then a blank (U+0020)
  // precedes "_" (U+005F), and the rest follow as "b", U+044F, U+FF41 and U+1F600.
  EXPECT_EQ(registry.SubKeys(parent), (QStringList{QStringLiteral("A"), QStringLiteral("a b"), QStringLiteral("a_"),
                                                   QStringLiteral("b"), cyrillic, fullWidth, emoji}));
  // Index 0 is the parent P. Subkeys follow their own parent at once: sorting whole paths as text
  // would put "a b" before "A\Inner", since a blank is less than a backslash.
  EXPECT_EQ(registry.Keys().mid(1, 3),
            (QStringList{parent + QStringLiteral("\\A"), parent + QStringLiteral("\\A\\Inner"),
                         parent + QStringLiteral("\\a b")}));
  EXPECT_TRUE(registry.KeyExists(parent + QLatin1Char('\\') + fullWidth.toLower()));
  EXPECT_TRUE(registry.KeyExists(parent + QLatin1Char('\\') + cyrillic.toLower()));
}

// A name given again in a key replaces the value where it first stood, however many values the key
// holds.
// A root that is only the parent of its first keys takes the spelling the first gave it, for the
// keys after and for its own header when one comes: what is written reads back the same.
TEST(RegistryText, ARootSpelledSeveralWaysKeepsItsFirstSpellingThroughASave) {
  // Three spellings of one root: the first comes from a header that only passes through it, the
  // last from the root's own header, which also gives it a value.
  const TRegistryFile read =
      Parsed(QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CLASSES_ROOT\\K]\n@=\"1\"\n"
                            "[hkey_classes_root\\Mek]\n@=\"2\"\n"
                            "[Hkey_Classes_Root]\n@=\"3\"\n"));
  const QString text = read.ToText();
  // The search is case-sensitive, so these two checks do depend on the spelling of the root.
  EXPECT_TRUE(text.contains(QStringLiteral("[HKEY_CLASSES_ROOT\\Mek]"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("[HKEY_CLASSES_ROOT]"))) << text.toStdString();
  EXPECT_EQ(Parsed(text).ToText(), text);
}

TEST(RegistryText, ARepeatedValueNameReplacesTheFirstInPlace) {
  // The same rule is checked for a key with few values and for one with many, where a lookup by
  // name may work differently.
  for (const int count : {3, 40}) {
    SCOPED_TRACE(count);
    QString text = QLatin1String(kRegistryHeader) + QStringLiteral("\n[HKEY_CLASSES_ROOT\\K]\n");
    QStringList names;
    for (int i = 0; i < count; ++i) {
      names << QStringLiteral("Name%1").arg(i);
      // A single arg call replaces both %1 marks, so i = 2 gives "Name2"="v2".
      text += QStringLiteral("\"Name%1\"=\"v%1\"\n").arg(i);
    }
    // The key is left for another one and then reopened in a different case, so the repeated name
    // has to be matched against values read earlier.
    text += QStringLiteral("[HKEY_CLASSES_ROOT\\Other]\n[hkey_classes_root\\k]\n\"NAME1\"=\"again\"\n");
    // The repeated name brings its own spelling but keeps the old position: for three values the
    // expected list is Name0, NAME1, Name2.
    names[1] = QStringLiteral("NAME1");
    const TRegistryFile registry = Parsed(text);
    EXPECT_EQ(registry.ValueNames(QStringLiteral("HKEY_CLASSES_ROOT\\K")), names);
    EXPECT_EQ(registry.ReadString(QStringLiteral("HKEY_CLASSES_ROOT\\K"), QStringLiteral("name1")),
              std::optional<QString>(QStringLiteral("again")));
    EXPECT_EQ(registry.ReadString(QStringLiteral("HKEY_CLASSES_ROOT\\K"), QStringLiteral("name2")),
              std::optional<QString>(QStringLiteral("v2")));
  }
}

TEST(RegistryText, RefusesTextOutsideTheFormatSayingWhere) {
  const QString header = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
  const QString key = QStringLiteral("[HKEY_CLASSES_ROOT\\Sample]\n");
  // A long line is quoted only in part, with its length, so that the message stays readable.
  const QString filler(100000, u'x');
  const struct {
    const char* label;
    QString text;
    int line;
    // Zero skips the length checks. Otherwise it is the full length of the piece quoted: a key
    // counts without its brackets, and a value of unknown type counts from after the equals sign,
    // so "number:" adds 7 to the filler's 100000.
    qsizetype quotedLength = 0;
  } cases[] = {
      {"no header", key, 1},
      {"older header", QStringLiteral("REGEDIT4\n\n") + key, 1},
      {"value before any key", header + QStringLiteral("@=\"x\"\n"), 3},
      {"unterminated key", header + QStringLiteral("[HKEY_CLASSES_ROOT\\Sample\n"), 3},
      {"empty key segment", header + QStringLiteral("[HKEY_CLASSES_ROOT\\\\Sample]\n"), 3},
      {"not a root key", header + QStringLiteral("[Sample]\n"), 3},
      {"key deletion", header + QStringLiteral("[-HKEY_CLASSES_ROOT\\Sample]\n"), 3},
      {"value deletion", header + key + QStringLiteral("\"Name\"=-\n"), 4},
      {"unterminated string", header + key + QStringLiteral("\"Name\"=\"abc\n"), 4},
      {"bare backslash", header + key + QStringLiteral("\"Path\"=\"C:\\dir\"\n"), 4},
      {"text after the string", header + key + QStringLiteral("\"Name\"=\"a\" \"b\"\n"), 4},
      {"missing equals", header + key + QStringLiteral("\"Name\" \"a\"\n"), 4},
      {"unknown value type", header + key + QStringLiteral("\"Name\"=number:5\n"), 4},
      {"binary type not in hexadecimal", header + key + QStringLiteral("\"Name\"=hex(x):00\n"), 4},
      {"binary type left out", header + key + QStringLiteral("\"Name\"=hex():00\n"), 4},
      {"garbage line", header + key + QStringLiteral("Name=value\n"), 4},
      {"continuation past the end", header + key + QStringLiteral("\"Bin\"=hex:01,\\\n"), 4},
      {"long garbage line", header + key + filler + u'\n', 4, filler.size()},
      {"long key that is not a root key", header + u'[' + filler + QStringLiteral("]\n"), 3, filler.size()},
      {"long value of an unknown type", header + key + QStringLiteral("\"Name\"=number:") + filler + u'\n', 4,
       filler.size() + 7},
      {"key deeper than the limit", header + key + u'[' + PathOfDepth(kRegistryMaxDepth + 1) + QStringLiteral("]\n"),
       4},
      {"key far deeper than the limit", header + u'[' + PathOfDepth(200000) + QStringLiteral("]\n"), 3},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    try {
      Parsed(item.text);
      // Reached only if the text was accepted. The failure is recorded without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const ERegistryError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8("test.reg, строка %1:").arg(item.line))) << e.what();
      if (item.quotedLength > 0) {
        EXPECT_LT(e.Message().size(), 600) << e.what();
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8("(всего символов: %1)").arg(item.quotedLength))) << e.what();
      }
    }
  }
}

}  // namespace
