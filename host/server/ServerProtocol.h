#pragma once
// Helpers for the documents exchanged with the server.
#include <QString>

#include "platform/xml/XmlDocument.h"

// The answer's text as a document; raises EDOMError, saying where, when the text is not XML.
XmlDocument ParseResult(const QString& text);

// The attribute's value; the empty string when the element has no such attribute.
QString GetStrAttr(const XmlElement& element, const QString& name);

// Stores the text under a new child element `name` as CDATA, so that the child's Text() gives it back
// exactly. What CDATA cannot hold is laid out beside it: "]]>" is split across two sections and a
// carriage return, which a reader would fold into a line feed, goes between sections as a character
// reference. A character that XML cannot carry at all raises EDOMError before the element is touched.
void PutTextCDATA(XmlElement element, const QString& name, const QString& text);

// The same layout, appended to the element itself.
void AppendCDATAText(XmlElement element, const QString& text);
