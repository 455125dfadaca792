/*
 * Tests the reader that turns a textual type library description into a TTypeLibrary. One test
 * reads the description embedded in the test resources and checks it against the constants the
 * sample module is compiled with, so the two cannot drift apart unnoticed. Another feeds it a
 * loosely formatted text with several classes. The last runs a table of malformed texts, each of
 * which must raise EComError naming the source and the place.
 */
#include "platform/com/TypeLibrary.h"

#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"
#include "tests/platform/com/sample_module/SampleInterfaces.h"

// Declared outside the unnamed namespace, since inside it the name would have internal linkage and
// could not be linked to a definition elsewhere.
std::span<const ResourceEntry> TestComResources();

namespace {

// The source name is fixed because the reader puts it into its messages. The text ends at the
// first zero byte.
TTypeLibrary Read(const char* text) { return ReadTypeLibrary(QByteArray(text), QStringLiteral("test.tlb.txt")); }

TEST(TypeLibraryReader, ReadsTheEmbeddedDescriptionOfTheSampleModule) {
  const ResourceEntry* resource = FindTypeLibResource(TestComResources());
  // Fatal, because the pointer is dereferenced on the next line.
  ASSERT_NE(resource, nullptr);
  const TTypeLibrary library = ReadTypeLibrary(resource->Bytes(), QString::fromUtf8(resource->sourcePath));

  EXPECT_EQ(library.name, QStringLiteral("SampleLib"));
  EXPECT_EQ(library.helpString, QStringLiteral("SampleLib Library — образец"));
  EXPECT_EQ(library.libid, LIBID_SampleLib);
  EXPECT_EQ(library.version, (TTypeLibVersion{1, 0}));
  EXPECT_EQ(library.lcid, 0x409u);
  EXPECT_EQ(library.flags, 0u);
  // The size checks are fatal for the same reason: the lines after them index into the lists.
  ASSERT_EQ(library.imports.size(), 1u);
  EXPECT_EQ(library.imports[0].fileName, QStringLiteral("samplehost.tlb"));
  EXPECT_EQ(library.imports[0].libid, "{AD2A6B70-4131-4B9B-852D-03E008DD1F73}"_guid);
  EXPECT_EQ(library.imports[0].version, (TTypeLibVersion{1, 0}));
  ASSERT_EQ(library.coClasses.size(), 1u);
  const TCoClassInfo& coClass = library.coClasses[0];
  EXPECT_EQ(coClass.name, QStringLiteral("SampleObject"));
  EXPECT_EQ(coClass.clsid, CLSID_SampleObject);
  EXPECT_EQ(coClass.flags, TYPEFLAG_FCANCREATE);
  EXPECT_EQ(coClass.defaultInterface, ISampleObject::iid);
  EXPECT_EQ(coClass.defaultInterfaceName, QStringLiteral("ISampleObject"));
  // Compares addresses: the lookup returns the element held in the library itself, not a copy, so
  // the pointer is good only while the list stays unchanged.
  EXPECT_EQ(library.FindCoClass(CLSID_SampleObject), &coClass);
  // An interface identifier is no class identifier, even when a class in the library implements
  // that interface.
  EXPECT_EQ(library.FindCoClass(ISampleObject::iid), nullptr);
}

TEST(TypeLibraryReader, AcceptsCommentsLetterCaseAndSeveralClasses) {
  // Combines what a hand-edited file may hold: a byte order mark, a comment, CRLF line ends, names
  // in mixed case, and spaces around keys, values and commas. The locale is decimal here, while
  // the other texts also give it as 0x409.
  const TTypeLibrary library = Read(
      "\xEF\xBB\xBF# a description written by hand\r\n"
      "[library]\r\n"
      "  name = Multi  \r\n"
      "libid={11111111-2222-3333-4444-555555555555}\r\n"
      "VERSION=12.34\r\n"
      "lcid=1049\r\n"
      "Flags=Hidden, Control\r\n"
      "[IMPORT stdole2.tlb]\r\n"
      "LIBID={00020430-0000-0000-C000-000000000046}\r\n"
      "Version=2.0\r\n"
      "[Import other.tlb]\r\n"
      "LIBID={00020430-0000-0000-C000-000000000047}\r\n"
      "Version=65535.0\r\n"
      "[CoClass First]\r\n"
      "CLSID={11111111-2222-3333-4444-000000000001}\r\n"
      "DefaultInterface={11111111-2222-3333-4444-00000000000A}\r\n"
      "HelpString=Первый = один\r\n"
      "[CoClass Second]\r\n"
      "CLSID={11111111-2222-3333-4444-000000000002}\r\n"
      "Flags=CanCreate,AppObject , Aggregatable\r\n"
      "DefaultInterface={11111111-2222-3333-4444-00000000000B}\r\n");
  EXPECT_EQ(library.name, QStringLiteral("Multi"));
  // HelpString is optional, and leaving it out gives an empty string. Flags left out likewise give
  // 0, as the first class shows.
  EXPECT_EQ(library.helpString, QString());
  EXPECT_EQ(library.version, (TTypeLibVersion{12, 34}));
  EXPECT_EQ(library.lcid, 1049u);
  EXPECT_EQ(library.flags, LIBFLAG_FHIDDEN | LIBFLAG_FCONTROL);
  ASSERT_EQ(library.imports.size(), 2u);
  // 65535 is the highest number accepted; the table of malformed texts has 65536 refused.
  EXPECT_EQ(library.imports[1].version, (TTypeLibVersion{65535, 0}));
  ASSERT_EQ(library.coClasses.size(), 2u);
  EXPECT_EQ(library.coClasses[0].flags, 0u);
  // A line is split at its first equals sign only, so a later one belongs to the value.
  EXPECT_EQ(library.coClasses[0].helpString, QStringLiteral("Первый = один"));
  EXPECT_EQ(library.coClasses[1].flags, TYPEFLAG_FCANCREATE | TYPEFLAG_FAPPOBJECT | TYPEFLAG_FAGGREGATABLE);
}

constexpr const char* kLibrary =
    "[Library]\n"
    "Name=Lib\n"
    "LIBID={11111111-2222-3333-4444-555555555555}\n"
    "Version=1.0\n"
    "LCID=0x409\n";

struct Malformed {
  const char* label;
  std::string text;
  const char* where;           // the message must point here
  // Zero means that the case does not check shortening.
  qsizetype quotedLength = 0;  // a long input is quoted only in part, saying how long it is
};

TEST(TypeLibraryReader, RefusesMalformedDescriptionsSayingWhere) {
  const std::string library = kLibrary;
  const std::string coClass = "[CoClass C]\nCLSID={11111111-2222-3333-4444-000000000001}\n";
  const std::string filler(100000, 'x');
  const Malformed cases[] = {
      {"no library section", coClass + "DefaultInterface={11111111-2222-3333-4444-00000000000A}\n",
       "нет раздела [Library]"},
      {"empty text", "", "нет раздела [Library]"},
      {"key before any section", "Name=Lib\n" + library, "строка 1"},
      {"line that is neither", library + "just words\n", "строка 6"},
      {"unknown section", library + "[Interface IFoo]\n", "строка 6"},
      {"unterminated header", library + "[CoClass C\n", "строка 6"},
      {"unknown key", library + "Author=me\n", "строка 6"},
      {"repeated key", library + "Name=Other\n", "строка 6"},
      {"second library", library + library, "строка 6"},
      {"missing LIBID", "[Library]\nName=Lib\nVersion=1.0\nLCID=0\n", "LIBID"},
      {"malformed GUID", "[Library]\nName=Lib\nLIBID=11111111-2222-3333-4444-555555555555\nVersion=1.0\nLCID=0\n",
       "строка 3"},
      {"version without minor",
       "[Library]\nName=Lib\nLIBID={11111111-2222-3333-4444-555555555555}\nVersion=1\nLCID=0\n", "строка 4"},
      {"version out of range",
       "[Library]\nName=Lib\nLIBID={11111111-2222-3333-4444-555555555555}\nVersion=65536.0\nLCID=0\n", "строка 4"},
      {"locale not a number",
       "[Library]\nName=Lib\nLIBID={11111111-2222-3333-4444-555555555555}\nVersion=1.0\nLCID=0x\n", "строка 5"},
      {"library name not an identifier",
       "[Library]\nName=My.Lib\nLIBID={11111111-2222-3333-4444-555555555555}\nVersion=1.0\nLCID=0\n", "строка 2"},
      {"coclass without default interface", library + coClass, "строка 6"},
      {"coclass name not an identifier", library + "[CoClass A\\B]\n", "строка 6"},
      {"unknown flag",
       library + coClass + "DefaultInterface={11111111-2222-3333-4444-00000000000A}\nFlags=CanCreate, Fast\n",
       "строка 9"},
      {"two coclasses with one CLSID",
       library + coClass + "DefaultInterface={11111111-2222-3333-4444-00000000000A}\n" +
           "[CoClass "
           "D]\nCLSID={11111111-2222-3333-4444-000000000001}\nDefaultInterface={11111111-2222-3333-4444-00000000000A}"
           "\n",
       "строка 9"},
      {"import without file name", library + "[Import]\n", "строка 6"},
      {"not UTF-8", library + "HelpString=\xFF\xFE\n", "UTF-8"},
      {"long line that is neither", library + filler + "\n", "строка 6", 100000},
      {"long unknown key", library + filler + "=1\n", "строка 6", 100000},
      {"long malformed GUID", "[Library]\nName=Lib\nLIBID={" + filler + "}\nVersion=1.0\nLCID=0\n", "строка 3", 100002},
      {"long unknown section", library + "[" + filler + "]\n", "строка 6", 100000},
  };
  for (const Malformed& item : cases) {
    SCOPED_TRACE(item.label);
    try {
      ReadTypeLibrary(QByteArray::fromStdString(item.text), QStringLiteral("test.tlb.txt"));
      ADD_FAILURE() << "accepted";
    } catch (const EComError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("test.tlb.txt"))) << e.what();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(item.where))) << e.what();
      if (item.quotedLength > 0) {
        // The input is 100000 characters or more, so a message under 400 cannot have quoted it
        // whole.
        EXPECT_LT(e.Message().size(), 400) << e.what();
        // The length covers the quoted part only: the unknown key without its =1, the section
        // without its brackets, but the GUID with both braces, hence 100002.
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8("(всего символов: %1)").arg(item.quotedLength))) << e.what();
      }
    }
  }
}

}  // namespace
