/*
 * Drives XML documents from text to tree and back, and compares the results exactly. Most cases
 * load a short text, read or change the tree through element and node handles, then check the
 * written text or load it again. Handles work on the tree itself, so an edit made through one
 * shows in the document's output; they survive the document object, but not a new load into it.
 * Refusals are expected as EDOMError, with the tree left as it was after a refused edit and no
 * document element after a failed load. Text enters either as a QString or as UTF-8 bytes, and
 * both routes have to agree.
 */
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/sysutils/Exception.h"

namespace {

// Returns the document by value and lets an EDOMError from loading pass through, which the tests
// on long names rely on.
XmlDocument Loaded(const QString& text) {
  XmlDocument doc;
  doc.LoadXML(text);
  return doc;
}

QString Reloaded(const XmlDocument& doc) { return Loaded(doc.XML()).XML(); }

// The label names the value in a failure trace, where the value itself may be unprintable or a
// megabyte long.
struct AwkwardValue {
  const char* label;
  QString value;
};

// Values that a careless writer or reader would alter. An XML parser turns a raw CR LF into LF and
// a raw tab in an attribute into a space, so those must be written as references. The bracket runs
// would end a CDATA section early, and a leading U+FEFF could be mistaken for an encoding mark and
// swallowed. The large value has 1 << 20 = 1,048,576 characters, each two bytes in UTF-8.
std::vector<AwkwardValue> AwkwardValues() {
  return {
      {"empty", QString()},
      {"markup", QStringLiteral("<a href=\"x\">&amp; 'q' & < > </a>")},
      {"cdata end marker", QStringLiteral("x]]>y]]]]>>")},
      {"cyrillic", QStringLiteral("Параметры пользователя — ёЁ")},
      {"outside the basic plane", QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E")},
      {"line ends and tabs", QStringLiteral("a\r\nb\rc\nd\te")},
      {"surrounding blanks", QStringLiteral("  padded  ")},
      {"only blanks", QStringLiteral(" \t ")},
      {"one megabyte", QString(1 << 20, u'Ж')},
      {"leading byte-order mark", QChar(0xFEFF) + QStringLiteral("C:\\Exchange")},
      {"two byte-order marks", QString(2, QChar(0xFEFF))},
      {"only a byte-order mark", QString(QChar(0xFEFF))},
  };
}

TEST(XmlValueRoundTrip, AttributeValuesComeBackExactly) {
  for (const auto& [label, value] : AwkwardValues()) {
    SCOPED_TRACE(label);
    XmlDocument doc = Loaded(QStringLiteral("<R/>"));
    doc.DocumentElement().SetAttribute(QStringLiteral("V"), value);
    const XmlDocument back = Loaded(doc.XML());
    EXPECT_EQ(back.DocumentElement().GetAttribute(QStringLiteral("V")), value);
  }
}

TEST(XmlValueRoundTrip, TextNodesComeBackExactly) {
  for (const auto& [label, value] : AwkwardValues()) {
    // Skips two of the values, the empty one and the blanks. Those made only of byte-order marks
    // still run, because trimmed() does not count U+FEFF as white space.
    if (value.trimmed().isEmpty()) continue;  // dropped as whitespace on loading, by design
    SCOPED_TRACE(label);
    XmlDocument doc = Loaded(QStringLiteral("<R/>"));
    XmlElement root = doc.DocumentElement();
    root.AppendText(value);
    EXPECT_EQ(Loaded(doc.XML()).DocumentElement().Text(), value);
  }
}

TEST(XmlValueRoundTrip, SerialisedTextIsStable) {
  // One sample of several node kinds, already in the form the writer uses. The CDATA section must
  // stay a section and not be merged into the escaped text before it.
  XmlDocument doc = Loaded(QStringLiteral("<R a=\"1\"><!--note--><?pi data?><S>t&amp;<![CDATA[<c>]]></S></R>"));
  EXPECT_EQ(doc.XML(), QStringLiteral("<R a=\"1\"><!--note--><?pi data?><S>t&amp;<![CDATA[<c>]]></S></R>"));
  EXPECT_EQ(Reloaded(doc), doc.XML());
}

TEST(XmlBuilding, RequestDocumentSerialisesAsBuilt) {
  XmlDocument doc = Loaded(QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"load\"/>"));
  XmlElement root = doc.DocumentElement();
  for (const QString& name : {QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("B")}) {
    XmlElement item = doc.CreateElement(QStringLiteral("SYSPARAM"));
    item.SetAttribute(QStringLiteral("NAME"), name);
    root.AppendChild(item);
  }
  // The root was loaded as a self-closing tag and gains an end tag once it has children, which
  // appear in the order they were appended.
  EXPECT_EQ(doc.XML(),
            QStringLiteral("<REFERENCE ref_name=\"SYSPARAM\" action=\"load\">"
                           "<SYSPARAM NAME=\"Documents.ShowDeletedDocuments\"/><SYSPARAM NAME=\"B\"/></REFERENCE>"));
}

TEST(XmlBuilding, CreatedNodesStayOutOfTheTextUntilAppended) {
  XmlDocument doc = Loaded(QStringLiteral("<R/>"));
  // The element belongs to doc but has no parent yet. It can take attributes in that state, and
  // they appear once it is appended.
  XmlElement loose = doc.CreateElement(QStringLiteral("LOOSE"));
  doc.CreateCDATASection(QStringLiteral("unused"));
  loose.SetAttribute(QStringLiteral("k"), QStringLiteral("v"));
  EXPECT_EQ(doc.XML(), QStringLiteral("<R/>"));
  EXPECT_EQ(doc.DocumentElement().TagName(), QStringLiteral("R"));
  doc.DocumentElement().AppendChild(loose);
  EXPECT_EQ(doc.XML(), QStringLiteral("<R><LOOSE k=\"v\"/></R>"));
}

TEST(XmlBuilding, AppendingMovesANodeWithinItsDocument) {
  XmlDocument doc = Loaded(QStringLiteral("<R><A><X/></A><B/></R>"));
  std::vector<XmlNode> top = doc.DocumentElement().ChildNodes();
  XmlElement a = top[0].AsElement();
  XmlElement b = top[1].AsElement();
  // Appending a node that already has a parent takes it out of the old place, so A ends up empty
  // and X exists once.
  b.AppendChild(a.ChildNodes()[0]);
  EXPECT_EQ(doc.XML(), QStringLiteral("<R><A/><B><X/></B></R>"));
}

TEST(XmlBuilding, RefusedOperationsRaise) {
  XmlDocument doc = Loaded(QStringLiteral("<R><A/></R>"));
  XmlDocument other = Loaded(QStringLiteral("<O/>"));
  XmlElement root = doc.DocumentElement();
  XmlElement child = root.ChildNodes()[0].AsElement();
  // Three refusals that keep the tree a tree: a node of another document, an ancestor put under
  // its own descendant, and a node put into itself.
  EXPECT_THROW(root.AppendChild(other.DocumentElement()), EDOMError);
  EXPECT_THROW(child.AppendChild(root), EDOMError);
  EXPECT_THROW(root.AppendChild(root), EDOMError);
  // Bad names: empty, with a blank, starting with a digit, and with a markup character. Elements
  // and attributes are held to the same rule.
  for (const QString& bad : {QString(), QStringLiteral("a b"), QStringLiteral("1a"), QStringLiteral("a<b")}) {
    EXPECT_THROW(doc.CreateElement(bad), EDOMError) << bad.toStdString();
    EXPECT_THROW(root.SetAttribute(bad, QStringLiteral("v")), EDOMError) << bad.toStdString();
  }
  // Letters outside ASCII are valid in names, and a dot, a hyphen or a digit is valid after the
  // first character.
  EXPECT_NO_THROW(doc.CreateElement(QStringLiteral("Элемент.имя-1")));
  // The sequence would close the section in the middle of its own content.
  EXPECT_THROW(doc.CreateCDATASection(QStringLiteral("a]]>b")), EDOMError);
  EXPECT_EQ(doc.XML(), QStringLiteral("<R><A/></R>"));
}

TEST(XmlBuilding, CharactersXmlCannotCarryAreRefused) {
  // A control character, NUL, a noncharacter and two lone surrogates, one high and one low. XML
  // 1.0 forbids these even as numeric references, so escaping is no way out and the setters have
  // to refuse.
  const QString values[] = {QString(QChar(0x01)), QString(QChar(0)), QString(QChar(0xFFFE)), QString(QChar(0xD800)),
                            QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("y")};
  XmlDocument doc = Loaded(QStringLiteral("<R/>"));
  XmlElement root = doc.DocumentElement();
  for (const QString& value : values) {
    EXPECT_THROW(root.SetAttribute(QStringLiteral("V"), value), EDOMError);
    EXPECT_THROW(root.AppendText(value), EDOMError);
    EXPECT_THROW(root.AppendCDATA(value), EDOMError);
  }
  // A refused call must leave nothing behind, neither an attribute nor an empty text node.
  EXPECT_EQ(doc.XML(), QStringLiteral("<R/>"));
}

TEST(XmlReading, TextJoinsEveryPieceWithoutTrimming) {
  // The pieces in order: "  one ", " <two> ", "three" from the nested element, a CR from the
  // reference, nothing from the empty section, then " four". The comment and the processing
  // instruction add nothing.
  const XmlDocument doc =
      Loaded(QStringLiteral("<R>  one <![CDATA[ <two> ]]><!--skip--><S>three</S>&#13;<?pi x?><![CDATA[]]> four</R>"));
  EXPECT_EQ(doc.DocumentElement().Text(), QStringLiteral("  one  <two> three\r four"));
}

TEST(XmlReading, WhitespaceBetweenElementsIsDroppedOtherNodesKept) {
  const XmlDocument doc =
      Loaded(QStringLiteral("<R>\r\n  <A/>\n  <!-- c -->\n  <?pi x?>\n  text\n  <![CDATA[ ]]>\n</R>"));
  std::vector<XmlNode> children = doc.DocumentElement().ChildNodes();
  // Blank runs between nodes vanish, yet the text node keeps the line ends and blanks around its
  // word, and a CDATA section holding one blank stays because it was written explicitly.
  ASSERT_EQ(children.size(), 5u);
  EXPECT_EQ(children[0].Kind(), XmlNodeKind::Element);
  EXPECT_EQ(children[1].Kind(), XmlNodeKind::Comment);
  EXPECT_EQ(children[1].Value(), QStringLiteral(" c "));
  EXPECT_EQ(children[2].Kind(), XmlNodeKind::ProcessingInstruction);
  EXPECT_EQ(children[2].NodeName(), QStringLiteral("pi"));
  EXPECT_EQ(children[3].Kind(), XmlNodeKind::Text);
  EXPECT_EQ(children[3].Value(), QStringLiteral("\n  text\n  "));
  EXPECT_EQ(children[4].Kind(), XmlNodeKind::CData);
  EXPECT_EQ(children[4].Value(), QStringLiteral(" "));
  EXPECT_NO_THROW(children[0].AsElement());
  // Index 0 is the only element; the other four kinds must refuse the conversion.
  for (std::size_t i = 1; i < children.size(); ++i) EXPECT_THROW(children[i].AsElement(), EDOMError);
}

TEST(XmlReading, AbsentAttributeReadsEmpty) {
  const XmlElement root = Loaded(QStringLiteral("<R a=\"\"/>")).DocumentElement();
  EXPECT_TRUE(root.HasAttribute(QStringLiteral("a")));
  EXPECT_FALSE(root.HasAttribute(QStringLiteral("b")));
  // An absent attribute and an empty one both read as an empty string, so only HasAttribute tells
  // them apart.
  EXPECT_EQ(root.GetAttribute(QStringLiteral("b")), QString());
}

TEST(XmlLoading, MalformedTextsRaise) {
  // Covers empty input, broken structure, content outside the root, forbidden characters and bad
  // names. The large references check that the number does not wrap: 4294967296 is 2^32 and would
  // become 0 in 32 bits, while 18446744073709551681 is 2^64 + 65 and would pass as the letter A in
  // 64 bits. 0x110000 is the first value past the Unicode range.
  const QString texts[] = {
      QString(),
      QStringLiteral("   "),
      QStringLiteral("not xml"),
      QStringLiteral("<a>"),
      QStringLiteral("<a></b>"),
      QStringLiteral("<a x='1' x='2'/>"),
      QStringLiteral("<a/><b/>"),
      QStringLiteral("<a/>tail"),
      QStringLiteral("<![CDATA[x]]><a/>"),
      QStringLiteral("<a>&#1;</a>"),
      QStringLiteral("<a x='&#xFFFE;'/>"),
      QStringLiteral("<a>&#xD800;</a>"),
      QStringLiteral("<a>&#0;rest</a>"),
      QStringLiteral("<a>text&#x000;</a>"),
      QStringLiteral("<a x='&#x0;rest'/>"),
      QStringLiteral("<a>&#x110000;</a>"),
      QStringLiteral("<b>&#x1D0000;Ж</b>"),
      QStringLiteral("<a x='&#x7FFFFFFF;'/>"),
      QStringLiteral("<b>&#x200000000;Ж</b>"),
      QStringLiteral("<b>&#4294967296;</b>"),
      QStringLiteral("<b x='&#18446744073709551681;'/>"),
      QStringLiteral("<a¡/>"),
      QStringLiteral("<a b×c='1'/>"),
      QStringLiteral("<a><?t¿ x?></a>"),
      QStringLiteral("<a>") + QChar(0x01) + QStringLiteral("</a>"),
      QStringLiteral("<a>") + QChar(0xD800) + QStringLiteral("</a>"),
  };
  for (const QString& text : texts) {
    XmlDocument doc;
    EXPECT_THROW(doc.LoadXML(text), EDOMError) << text.toStdString();
    EXPECT_FALSE(doc.HasDocumentElement());
    // Asking a document that failed to load for its text gives an empty string and no exception.
    EXPECT_EQ(doc.XML(), QString());
    // As UTF-8 the same, half a surrogate pair written out as its three bytes.
    const QByteArray utf8 = text.isValidUtf16() ? text.toUtf8() : QByteArray("<a>\xED\xA0\x80</a>");
    EXPECT_THROW(doc.LoadUtf8(utf8), EDOMError) << utf8.toStdString();
    EXPECT_FALSE(doc.HasDocumentElement());
  }
  // What only bytes can be: no UTF-8 at all.
  const QByteArray bytes[] = {
      "<a>\xFF</a>",   "<a>\xC0\xAF</a>", "<a>\xE0\x80\xAF</a>", "<a>\xE0\xA0</a>", "<a>\xF4\x90\x80\x80</a>",
      "<a x='\x80'/>", "<a>\xD0</a>",     "<\xD0\x96/>\xD0",
  };
  // The samples are a byte that UTF-8 never uses, two overlong forms, a cut sequence, a code point
  // above U+10FFFF, a stray continuation byte, and a lead byte without its continuation, both
  // inside the root and after it.
  for (const QByteArray& text : bytes) {
    XmlDocument doc;
    EXPECT_THROW(doc.LoadUtf8(text), EDOMError) << text.toHex().toStdString();
    EXPECT_FALSE(doc.HasDocumentElement());
  }
}

// UTF-8 text is parsed where it lies; the tree is the one the same text gives as a QString, and an
// element's text is lent from it without a copy where one node holds it all.
TEST(XmlLoading, Utf8TextGivesTheSameTree) {
  // Puts each value in three places: an attribute, the root's own text and the text of a child.
  // The child's text is one node, while the root's spans two and has to be joined.
  for (const AwkwardValue& value : AwkwardValues()) {
    SCOPED_TRACE(value.label);
    XmlDocument built = Loaded(QStringLiteral("<r/>"));
    built.DocumentElement().SetAttribute(QStringLiteral("v"), value.value);
    built.DocumentElement().AppendText(value.value);
    built.DocumentElement().AppendElement(QStringLiteral("c")).AppendText(value.value);
    const QString text = built.XML();
    XmlDocument doc;
    doc.LoadUtf8(text.toUtf8());
    EXPECT_EQ(doc.XML(), Loaded(text).XML());
    EXPECT_EQ(doc.DocumentElement().GetAttribute(QStringLiteral("v")), value.value);
    // c is appended last, so back() finds it even when the value is empty and the root may have no
    // text node before it.
    const XmlElement child = doc.DocumentElement().ChildNodes().back().AsElement();
    EXPECT_EQ(child.Text(), value.value);
    EXPECT_EQ(child.TextUtf8(), value.value.toUtf8());
    EXPECT_EQ(doc.DocumentElement().TextUtf8(), (value.value + value.value).toUtf8());
  }
}

// Only a reference is refused; the same characters as plain text are text.
TEST(XmlLoading, NulReferenceWrittenAsTextIsText) {
  XmlDocument doc;
  // An escaped ampersand becomes a plain one, and the result is not scanned again, so the
  // characters after it stay text. The CDATA part gives the first half of the expected string and
  // the escaped part the second; the comment is not part of Text.
  doc.LoadXML(QStringLiteral("<a x='&amp;#0;'><![CDATA[&#0;]]>&amp;#x0;<!--&#0;--></a>"));
  EXPECT_EQ(doc.DocumentElement().Text(), QStringLiteral("&#0;&#x0;"));
  EXPECT_EQ(doc.DocumentElement().GetAttribute(QStringLiteral("x")), QStringLiteral("&#0;"));
}

TEST(XmlLoading, ErrorSaysWhere) {
  XmlDocument doc;
  try {
    doc.LoadXML(QStringLiteral("<a>\n  <b></c>\n</a>"));
    FAIL() << "no exception";
  } catch (const EDOMError& e) {
    // The wrong end tag is on the second line. Only the line number is fixed here, and the column
    // is left open.
    EXPECT_TRUE(e.Message().contains(QString::fromUtf8("строка 2, позиция"))) << e.what();
  }
  try {
    doc.LoadXML(QStringLiteral("<a>\nЖЖ") + QChar(0x02) + QStringLiteral("</a>"));
    FAIL() << "no exception";
  } catch (const EDOMError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("U+0002"))) << e.what();
    // The bad character follows two Cyrillic letters, so it is third when characters are counted;
    // a count of UTF-8 bytes would give 5.
    EXPECT_TRUE(e.Message().contains(QString::fromUtf8("строка 2, позиция 3"))) << e.what();
  }
}

