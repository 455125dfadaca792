#include "platform/xml/XmlDocument.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"
#include "platform/sysutils/Utf8.h"
#include "platform/xml/XmlChars.h"
#include "platform/xml/XmlState.h"

namespace {

// Fragment mode lets text outside the root through to our own check, which names it; the default
// mode would drop it silently.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_fragment;

QString HexCode(unsigned code) { return QString::number(code, 16).toUpper().rightJustified(4, u'0'); }

struct Position {
  qsizetype line = 1;
  qsizetype column = 1;
};

Position PositionInUtf8(const QByteArray& text, std::ptrdiff_t offset) {
  Position at;
  const char* bytes = text.constData();
  for (std::ptrdiff_t i = 0; i < offset && i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((byte & 0xC0u) != 0x80u) {
      ++at.column;
    }
  }
  return at;
}

Position PositionInText(const QString& text, qsizetype index) {
  Position at;
  for (qsizetype i = 0; i < index; ++i) {
    if (text[i] == u'\n') {
      ++at.line;
      at.column = 1;
    } else if (!text[i].isLowSurrogate()) {
      ++at.column;
    }
  }
  return at;
}

[[noreturn]] void Malformed(const QString& reason, const Position& at) {
  throw EDOMError(QStringLiteral("Текст не является правильным XML: %1 (строка %2, позиция %3)")
                      .arg(reason)
                      .arg(at.line)
                      .arg(at.column));
}

// pugixml's own descriptions are English.
QString ParseFailure(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_bad_pi:
      return QStringLiteral("ошибка в инструкции обработки");
    case pugi::status_bad_comment:
      return QStringLiteral("ошибка в комментарии");
    case pugi::status_bad_cdata:
      return QStringLiteral("ошибка в разделе CDATA");
    case pugi::status_bad_doctype:
      return QStringLiteral("ошибка в объявлении типа документа");
    case pugi::status_bad_pcdata:
      return QStringLiteral("ошибка в тексте");
    case pugi::status_bad_start_element:
      return QStringLiteral("ошибка в открывающем теге");
    case pugi::status_bad_attribute:
      return QStringLiteral("ошибка в атрибуте");
    case pugi::status_bad_end_element:
      return QStringLiteral("ошибка в закрывающем теге");
    case pugi::status_end_element_mismatch:
      return QStringLiteral("закрывающий тег не совпадает с открывающим");
    case pugi::status_no_document_element:
      return QStringLiteral("нет корневого элемента");
    case pugi::status_out_of_memory:
      return QStringLiteral("не хватило памяти");
    default:
      return QStringLiteral("ошибка разбора с кодом %1").arg(int(status));
  }
}

[[noreturn]] void Malformed(const QString& reason) {
  throw EDOMError(QStringLiteral("Текст не является правильным XML: %1").arg(reason));
}

// A character reference may bring in what the raw text could not: a control character, U+FFFE,
// U+FFFF or a surrogate, as pugixml decodes references without judging them.
const char* FindNonXmlInValue(const char* text) {
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') return reinterpret_cast<const char*>(p);
    if (p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) return reinterpret_cast<const char*>(p);
    if (p[0] == 0xED && p[1] >= 0xA0 && p[1] <= 0xBF) return reinterpret_cast<const char*>(p);
  }
  return nullptr;
}

void CheckValue(const char* value, const char* where) {
  if (const char* bad = FindNonXmlInValue(value)) {
    const auto* p = reinterpret_cast<const unsigned char*>(bad);
    const unsigned code = *p < 0x80 ? *p : ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    Malformed(QStringLiteral("%1 ссылается на символ U+%2, а такой символ в XML передать нельзя")
                  .arg(QString::fromUtf8(where))
                  .arg(HexCode(code)));
  }
}

// pugixml takes any byte above ASCII as a name character; XML names are narrower, and a name
// taken here must be one the document can be given again.
void CheckName(const char* name, const char* what) {
  const QString text = QString::fromUtf8(name);
  if (!IsXmlName(text))
    Malformed(QStringLiteral("%1 %2 — недопустимое имя XML").arg(QString::fromUtf8(what), QuotedInput(text)));
}

void CheckAttributes(pugi::xml_node element) {
  CheckName(element.name(), "имя элемента");
  std::unordered_set<std::string_view> seen;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    CheckName(a.name(), "имя атрибута");
    if (!seen.insert(a.name()).second) {
      Malformed(QStringLiteral("атрибут %1 повторяется в элементе %2")
                    .arg(QuotedInput(QString::fromUtf8(a.name())), QuotedInput(QString::fromUtf8(element.name()))));
    }
    CheckValue(a.value(), "значение атрибута");
  }
}

