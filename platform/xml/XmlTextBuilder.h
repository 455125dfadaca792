#pragma once
// XML text written as it is built, element by element, straight into one UTF-8 buffer: for a
// document too large to build as a tree first and write out afterwards, which would hold it twice.
// What it writes reads back as the DOM would have written the same document (XmlDocument::XML),
// and it refuses what the DOM refuses, in the same words.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT XmlTextBuilder {
public:
  // Starts an element inside the one open; its attributes follow, then its content.
  void Open(const QString& tagName);
  // An attribute of the element just opened, before any of its content.
  void Attribute(const QString& name, const QString& value);
  // The text as CDATA under the open element, laid out as LayOutCDATA says (CDataLayout.h).
  void CDATAText(const QString& text);
  // The same for UTF-8 text that was checked already: it is not decoded.
  void CDATATextUtf8(QByteArrayView text);
  void Close();
  // Room for that many more bytes, so that a large document is written into one buffer rather than
  // moved to a larger one as it grows, which would hold it twice for a moment and leave the old
  // buffer behind.
  void Reserve(qsizetype bytes);
  // The bytes CDATAText and CDATATextUtf8 write for the text, and the UTF-8 length of text
  // checked with CheckXmlChars.
  static qsizetype CDATATextSize(QStringView text);
  static qsizetype CDATATextSizeUtf8(QByteArrayView text);
  static qsizetype Utf8Length(QStringView text);
  // Closes what is open and hands over the text; the builder is empty again.
  QByteArray Take();

private:
  void EndStartTag();
  QByteArray out_;
  std::vector<QByteArray> open_;
  bool startTagOpen_ = false;
};