TEST(XmlLoading, AnErrorInUtf8TextSaysWhere) {
  // Positions count whole code points. In the second case an emoji of four bytes and a letter of
  // two precede the bad byte, which is therefore at position 3, not 7 by bytes nor 4 by UTF-16
  // units. An encoded surrogate is reported by its code, U+D800, and not as broken UTF-8.
  const struct {
    QByteArray text;
    const char* says;
  } cases[] = {
      {"<a>\nЖЖ\x02</a>", "U+0002 в XML передать нельзя (строка 2, позиция 3)"},
      {"<a>\n\n\xF0\x9F\x98\x80Ж\xFF</a>", "байты не в кодировке UTF-8 (строка 3, позиция 3)"},
      {"<a>\xED\xA0\x80</a>", "U+D800 в XML передать нельзя (строка 1, позиция 4)"},
      {"<a>\n<b></c>", "строка 2, позиция"},
  };
  for (const auto& c : cases) {
    XmlDocument doc;
    try {
      doc.LoadUtf8(c.text);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no exception for " << c.text.toStdString();
    } catch (const EDOMError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.says))) << e.what();
    }
  }
}

TEST(XmlLoading, AnErrorQuotesALongNameOnlyInPart) {
  // One letter and 99,999 more make a name of 100,000 characters.
  const QString name = QStringLiteral("n") + QString(99999, u'x');
  // Three separate sources of a message that quotes a name: the parser on a repeated attribute,
  // the name check in SetAttribute, and the conversion of a processing instruction to an element.
  const std::function<void()> failing[] = {
      [&] { Loaded(QStringLiteral("<r %1=\"1\" %1=\"2\"/>").arg(name)); },
      [&] { Loaded(QStringLiteral("<r/>")).DocumentElement().SetAttribute(name + u'<', QStringLiteral("v")); },
      [&] { Loaded(QStringLiteral("<r><?%1 x?></r>").arg(name)).DocumentElement().ChildNodes()[0].AsElement(); },
  };
  for (const auto& fail : failing) {
    try {
      fail();
      ADD_FAILURE() << "no exception";
    } catch (const EDOMError& e) {
      // The message must stay short and still state the full length. The failure output is cut to
      // 300 characters so that a regression does not flood the log.
      EXPECT_LT(e.Message().size(), 1000) << e.Message().left(300).toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8("всего символов:"))) << e.Message().left(300).toStdString();
    }
  }
}

