#pragma once
// Handles to the nodes of an XmlDocument.
//
// A handle shares ownership of its document's tree, so it stays valid after the XmlDocument object
// itself is gone (an element may be returned from the function that parsed the text). Loading new
// text into the document throws the old tree away: every handle taken before is then retired, and
// using it raises EDOMError rather than touching freed nodes. Every failing operation raises EDOMError.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

namespace pugi {
struct xml_node_struct;
}
namespace xml_detail {
struct DocumentState;
}

enum class XmlNodeKind { Element, Text, CData, Comment, ProcessingInstruction };

class XmlElement;

class USERPROP_RUNTIME_EXPORT XmlNode {
public:
  XmlNodeKind Kind() const;
  bool IsElement() const { return Kind() == XmlNodeKind::Element; }
  // An element's tag, a processing instruction's target, "#text", "#cdata-section" or "#comment".
  QString NodeName() const;
  // The content of a text, CDATA section, comment or processing instruction; empty for an element.
  QString Value() const;
  // Raises EDOMError when the node is not an element.
  XmlElement AsElement() const;

  bool operator==(const XmlNode& other) const {
    return node_ == other.node_ && state_ == other.state_ && generation_ == other.generation_;
  }

private:
  friend class XmlDocument;
  friend class XmlElement;
  XmlNode(std::shared_ptr<xml_detail::DocumentState> state, pugi::xml_node_struct* node);
  // The node itself; raises when the handle has been retired.
  pugi::xml_node_struct* Live() const;

  std::shared_ptr<xml_detail::DocumentState> state_;
  pugi::xml_node_struct* node_;
  std::uint64_t generation_;
};

class USERPROP_RUNTIME_EXPORT XmlElement : public XmlNode {
public:
  QString TagName() const;

  bool HasAttribute(const QString& name) const;
  // The empty string when the attribute is absent.
  QString GetAttribute(const QString& name) const;
  void SetAttribute(const QString& name, const QString& value);
  // Every attribute as (name, value), in document order.
  std::vector<std::pair<QString, QString>> Attributes() const;

  // Appends the node as the last child and returns it. A node already in the tree is moved; a node of
  // another document, the element itself or one of its ancestors is refused.
  XmlNode AppendChild(const XmlNode& child);
  XmlElement AppendElement(const QString& tagName);
  XmlNode AppendText(const QString& text);
  // Raises when the text holds "]]>", which no CDATA section can hold.
  XmlNode AppendCDATA(const QString& text);

  // Direct children in document order, of every kind.
  std::vector<XmlNode> ChildNodes() const;
  // All text and CDATA content of the element and its descendants, joined exactly as written:
  // nothing trimmed, comments and processing instructions left out.
  QString Text() const;
  // The same as UTF-8, borrowed from the document where a single text or CDATA node holds it all:
  // valid while the document keeps its tree (until it is loaded again and its last handle is gone).
  QByteArray TextUtf8() const;

private:
  friend class XmlNode;
  friend class XmlDocument;
  explicit XmlElement(const XmlNode& node) : XmlNode(node) {}
};