// What pugixml lets through but XML does not.
void CheckWellFormed(const pugi::xml_document& doc) {
  int roots = 0;
  for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling()) {
    if (top.type() == pugi::node_element) ++roots;
    if (top.type() == pugi::node_pcdata || top.type() == pugi::node_cdata) {
      Malformed(QStringLiteral("текст вне корневого элемента"));
    }
  }
  if (roots == 0) Malformed(QStringLiteral("нет корневого элемента"));
  if (roots > 1) Malformed(QStringLiteral("корневых элементов больше одного"));
  xml_detail::ForEachDescendant(doc, [](pugi::xml_node node) {
    if (node.type() == pugi::node_element) {
      CheckAttributes(node);
    } else if (node.type() == pugi::node_pi) {
      CheckName(node.name(), "имя инструкции обработки");
      CheckValue(node.value(), "текст");
    } else {
      CheckValue(node.value(), "текст");
    }
  });
}

// The first reference in the text, as written, to no character XML could ever carry: U+0000, or a
// number past U+10FFFF (which pugixml would cut to 32 bits or less and read as another character).
// Returns the reference's number as written, or nothing.
std::optional<QString> ImpossibleReference(const char* text) {
  for (const char* p = std::strstr(text, "&#"); p; p = std::strstr(p + 2, "&#")) {
    const char* q = p + 2;
    const bool hex = *q == 'x';
    if (hex) ++q;
    const char* digits = q;
    std::uint64_t code = 0;
    bool tooLarge = false;
    for (; hex ? std::isxdigit(static_cast<unsigned char>(*q)) : std::isdigit(static_cast<unsigned char>(*q)); ++q) {
      const unsigned char c = static_cast<unsigned char>(*q);
      const unsigned digit = std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10);
      code = code * (hex ? 16 : 10) + digit;
      if (code > 0x10FFFF) tooLarge = true, code = 0x110000;
    }
    if (q > digits && *q == ';' && (code == 0 || tooLarge)) return QString::fromLatin1(p, q - p + 1);
  }
  return std::nullopt;
}

// pugixml decodes a reference to U+0000 into a NUL that ends the string it keeps, so the rest of
// the text or value would vanish without a word, and a reference past U+10FFFF into another
// character; XML allows neither. The references are seen as written in a second reading that leaves
// them undecoded, so that "&#0;" inside a CDATA section or a comment, or written as "&amp;#0;",
// stays the text it is.
void RefuseImpossibleReferences(QByteArray utf8) {
  pugi::xml_document raw;
  raw.load_buffer_inplace(utf8.data(), utf8.size(), kParseOptions & ~pugi::parse_escapes, pugi::encoding_utf8);
  const auto check = [](const char* value, const char* where) {
    if (const std::optional<QString> reference = ImpossibleReference(value)) {
      Malformed(QStringLiteral("%1 содержит ссылку %2 на символ, который в XML передать нельзя")
                    .arg(QString::fromUtf8(where), QuotedInput(*reference)));
    }
  };
  xml_detail::ForEachDescendant(raw, [&](pugi::xml_node node) {
    if (node.type() == pugi::node_element) {
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        check(a.value(), "значение атрибута");
    } else if (node.type() == pugi::node_pcdata) {
      check(node.value(), "текст");
    }
  });
}

}  // namespace

namespace xml_detail {

std::string TextToUtf8(const QString& text, const QString& what) {
  CheckXmlChars(text, what);
  return text.toStdString();
}

QString FromUtf8(std::string_view text) {
  // The tree only holds what was checked on the way in, so this guards against a fault of ours.
  std::optional<QString> decoded = DecodeUtf8Exactly(QByteArrayView(text.data(), qsizetype(text.size())));
  if (!decoded) throw EDOMError(QStringLiteral("Документ содержит текст не в кодировке UTF-8"));
  return *std::move(decoded);
}

std::string NameToUtf8(const QString& name, const QString& what) {
  if (!IsXmlName(name)) throw EDOMError(QStringLiteral("%1 %2 — недопустимое имя XML").arg(what, QuotedInput(name)));
  return name.toStdString();
}

}  // namespace xml_detail

