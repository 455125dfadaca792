/*
 * Checks an in-memory registry that is read from and written to the text format of registry
 * exports. Values written through the class are turned into text and parsed again, and
 * hand-written exports are parsed and rewritten, so reader and writer check each other. Further
 * tests cover key lookup without regard to case, deletion of subtrees, copies that must not affect
 * each other, and refusals. Text outside the format must be reported with the source name and line
 * number.
 */
#include "platform/com/RegistryFile.h"

#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"

namespace {

const QString kKey = QStringLiteral("HKEY_CLASSES_ROOT\\Sample\\Key");

// The source name given here comes back in the parser's error messages, where the refusal test
// looks for it.
TRegistryFile Parsed(const QString& text) { return TRegistryFile::FromText(text, QStringLiteral("test.reg")); }

struct AwkwardValue {
  const char* label;
  QString name;
  QString value;
};

// The names and values contain characters that the format itself uses, such as quotes,
// backslashes, brackets, equals signs and semicolons, or blanks that a careless reader would trim.
// The empty name stands for the default value, written as @.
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
  const QString cyrillicKey = QStringLiteral("HKEY_CLASSES_ROOT\\Ключ \"с\" кавычками");
  registry.WriteString(cyrillicKey, QString(), QStringLiteral("ok"));

  const TRegistryFile reread = Parsed(registry.ToText());
  for (const auto& [label, name, value] : AwkwardValues()) {
    SCOPED_TRACE(label);
    // Comparing with an optional tells a value that is present but empty from one that was lost;
    // the "empty" entry depends on this.
    EXPECT_EQ(reread.ReadString(kKey, name), std::optional<QString>(value));
  }
  EXPECT_EQ(reread.ReadString(cyrillicKey, QString()), std::optional<QString>(QStringLiteral("ok")));
  // Writing what was read must give the same text, so repeated load and save cycles don't alter a
  // file.
  EXPECT_EQ(reread.ToText(), registry.ToText());
}

TEST(RegistryText, WritesThePlatformExportFormat) {
  TRegistryFile registry;
  registry.WriteString(kKey, QStringLiteral("Path"), QStringLiteral("C:\\a \"b\""));
  registry.WriteString(kKey, QString(), QStringLiteral("Описание"));
  // The expected text fixes several rules at once: the missing parent key gets its own section,
  // the default value comes first although it was written last, and backslashes and quotes are
  // escaped, so C:\a "b" becomes C:\\a \"b\".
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
  // The input has what the writer doesn't produce: a byte order mark, CRLF line ends, a comment,
  // blanks around an equals sign and a binary value continued on a second line.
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
  // A value that isn't a string reads as absent, yet ValueExists reports it, so callers can tell
  // the two cases apart. Its source text is kept for writing back.
  EXPECT_EQ(registry.ReadString(key, QStringLiteral("Count")), std::nullopt);
  EXPECT_TRUE(registry.ValueExists(key, QStringLiteral("Count")));
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\Other")));

  const QString rewritten = registry.ToText();
  EXPECT_TRUE(rewritten.contains(QStringLiteral("\"Count\"=dword:0000002a\n")));
  // The continued value is joined into one line: the trailing backslash, the line break and the
  // indent are gone, and the bytes are unchanged.
  EXPECT_TRUE(rewritten.contains(QStringLiteral("\"Expand\"=hex(2):25,00,50,00,41,00,00,00\n")));
  EXPECT_EQ(Parsed(rewritten).ToText(), rewritten);
}

TEST(RegistryKeys, AreFoundIgnoringCaseAndDeletedWithTheirSubkeysOnly) {
  TRegistryFile registry;
  registry.WriteString(QStringLiteral("HKEY_CLASSES_ROOT\\Sample\\Inner\\Deep"), QString(), QStringLiteral("deep"));
  // These neighbours begin with the same letters as the key deleted below, so deletion that
  // compared bare prefixes without the separator would take them too.
  registry.WriteString(QStringLiteral("HKEY_CLASSES_ROOT\\Sample2"), QString(), QStringLiteral("neighbour"));
  registry.WriteString(QStringLiteral("HKEY_CLASSES_ROOT\\Sample Other"), QString(), QStringLiteral("neighbour"));
  // The parent is spelt in lower case here, and the subkey must join the existing Sample key
  // instead of creating a second one.
  registry.CreateKey(QStringLiteral("HKEY_CLASSES_ROOT\\sample\\Second"));

  EXPECT_TRUE(registry.KeyExists(QStringLiteral("hkey_classes_root\\SAMPLE\\inner")));
  EXPECT_EQ(registry.ReadString(QStringLiteral("HKEY_CLASSES_ROOT\\sample\\INNER\\deep"), QString()),
            std::optional<QString>(QStringLiteral("deep")));
  EXPECT_EQ(registry.SubKeys(QStringLiteral("HKEY_CLASSES_ROOT\\Sample")),
            (QStringList{QStringLiteral("Inner"), QStringLiteral("Second")}));
  // Only a deeper key was written, so Sample was created on the way and is listed. The root itself
  // is not.
  EXPECT_EQ(registry.Keys().front(), QStringLiteral("HKEY_CLASSES_ROOT\\Sample"));

  registry.DeleteKey(QStringLiteral("HKEY_CLASSES_ROOT\\SAMPLE"));
  // A space sorts before the digit 2, which puts "Sample Other" ahead of "Sample2".
  EXPECT_EQ(registry.Keys(), (QStringList{QStringLiteral("HKEY_CLASSES_ROOT\\Sample Other"),
                                          QStringLiteral("HKEY_CLASSES_ROOT\\Sample2")}));
}

