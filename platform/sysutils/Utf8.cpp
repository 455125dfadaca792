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