XmlDocument::XmlDocument() : state_(std::make_shared<xml_detail::DocumentState>()) { state_->Clear(); }

xml_detail::DocumentState& XmlDocument::State() const {
  if (!state_)
    throw EDOMError(QStringLiteral("Внутренняя ошибка программы: документ XML уже передан другому владельцу"));
  return *state_;
}

XmlElement XmlDocument::Holder() const { return XmlElement(XmlNode(state_, State().detached)); }

namespace {

// Parses the UTF-8 text in its own buffer, which the tree keeps, so that a document costs its text
// once; `where` turns a byte offset into the place it names.
void ParseInPlace(xml_detail::DocumentState& state, QByteArray text,
                  const std::function<Position(std::ptrdiff_t)>& where) {
  if (text.isEmpty()) Malformed(QStringLiteral("нет корневого элемента"));
  // Character references are checked on the text as written, which parsing in place overwrites.
  QByteArray withReferences = text.contains("&#") ? QByteArray(text.constData(), text.size()) : QByteArray();
  state.source = std::move(text);
  try {
    const pugi::xml_parse_result result = state.doc.load_buffer_inplace(
        state.source.data(), static_cast<std::size_t>(state.source.size()), kParseOptions, pugi::encoding_utf8);
    if (!result) Malformed(ParseFailure(result.status), where(result.offset));
    CheckWellFormed(state.doc);
    if (!withReferences.isEmpty()) RefuseImpossibleReferences(std::move(withReferences));
  } catch (...) {
    state.Clear();
    throw;
  }
  state.detached = state.doc.append_child(pugi::node_element).internal_object();
}

}  // namespace

void XmlDocument::LoadXML(const QString& text) {
  xml_detail::DocumentState& state = State();
  ++state.generation;
  state.Clear();
  if (const qsizetype bad = FindNonXmlChar(text); bad >= 0) {
    Malformed(QStringLiteral("символ U+%1 в XML передать нельзя").arg(HexCode(text[bad].unicode())),
              PositionInText(text, bad));
  }
  ParseInPlace(state, text.toUtf8(), [&text](std::ptrdiff_t offset) { return PositionInUtf8(text.toUtf8(), offset); });
}

void XmlDocument::LoadUtf8(QByteArray text) {
  xml_detail::DocumentState& state = State();
  ++state.generation;
  state.Clear();
  if (const Utf8XmlFlaw flaw = FindNonXmlUtf8(text); flaw.offset >= 0) {
    const Position at = PositionInUtf8(text, flaw.offset);
    if (flaw.code == kNotUtf8) Malformed(QStringLiteral("байты не в кодировке UTF-8"), at);
    Malformed(QStringLiteral("символ U+%1 в XML передать нельзя").arg(HexCode(flaw.code)), at);
  }
  // The text before a parse error has been rewritten in place by then (names ended, references
  // decoded), so its line and column are counted over what the parser left of it.
  ParseInPlace(state, std::move(text),
               [&state](std::ptrdiff_t offset) { return PositionInUtf8(state.source, offset); });
}

bool XmlDocument::HasDocumentElement() const {
  const xml_detail::DocumentState& state = State();
  for (pugi::xml_node top = state.doc.first_child(); top; top = top.next_sibling()) {
    if (top.type() == pugi::node_element && !state.IsDetachedHolder(top)) return true;
  }
  return false;
}

XmlElement XmlDocument::DocumentElement() const {
  const xml_detail::DocumentState& state = State();
  for (pugi::xml_node top = state.doc.first_child(); top; top = top.next_sibling()) {
    if (top.type() == pugi::node_element && !state.IsDetachedHolder(top)) {
      return XmlElement(XmlNode(state_, top.internal_object()));
    }
  }
  throw EDOMError(QStringLiteral("В документе XML нет корневого элемента"));
}

XmlElement XmlDocument::CreateElement(const QString& tagName) { return Holder().AppendElement(tagName); }

XmlNode XmlDocument::CreateTextNode(const QString& text) { return Holder().AppendText(text); }

XmlNode XmlDocument::CreateCDATASection(const QString& text) { return Holder().AppendCDATA(text); }

QString XmlDocument::XML() const {
  const xml_detail::DocumentState& state = State();
  std::string out;
  for (pugi::xml_node top = state.doc.first_child(); top; top = top.next_sibling()) {
    if (!state.IsDetachedHolder(top)) xml_detail::WriteNode(top, out);
  }
  return xml_detail::FromUtf8(out);
}
