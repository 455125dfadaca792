#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"
#include "platform/vcl/CompiledForm.h"
#include "platform/vcl/FormParser.h"

namespace {

const char kValues[] =
    "object f: TForm\n"
    "  Caption = 'Пара''метры'#13#10'x'\n"
    "  Anchors = [akLeft, akRight]\n"
    "  Items.Strings = (\n    'a'\n    'b c')\n"
    "  Tag = -$10\n"
    "  Ratio = 1.5\n"
    "  Align = alClient\n"
    "  inherited c: TFrame\n"
    "    object d: TPanel\n      Left = 1\n    end\n"
    "  end\n"
    "end\n";

// An empty result means the bytes were accepted. An exception of another type is not caught here
// and fails the calling test.
QString ErrorOf(const QByteArray& bytes) {
  try {
    (void)ReadCompiledFormDescription(bytes, QStringLiteral("TBROKEN (broken.form)"));
  } catch (const EFormError& e) {
    return e.Message();
  }
  return {};
}

}  // namespace

TEST(CompiledForm, ReadsBackEveryPartOfTheParsedTree) {
  const TFormObject parsed = ParseFormDescription(kValues, QStringLiteral("T"));
  const QByteArray compiled = CompileFormDescription(parsed);
  ASSERT_TRUE(IsCompiledFormDescription(compiled));
  EXPECT_FALSE(IsCompiledFormDescription(kValues));
  const TFormObject read = ReadCompiledFormDescription(compiled, QStringLiteral("T"));

  // The loop indexes both lists by the parsed size, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(read.properties.size(), parsed.properties.size());
  for (std::size_t i = 0; i < parsed.properties.size(); ++i) {
    const TFormProperty& want = parsed.properties[i];
    const TFormProperty& got = read.properties[i];
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.line, want.line);
    EXPECT_EQ(got.value.kind, want.value.kind) << want.name.toStdString();
    EXPECT_EQ(got.value.integer, want.value.integer);
    EXPECT_EQ(got.value.number, want.value.number);
    EXPECT_EQ(got.value.text, want.value.text);
    EXPECT_EQ(got.value.items, want.value.items);
  }
  // Agreement between the two trees would not show a mistake they share, so a few values are also
  // pinned by hand: '' becomes one quote, #13#10 becomes CR LF, and -$10 is hexadecimal, hence
  // -16.
  EXPECT_EQ(read.properties[0].value.text, QStringLiteral("Пара'метры\r\nx"));
  EXPECT_EQ(read.properties[3].value.integer, -16);
  EXPECT_EQ(read.properties[4].value.number, 1.5);
  ASSERT_EQ(read.children.size(), 1u);
  EXPECT_TRUE(read.children[0].inherited);
  EXPECT_EQ(read.children[0].name, QStringLiteral("c"));
  EXPECT_EQ(read.children[0].line, 10);
  ASSERT_EQ(read.children[0].children.size(), 1u);
  EXPECT_EQ(read.children[0].children[0].className, QStringLiteral("TPanel"));
  EXPECT_FALSE(read.children[0].children[0].inherited);
  // Nothing is lost either way: compiled again, the tree read back gives the same bytes.
  EXPECT_EQ(CompileFormDescription(read), compiled);
}

// The strings of a tree read back share one buffer: they outlive the bytes they were read from, a
// change of one leaves the others as they were, and each ends where a reader of utf16() stops.
TEST(CompiledForm, StringsReadBackStandOnTheirOwn) {
  const TFormObject parsed = ParseFormDescription(kValues, QStringLiteral("T"));
  const TFormObject read = ReadCompiledFormDescription(CompileFormDescription(parsed), QStringLiteral("T"));
  QString caption = read.properties[0].value.text;
  caption.append(QStringLiteral(" и ещё"));
  caption[0] = u'Б';
  EXPECT_EQ(caption, QStringLiteral("Бара'метры\r\nx и ещё"));
  EXPECT_EQ(read.properties[0].value.text, QStringLiteral("Пара'метры\r\nx"));
  EXPECT_EQ(read.properties[1].name, QStringLiteral("Anchors"));
  for (const QString& text : {read.name, read.className, read.properties[2].value.items[1]})
    EXPECT_EQ(QString::fromUtf16(text.utf16()), text);
}

