#include "platform/xml/XmlTextBuilder.h"

#include <utility>

#include "platform/sysutils/Exception.h"
#include "platform/xml/XmlChars.h"
#include "platform/xml/XmlState.h"

void XmlTextBuilder::EndStartTag() {
  if (startTagOpen_) out_ += '>';
  startTagOpen_ = false;
}

void XmlTextBuilder::Open(const QString& tagName) {
  const std::string tag = xml_detail::NameToUtf8(tagName, QStringLiteral("Имя элемента"));
  EndStartTag();
  out_ += '<';
  out_ += tag.c_str();
  open_.emplace_back(tag.c_str());
  startTagOpen_ = true;
}

void XmlTextBuilder::Attribute(const QString& name, const QString& value) {
  if (!startTagOpen_)
    throw EDOMError(
        QStringLiteral("Внутренняя ошибка программы: атрибут %1 задан после содержимого элемента").arg(name));
  const std::string key = xml_detail::NameToUtf8(name, QStringLiteral("Имя атрибута"));
  const std::string text = xml_detail::TextToUtf8(value, QStringLiteral("Значение атрибута %1").arg(name));
  out_ += ' ';
  out_ += key.c_str();
  out_ += "=\"";
  xml_detail::AppendEscaped(out_, text.data(), text.data() + text.size(), true);
  out_ += '"';
}

void XmlTextBuilder::CDATAText(const QString& text) {
  CheckXmlChars(text,
                QStringLiteral("Значение для %1").arg(open_.empty() ? QString() : QString::fromUtf8(open_.back())));
  CDATATextUtf8(text.toUtf8());
}

// Sections as AppendCDATAText makes them: "]]>" split across two, a carriage return between
// sections as a reference.
void XmlTextBuilder::CDATATextUtf8(QByteArrayView text) {
  EndStartTag();
  qsizetype start = 0;
  bool appended = false;
  const auto appendSection = [&](qsizetype end) {
    out_ += "<![CDATA[";
    out_.append(text.data() + start, end - start);
    out_ += "]]>";
    appended = true;
    start = end;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i > start) appendSection(i);
      out_ += "&#13;";
      appended = true;
      start = i + 1;
    } else if (text[i] == '>' && i - 2 >= start && text[i - 1] == ']' && text[i - 2] == ']') {
      appendSection(i);
    }
  }
  if (start < text.size() || !appended) appendSection(text.size());
}

void XmlTextBuilder::Close() {
  if (open_.empty())
    throw EDOMError(QStringLiteral("Внутренняя ошибка программы: закрыт элемент XML, который не открыт"));
  if (startTagOpen_) {
    out_ += "/>";
    startTagOpen_ = false;
  } else {
    out_ += "</";
    out_ += open_.back();
    out_ += '>';
  }
  open_.pop_back();
}

QByteArray XmlTextBuilder::Take() {
  while (!open_.empty()) Close();
  return std::exchange(out_, QByteArray());
}
