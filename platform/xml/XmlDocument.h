#pragma once
// The XML DOM document: load a text, read and build its tree, write it back as text.
//
// Loading is strict: a text that is not well-formed XML (one root element, no text outside it, no
// repeated attribute, only characters XML can carry) raises EDOMError saying where, and leaves the
// document empty. Whitespace-only text is dropped as the text is loaded, so a pretty-printed text
// reads as elements only; comments, processing instructions and all other text are kept. Line ends
// are read as XML prescribes (CR LF and lone CR become LF); a CR the tree holds is written as a
// character reference, so it survives the next reading. Writing adds no declaration and no indentation.
#include <QByteArray>
#include <QString>
#include <memory>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/xml/XmlNode.h"

class USERPROP_RUNTIME_EXPORT XmlDocument {
public:
  XmlDocument();
  XmlDocument(XmlDocument&&) noexcept = default;
  XmlDocument& operator=(XmlDocument&&) noexcept = default;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  ~XmlDocument() = default;

  // Replaces the whole content; handles taken before are retired, also when loading fails.
  void LoadXML(const QString& text);
  // The same for UTF-8 text, which the document takes over and parses where it lies: a large text
  // costs its bytes once, with no second copy for the tree. Bytes that are not UTF-8 are refused as
  // malformed.
  void LoadUtf8(QByteArray text);

  bool HasDocumentElement() const;
  // Raises when the document has no root element.
  XmlElement DocumentElement() const;

  // New nodes belong to the document but stay outside its tree until appended.
  XmlElement CreateElement(const QString& tagName);
  XmlNode CreateTextNode(const QString& text);
  XmlNode CreateCDATASection(const QString& text);

  QString XML() const;

private:
  xml_detail::DocumentState& State() const;
  XmlElement Holder() const;

  std::shared_ptr<xml_detail::DocumentState> state_;
};
