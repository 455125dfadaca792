#include "host/server/ServerChannel.h"

#include <optional>
#include <utility>

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Utf8.h"

template class TInstalled<IServerChannel>;

namespace {

// Half of a surrogate pair is written out as three bytes rather than replaced, so that the server
// refuses it as it would refuse it in text.
QByteArray EncodeUtf8(const QString& text) {
  if (QStringView(text).isValidUtf16()) return text.toUtf8();
  QByteArray bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      bytes += QStringView(text).mid(i, 2).toUtf8();
      ++i;
    } else if (QChar::isSurrogate(c)) {
      bytes += char(0xE0 | (c >> 12));
      bytes += char(0x80 | ((c >> 6) & 0x3F));
      bytes += char(0x80 | (c & 0x3F));
    } else {
      bytes += QStringView(text).mid(i, 1).toUtf8();
    }
  }
  return bytes;
}

// An answer as text exactly as sent, a leading U+FEFF included; bytes that are not UTF-8 come out
// replaced, for the reader of the answer to refuse.
QString DecodeAnswer(const QByteArray& answer) {
  if (std::optional<QString> text = DecodeUtf8Exactly(answer)) return *std::move(text);
  return QString::fromUtf8(answer);
}

IServerChannel& CurrentChannel() {
  IServerChannel* channel = TInstalled<IServerChannel>::Current();
  if (!channel)
    throw EServerError(
        QStringLiteral("Нет соединения с сервером приложений. Что сделать: перезапустите программу; если ошибка "
                       "повторится, проверьте настройки сервера."));
  return *channel;
}

}  // namespace

QString IServerChannel::ExecXML(const QString& request) { return DecodeAnswer(ExecXMLUtf8(EncodeUtf8(request))); }

QByteArray TextServerChannel::ExecXMLUtf8(QByteArray request) { return EncodeUtf8(AnswerText(DecodeAnswer(request))); }

QByteArray ExecXMLUtf8(QByteArray request) { return CurrentChannel().ExecXMLUtf8(std::move(request)); }

QString ExecXML(const QString& request) { return CurrentChannel().ExecXML(request); }
