#include "platform/sysutils/Utf8.h"

#include <QStringDecoder>

std::optional<QString> DecodeUtf8Exactly(QByteArrayView bytes) {
  // Qt's quick decoding is exact unless the text begins with a byte-order mark or had bytes to
  // replace; only then, rarely, is the text decoded again with the slower checking decoder.
  if (!bytes.startsWith("\xEF\xBB\xBF")) {
    QString text = QString::fromUtf8(bytes);
    if (!text.contains(QChar::ReplacementCharacter)) return text;
  }
  // Stateless, so that a sequence cut short at the end is an error rather than kept for a next call;
  // a decoder remembers an error for good, so each text gets its own.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

char32_t DecodeUtf8Step(const char* p, const char* end, int& length) {
  const auto byte = [&](int i) { return static_cast<unsigned char>(p[i]); };
  const auto continuation = [&](int i) { return p + i < end && (byte(i) & 0xC0u) == 0x80u; };
  length = 1;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return lead;
  int count = 0;
  char32_t code = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return kNotUtf8;
  }
  for (int i = 1; i < count; ++i) {
    if (!continuation(i)) return kNotUtf8;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF) return kNotUtf8;
  length = count;
  return code;
}

bool IsUtf8Exactly(QByteArrayView bytes) {
  const char* end = bytes.data() + bytes.size();
  int length = 1;
  for (const char* p = bytes.data(); p < end; p += length) {
    // Plain ASCII needs no decoding, and is most of what is stored.
    if (static_cast<unsigned char>(*p) < 0x80) {
      length = 1;
      continue;
    }
    const char32_t code = DecodeUtf8Step(p, end, length);
    if (code == kNotUtf8 || (code >= 0xD800 && code <= 0xDFFF)) return false;
  }
  return true;
}