TEST(XmlLifetime, HandlesOutliveTheDocumentObject) {
  // The document is a temporary that is gone after this statement, so the handle itself has to
  // keep the tree alive.
  const XmlElement root = Loaded(QStringLiteral("<R><S>value</S></R>")).DocumentElement();
  EXPECT_EQ(root.ChildNodes()[0].AsElement().Text(), QStringLiteral("value"));
}

TEST(XmlLifetime, ReloadingRetiresOldHandles) {
  XmlDocument doc = Loaded(QStringLiteral("<R><S/></R>"));
  XmlElement root = doc.DocumentElement();
  XmlNode child = root.ChildNodes()[0];
  // Never appended, to show that a reload retires detached nodes as well as those in the tree.
  XmlElement loose = doc.CreateElement(QStringLiteral("L"));
  doc.LoadXML(QStringLiteral("<Other/>"));
  EXPECT_THROW(root.TagName(), EDOMError);
  EXPECT_THROW(child.Kind(), EDOMError);
  EXPECT_THROW(loose.SetAttribute(QStringLiteral("a"), QStringLiteral("b")), EDOMError);
  EXPECT_THROW(doc.DocumentElement().AppendChild(loose), EDOMError);
  // A failed reload does not bring back the previous tree: the document is left without an
  // element, and asking for one raises.
  EXPECT_THROW(doc.LoadXML(QStringLiteral("<broken")), EDOMError);
  EXPECT_THROW(doc.DocumentElement(), EDOMError);
}

