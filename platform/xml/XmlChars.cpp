/*
 * Finds the first code point in UTF-16 or UTF-8 text that XML 1.0 cannot carry, and tests strings
 * against its Name production. Both encodings are judged by IsXmlChar and refused through
 * RefuseChar, so a character is reported in the same words and at the same UTF-16 position either
 * way. The finders only return a place, and the checkers turn it into an EDOMError. Nothing is
 * kept between calls.
 */
#include "platform/xml/XmlChars.h"

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Utf8.h"

namespace {

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStartChar(char32_t c) {
  return c == u':' || c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The code point at index i; a lone surrogate comes back as itself (not an XML character).
char32_t CodePointAt(const QString& text, qsizetype i, qsizetype& length) {
  const char16_t c = text[i].unicode();
  length = 1;
  // The bound is tested before the next unit is read, so a high surrogate at the very end is
  // returned alone with length 1 and falls in the gap IsXmlChar leaves between 0xD7FF and 0xE000.
  if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
    length = 2;
    return QChar::surrogateToUcs4(c, text[i + 1].unicode());
  }
  return c;
}

}  // namespace

qsizetype FindNonXmlChar(const QString& text) {
  qsizetype length = 1;
  for (qsizetype i = 0; i < text.size(); i += length) {
    if (!IsXmlChar(CodePointAt(text, i, length))) return i;
  }
  return -1;
}

namespace {

[[noreturn]] void RefuseChar(char16_t c, qsizetype at, const QString& what) {
  const QString code = QStringLiteral("U+%1").arg(unsigned(c), 4, 16, QLatin1Char('0')).toUpper();
  const QString kind = QChar::isSurrogate(c) ? QStringLiteral("половину суррогатной пары ") : QString();
  throw EDOMError(QStringLiteral("%1 содержит %2%3 (позиция %4), а такой символ в XML передать нельзя")
                      .arg(what, kind, code)
                      .arg(at + 1));
}

}  // namespace

void CheckXmlChars(const QString& text, const QString& what) {
  const qsizetype at = FindNonXmlChar(text);
  // One unit names the whole character: IsXmlChar accepts everything from 0x10000 to 0x10FFFF, so
  // the index never points at a valid pair.
  if (at >= 0) RefuseChar(text[at].unicode(), at, what);
}

Utf8XmlFlaw FindNonXmlUtf8(QByteArrayView text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  qsizetype utf16 = 0;
  int length = 1;
  for (const char* p = begin; p < end; p += length, ++utf16) {
    const auto byte = static_cast<unsigned char>(*p);
    // Printable ASCII, the bulk of every document, needs no decoding.
    if (byte >= 0x20 && byte < 0x80) {
      length = 1;
      continue;
    }
    const char32_t code = DecodeUtf8Step(p, end, length);
    if (code == kNotUtf8 || !IsXmlChar(code)) return {p - begin, utf16, code};
    // Past the BMP a character takes two UTF-16 units; the loop header adds the other. For "é",
    // U+1F600 and U+0001 in a row the flaw has offset 6 and utf16Index 3.
    if (code >= 0x10000) ++utf16;
  }
  return {};
}

void CheckXmlCharsUtf8(QByteArrayView text, const QString& what) {
  const Utf8XmlFlaw flaw = FindNonXmlUtf8(text);
  if (flaw.offset < 0) return;
  // Bytes that are not UTF-8 would have been read as U+FFFD, which XML carries; the caller checks
  // them first, so here they are named as the byte they begin with.
  const char16_t c = flaw.code == kNotUtf8 ? static_cast<unsigned char>(text[flaw.offset]) : char16_t(flaw.code);
  RefuseChar(c, flaw.utf16Index, what);
}

bool IsXmlName(const QString& name) {
  qsizetype length = 1;
  for (qsizetype i = 0; i < name.size(); i += length) {
    const char32_t c = CodePointAt(name, i, length);
    // "a1" passes, while "1a" fails at index 0, where digits, '-' and '.' are not allowed.
    if (!(i == 0 ? IsNameStartChar(c) : IsNameChar(c))) return false;
  }
  return !name.isEmpty();
}
