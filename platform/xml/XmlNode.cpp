#include "platform/xml/XmlNode.h"

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"
#include "platform/xml/XmlState.h"

using xml_detail::FromUtf8;

namespace {

pugi::xml_node Wrap(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

bool IsInside(pugi::xml_node node, pugi::xml_node ancestor) {
  for (; node; node = node.parent()) {
    if (node == ancestor) return true;
  }
  return false;
}

}  // namespace

XmlNode::XmlNode(std::shared_ptr<xml_detail::DocumentState> state, pugi::xml_node_struct* node)
    : state_(std::move(state)), node_(node), generation_(state_->generation) {}

pugi::xml_node_struct* XmlNode::Live() const {
  if (!state_ || state_->generation != generation_) {
    throw EDOMError(QStringLiteral("The node belongs to document content that has since been replaced"));
  }
  return node_;
}

XmlNodeKind XmlNode::Kind() const {
  switch (Wrap(Live()).type()) {
    case pugi::node_element: return XmlNodeKind::Element;
    case pugi::node_pcdata: return XmlNodeKind::Text;
    case pugi::node_cdata: return XmlNodeKind::CData;
    case pugi::node_comment: return XmlNodeKind::Comment;
    case pugi::node_pi: return XmlNodeKind::ProcessingInstruction;
    default: throw EDOMError(QStringLiteral("The node is of a kind that the document does not keep"));
  }
}

QString XmlNode::NodeName() const {
  switch (Kind()) {
    case XmlNodeKind::Element:
    case XmlNodeKind::ProcessingInstruction: return FromUtf8(Wrap(node_).name());
    case XmlNodeKind::Text: return QStringLiteral("#text");
    case XmlNodeKind::CData: return QStringLiteral("#cdata-section");
    case XmlNodeKind::Comment: return QStringLiteral("#comment");
  }
  return {};
}

QString XmlNode::Value() const { return IsElement() ? QString() : FromUtf8(Wrap(node_).value()); }

XmlElement XmlNode::AsElement() const {
  if (!IsElement()) {
    throw EDOMError(QStringLiteral("The node %1 is not an element").arg(QuotedInput(NodeName())));
  }
  return XmlElement(*this);
}

QString XmlElement::TagName() const { return FromUtf8(Wrap(Live()).name()); }

bool XmlElement::HasAttribute(const QString& name) const {
  return Wrap(Live()).attribute(name.toUtf8().constData());
}

QString XmlElement::GetAttribute(const QString& name) const {
  return FromUtf8(Wrap(Live()).attribute(name.toUtf8().constData()).value());
}

std::vector<std::pair<QString, QString>> XmlElement::Attributes() const {
  std::vector<std::pair<QString, QString>> attributes;
  for (const pugi::xml_attribute& attribute : Wrap(Live()).attributes())
    attributes.emplace_back(FromUtf8(attribute.name()), FromUtf8(attribute.value()));
  return attributes;
}

void XmlElement::SetAttribute(const QString& name, const QString& value) {
  pugi::xml_node node = Wrap(Live());
  const std::string key = xml_detail::NameToUtf8(name, QStringLiteral("An attribute name"));
  const std::string text =
      xml_detail::TextToUtf8(value, QStringLiteral("The value of attribute %1").arg(name));
  pugi::xml_attribute attribute = node.attribute(key.c_str());
  if (!attribute) attribute = node.append_attribute(key.c_str());
  if (!attribute || !attribute.set_value(text.c_str())) {
    throw EDOMError(QStringLiteral("Cannot set attribute %1 of element %2").arg(name, TagName()));
  }
}

XmlNode XmlElement::AppendChild(const XmlNode& child) {
  pugi::xml_node parent = Wrap(Live());
  pugi::xml_node moving = Wrap(child.Live());
  if (child.state_ != state_) {
    throw EDOMError(QStringLiteral("The node belongs to another document"));
  }
  if (IsInside(parent, moving)) {
    throw EDOMError(QStringLiteral("An element cannot be appended to itself or to one of its descendants"));
  }
  if (!parent.append_move(moving)) {
    throw EDOMError(QStringLiteral("Cannot append a child to element %1").arg(TagName()));
  }
  return child;
}

XmlElement XmlElement::AppendElement(const QString& tagName) {
  const std::string tag = xml_detail::NameToUtf8(tagName, QStringLiteral("An element name"));
  pugi::xml_node created = Wrap(Live()).append_child(tag.c_str());
  if (!created) throw EDOMError(QStringLiteral("Cannot append element %1").arg(tagName));
  return XmlElement(XmlNode(state_, created.internal_object()));
}

XmlNode XmlElement::AppendText(const QString& text) {
  const std::string value = xml_detail::TextToUtf8(text, QStringLiteral("A text node"));
  pugi::xml_node created = Wrap(Live()).append_child(pugi::node_pcdata);
  if (!created || !created.set_value(value.c_str())) {
    throw EDOMError(QStringLiteral("Cannot append text to element %1").arg(TagName()));
  }
  return XmlNode(state_, created.internal_object());
}

XmlNode XmlElement::AppendCDATA(const QString& text) {
  if (text.contains(QStringLiteral("]]>"))) {
    throw EDOMError(QStringLiteral("A CDATA section cannot hold \"]]>\""));
  }
  const std::string value = xml_detail::TextToUtf8(text, QStringLiteral("A CDATA section"));
  pugi::xml_node created = Wrap(Live()).append_child(pugi::node_cdata);
  if (!created || !created.set_value(value.c_str())) {
    throw EDOMError(QStringLiteral("Cannot append a CDATA section to element %1").arg(TagName()));
  }
  return XmlNode(state_, created.internal_object());
}

std::vector<XmlNode> XmlElement::ChildNodes() const {
  std::vector<XmlNode> children;
  for (pugi::xml_node child = Wrap(Live()).first_child(); child; child = child.next_sibling()) {
    children.push_back(XmlNode(state_, child.internal_object()));
  }
  return children;
}

QString XmlElement::Text() const {
  std::string text;
  xml_detail::ForEachDescendant(Wrap(Live()), [&text](pugi::xml_node node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
  });
  return FromUtf8(text);
}
