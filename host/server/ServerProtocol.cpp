/*
 * Requests are built as small XML trees, answers are parsed through one shared reader, and free
 * text is stored as CDATA so that it reads back unchanged.
 */
#include "host/server/ServerProtocol.h"

#include <utility>

#include "platform/sysutils/Exception.h"
#include "platform/xml/CDataLayout.h"
#include "platform/xml/XmlChars.h"

namespace {

// The loader is passed in so that both encodings share one handler; a parse failure is rethrown as
// EDOMError again, with the parser's message set inside advice for the user.
template <class Load>
XmlDocument ReadResult(Load load) {
  XmlDocument result;
  try {
    load(result);
  } catch (const EDOMError& e) {
    throw EDOMError(QStringLiteral("Ответ сервера не удаётся прочитать. %1. Что сделать: повторите; если ошибка не "
                                   "исчезнет, сообщите администратору сервера.")
                        .arg(e.Message()));
  }
  return result;
}

}  // namespace

XmlDocument ParseResult(const QString& text) {
  return ReadResult([&text](XmlDocument& result) { result.LoadXML(text); });
}

XmlDocument ParseResultUtf8(QByteArray text) {
  return ReadResult([&text](XmlDocument& result) { result.LoadUtf8(std::move(text)); });
}

XmlDocument NewRequest(const QString& refName, const QString& action) {
  XmlDocument request;
  request.LoadXML(QStringLiteral("<%1/>").arg(ServerProtocol::kReference));
  XmlElement root = request.DocumentElement();
  root.SetAttribute(ServerProtocol::kRefName, refName);
  root.SetAttribute(ServerProtocol::kAction, action);
  return request;
}

QString GetStrAttr(const XmlElement& element, const QString& name) { return element.GetAttribute(name); }

// Each range is half-open: "a\rb" gives a section for 0 to 1, a text node for the carriage return,
// then a section for 2 to 3.
void AppendCDATAText(XmlElement element, const QString& text) {
  CheckXmlChars(text, QStringLiteral("Значение для %1").arg(element.TagName()));
  LayOutCDATA(
      QStringView(text), [&](qsizetype from, qsizetype to) { element.AppendCDATA(text.mid(from, to - from)); },
      [&] { element.AppendText(QStringLiteral("\r")); });
}

void PutTextCDATA(XmlElement element, const QString& name, const QString& text) {
  // Checked before the child exists: the check inside AppendCDATAText comes after AppendElement,
  // so failing there would leave an empty child behind.
  CheckXmlChars(text, QStringLiteral("Значение для %1").arg(name));
  AppendCDATAText(element.AppendElement(name), text);
}
