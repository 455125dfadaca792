/*
 * Writes XML straight into a byte buffer, keeping a stack of open tag names and a flag that says
 * the last start tag still lacks its closing bracket. Opening a child or writing CDATA ends that
 * start tag first, so attributes have to come before content. An element closed while the flag is
 * still set takes the short form. The size functions run the same layout routine as the writers,
 * which lets a caller reserve room beforehand.
 */
#include "platform/xml/XmlTextBuilder.h"

#include <utility>

#include "platform/sysutils/Exception.h"
#include "platform/xml/CDataLayout.h"
#include "platform/xml/XmlChars.h"
#include "platform/xml/XmlState.h"

void XmlTextBuilder::EndStartTag() {
  if (startTagOpen_) out_ += '>';
  startTagOpen_ = false;
}

void XmlTextBuilder::Open(const QString& tagName) {
  // Converted before the buffer is touched, so a name that raises leaves the text and the stack as
  // they were.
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
  // Both conversions precede the first append, so a refused name or value leaves no half-written
  // attribute.
  const std::string key = xml_detail::NameToUtf8(name, QStringLiteral("Имя атрибута"));
  const std::string text = xml_detail::TextToUtf8(value, QStringLiteral("Значение атрибута %1").arg(name));
  out_ += ' ';
  out_ += key.c_str();
  out_ += "=\"";
  xml_detail::AppendEscaped(out_, text.data(), text.data() + text.size(), true);
  out_ += '"';
}

namespace {

constexpr qsizetype kSectionMarkup = 12;   // <![CDATA[ and ]]>
constexpr qsizetype kReturnReference = 5;  // &#13;

template <class Text, class Length>
qsizetype LaidOutSize(const Text& text, Length length) {
  // A single section over three ASCII characters adds 12 + 3 = 15.
  qsizetype size = 0;
  LayOutCDATA(
      text, [&](qsizetype from, qsizetype to) { size += kSectionMarkup + length(from, to); },
      [&] { size += kReturnReference; });
  return size;
}

}  // namespace

qsizetype XmlTextBuilder::Utf8Length(QStringView text) {
  qsizetype length = 0;
  for (const QChar c : text) {
    const char16_t unit = c.unicode();
    // A surrogate pair is four bytes, two for each half; a lone half was refused before.
    length += unit < 0x80 ? 1 : unit < 0x800 ? 2 : QChar::isSurrogate(unit) ? 2 : 3;
  }
  return length;
}

qsizetype XmlTextBuilder::CDATATextSize(QStringView text) {
  return LaidOutSize(text, [&text](qsizetype from, qsizetype to) { return Utf8Length(text.mid(from, to - from)); });
}

qsizetype XmlTextBuilder::CDATATextSizeUtf8(QByteArrayView text) {
  return LaidOutSize(text, [](qsizetype from, qsizetype to) { return to - from; });
}

// Counted from what is already written, not from zero.
void XmlTextBuilder::Reserve(qsizetype bytes) { out_.reserve(out_.size() + bytes); }

void XmlTextBuilder::CDATAText(const QString& text) {
  // Checked before the start tag is ended; the open element's name goes into the error.
  CheckXmlChars(text,
                QStringLiteral("Значение для %1").arg(open_.empty() ? QString() : QString::fromUtf8(open_.back())));
  EndStartTag();
  // Section by section, so that no UTF-8 copy of the whole text is made beside the document's.
  LayOutCDATA(
      text,
      [&](qsizetype from, qsizetype to) {
        out_ += "<![CDATA[";
        out_ += QStringView(text).mid(from, to - from).toUtf8();
        out_ += "]]>";
      },
      [&] { out_ += "&#13;"; });
}

void XmlTextBuilder::CDATATextUtf8(QByteArrayView text) {
  EndStartTag();
  LayOutCDATA(
      text,
      [&](qsizetype from, qsizetype to) {
        out_ += "<![CDATA[";
        out_.append(text.data() + from, to - from);
        out_ += "]]>";
      },
      [&] { out_ += "&#13;"; });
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
  // Closing the last element has also cleared the start-tag flag, so the builder can begin another
  // document.
  return std::exchange(out_, QByteArray());
}