// The document keeps views into the text it was read from: the text going away, a copy being
// changed, or a key spelt one way under a parent spelt another must not disturb what was read.
TEST(RegistryKeys, ReadKeysOutliveTheirTextAndCopiesChangeAlone) {
  TRegistryFile original =
      Parsed(QStringLiteral("Windows Registry Editor Version 5.00\n"
                            "[hkey_classes_root\\sample]\n"
                            "[HKEY_CLASSES_ROOT\\Sample\\Key]\n"
                            "\"Na\\\"me\"=\"a \\\\ b\"\n"
                            "@=\"first\"\n"
                            "@=\"second\"\n"));
  const QString before = original.ToText();
  // The second header spells its parent differently, but the spelling met first is kept, so its
  // key is listed under the lower-case parent.
  EXPECT_EQ(original.Keys(), (QStringList{QStringLiteral("hkey_classes_root\\sample"),
                                          QStringLiteral("hkey_classes_root\\sample\\Key")}));
  EXPECT_EQ(original.ReadString(kKey, QStringLiteral("na\"ME")), std::optional<QString>(QStringLiteral("a \\ b")));
  // The default value is given twice in the text, and the later one wins.
  EXPECT_EQ(original.ReadString(kKey, QString()), std::optional<QString>(QStringLiteral("second")));

  TRegistryFile copy = original;
  copy.WriteString(kKey, QStringLiteral("Na\"me"), QStringLiteral("changed"));
  copy.WriteString(kKey + QStringLiteral("\\New"), QString(), QStringLiteral("new"));
  copy.DeleteKey(QStringLiteral("HKEY_CLASSES_ROOT\\Sample\\Key\\New"));
  copy.CreateKey(QStringLiteral("HKEY_CLASSES_ROOT\\SAMPLE\\KEY\\Other"));
  // Replaces the document that the copy was made from. The copy still has to answer the lookups
  // below, so it can't depend on the original object to keep the text alive.
  original = TRegistryFile::FromText(before, QStringLiteral("again.reg"));

  EXPECT_EQ(original.ToText(), before);
  EXPECT_EQ(copy.ReadString(kKey, QStringLiteral("Na\"me")), std::optional<QString>(QStringLiteral("changed")));
  EXPECT_EQ(copy.SubKeys(kKey), QStringList{QStringLiteral("Other")});
  // The new subkey was requested under an upper-case path but is attached to the existing parent,
  // whose first spelling it shows.
  EXPECT_EQ(copy.Keys().back(), QStringLiteral("hkey_classes_root\\sample\\Key\\Other"));
}

TEST(RegistryKeys, ValuesTheFileCannotHoldAreRefused) {
  TRegistryFile registry;
  // Entries are single lines and the format has no escape for these characters. The last item is a
  // string of one null character, not an empty string.
  const QString unwritable[] = {QStringLiteral("two\nlines"), QStringLiteral("carriage\rreturn"), QString(QChar(0))};
  for (const QString& text : unwritable) {
    EXPECT_THROW(registry.WriteString(kKey, QStringLiteral("Name"), text), ERegistryError);
    EXPECT_THROW(registry.WriteString(kKey, text, QStringLiteral("value")), ERegistryError);
    EXPECT_THROW(registry.WriteString(QStringLiteral("HKEY_CLASSES_ROOT\\") + text, QString(), QString()),
                 ERegistryError);
  }
  EXPECT_THROW(registry.CreateKey(QStringLiteral("HKEY_CLASSES_ROOT\\a\\\\b")), ERegistryError);
  EXPECT_THROW(registry.CreateKey(QStringLiteral("Software\\x")), ERegistryError);
  // A refused call must leave nothing behind, not even parent keys created before the bad part of
  // the path was reached.
  EXPECT_TRUE(registry.Keys().isEmpty());
}

TEST(RegistryText, RefusesTextOutsideTheFormatSayingWhere) {
  const QString header = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
  const QString key = QStringLiteral("[HKEY_CLASSES_ROOT\\Sample]\n");
  // A long line is quoted only in part, with its length, so that the message stays readable.
  const QString filler(100000, u'x');
  // A quotedLength of zero skips the length checks. Otherwise it is the size of the quoted part,
  // not of the whole line: the key is counted without its brackets, and the value includes the
  // seven characters of "number:", giving 100007.
  const struct {
    const char* label;
    QString text;
    int line;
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
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    try {
      Parsed(item.text);
      ADD_FAILURE() << "accepted";
    } catch (const ERegistryError& e) {
      // For the unfinished continuation the reported line is the one where the value starts, not
      // the end of the text.
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8("test.reg, строка %1:").arg(item.line))) << e.what();
      if (item.quotedLength > 0) {
        // The bound is far below the 100000 characters of filler, so a message that quoted the
        // text in full would fail.
        EXPECT_LT(e.Message().size(), 600) << e.what();
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8("(всего символов: %1)").arg(item.quotedLength))) << e.what();
      }
    }
  }
}

}  // namespace