TEST(XmlLifetime, MovedAwayDocumentRaises) {
  XmlDocument doc = Loaded(QStringLiteral("<R/>"));
  XmlElement root = doc.DocumentElement();
  // The tree changes owner but is not rebuilt, so root stays valid and only the emptied source
  // object raises.
  XmlDocument taken = std::move(doc);
  EXPECT_THROW(doc.XML(),
               EDOMError);  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move): the point of the test
  EXPECT_EQ(root.TagName(), QStringLiteral("R"));
  EXPECT_EQ(taken.XML(), QStringLiteral("<R/>"));
}

}  // namespace

// A text of white space that the document holds is written so that a reader keeps it.
TEST(XmlWriting, AWhiteSpaceTextSurvivesAWriteAndARead) {
  XmlDocument doc;
  // Written as references, the tab and the line feed make this text count as content. Written back
  // raw, it would look like the blanks between elements that loading drops, so the second read is
  // what proves the writer escapes enough.
  doc.LoadXML(QStringLiteral("<r><b>&#x09; &#10;</b><c>x</c></r>"));
  ASSERT_EQ(doc.DocumentElement().ChildNodes().front().AsElement().Text(), QStringLiteral("\t \n"));
  XmlDocument again;
  again.LoadXML(doc.XML());
  EXPECT_EQ(again.XML(), doc.XML());
  EXPECT_EQ(again.DocumentElement().ChildNodes().front().AsElement().Text(), QStringLiteral("\t \n"));
}
