#include "host/server/ServerProtocol.h"

#include <utility>

#include "platform/sysutils/Exception.h"
#include "platform/xml/XmlChars.h"

namespace {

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

void AppendCDATAText(XmlElement element, const QString& text) {
  CheckXmlChars(text, QStringLiteral("Значение для %1").arg(element.TagName()));
  qsizetype start = 0;
  bool appended = false;
  const auto appendSection = [&](qsizetype end) {
    element.AppendCDATA(text.mid(start, end - start));
    appended = true;
    start = end;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      if (i > start) appendSection(i);
      element.AppendText(QStringLiteral("\r"));
      appended = true;
      start = i + 1;
    } else if (text[i] == u'>' && i - 2 >= start && text[i - 1] == u']' && text[i - 2] == u']') {
      appendSection(i);  // "]]" closes this section, ">" opens the next
    }
  }
  if (start < text.size() || !appended) appendSection(text.size());
}

void PutTextCDATA(XmlElement element, const QString& name, const QString& text) {
  CheckXmlChars(text, QStringLiteral("Значение для %1").arg(name));
  AppendCDATAText(element.AppendElement(name), text);
}