// Bytes cut anywhere, or a changed flag, kind, count or string index: each is refused in words and
// never read past its end (the sanitized build watches the reads).
TEST(CompiledForm, RefusesBytesThatAreNotOneWholeDescription) {
  const QString refused = QStringLiteral("Описание формы TBROKEN (broken.form): скомпилированное описание повреждено");
  const QByteArray compiled = CompileFormDescription(ParseFormDescription(kValues, QStringLiteral("T")));
  // Starts at 8 bytes because shorter input may get the other message, "not a compiled
  // description", which the 5-byte cut below checks. The full size is left out, since that read
  // succeeds.
  for (qsizetype size = 8; size < compiled.size(); ++size)
    EXPECT_EQ(ErrorOf(compiled.left(size)), refused) << "cut at " << size;
  // One byte too many is refused as well: the description must end exactly where the input does.
  EXPECT_EQ(ErrorOf(compiled + '\0'), refused);
  EXPECT_EQ(ErrorOf(compiled.left(5)),
            QStringLiteral("Описание формы TBROKEN (broken.form): это не скомпилированное описание"));

  // One string, "", and a root object of one property, built by hand so that each field can be
  // spoilt on its own.
  struct Case {
    const char* what;
    quint32 strings;
    char inherited;
    quint32 nameIndex;
    char kind;
    quint32 children;
    bool valid;
  };
  // The first row is the control: it proves the hand-built layout is accepted, so each refusal
  // after it comes from the one field that differs.
  const Case cases[] = {
      {"as written", 1, 0, 0, 3, 0, true},
      {"inherited neither 0 nor 1", 1, 2, 0, 3, 0, false},
      {"a string index past the table", 1, 0, 1, 3, 0, false},
      {"a kind there is not", 1, 0, 0, 9, 0, false},
      {"more strings than bytes", 0x40000000, 0, 0, 3, 0, false},
      {"more children than bytes", 1, 0, 0, 3, 0x7fffffff, false},
  };
  // Writes the low byte first: 0x40000000 goes out as 00 00 00 40.
  auto u32 = [](QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  const QByteArray magic = CompiledFormDescriptionMagic();
  for (const Case& c : cases) {
    QByteArray bytes = magic;
    u32(bytes, c.strings);
    // Just one string entry is written whatever count the case claims, so a large count promises
    // far more than the bytes hold.
    u32(bytes, 0);  // the string "", no bytes
    bytes.append(c.inherited);
    u32(bytes, c.nameIndex);
    u32(bytes, 0);  // class name
    u32(bytes, 1);  // line
    u32(bytes, 1);  // one property: name, line, kind, and a string value
    u32(bytes, 0);
    u32(bytes, 2);
    bytes.append(c.kind);
    u32(bytes, 0);
    u32(bytes, c.children);
    EXPECT_EQ(ErrorOf(bytes), c.valid ? QString() : refused) << c.what;
  }
}

TEST(CompiledForm, RefusesObjectsNestedDeeperThanTextMayBe) {
  // Builds from the inside out: each pass wraps the tree so far in a new parent, so depth 1 runs
  // no pass and depth n gives n objects in a single chain.
  auto nested = [](int depth) {
    TFormObject root;
    root.className = QStringLiteral("TPanel");
    for (int level = 1; level < depth; ++level) {
      TFormObject outer;
      outer.className = QStringLiteral("TPanel");
      outer.children.push_back(std::move(root));
      root = std::move(outer);
    }
    return CompileFormDescription(root);
  };
  EXPECT_EQ(ErrorOf(nested(kMaxFormNesting)), QString());
  // Compiling happens outside ErrorOf's try block, so the tree one level too deep must still
  // compile; it is the reader that has to refuse it.
  EXPECT_FALSE(ErrorOf(nested(kMaxFormNesting + 1)).isEmpty());
}
