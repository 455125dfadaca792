/*
 * Reads and edits a pugixml tree through handles that share ownership of the document state and
 * remember the generation they were made in. Live() compares that generation with the state's
 * before it gives out the raw node. Names and text to be stored are checked and turned into UTF-8
 * before the tree changes, and come back as QString through FromUtf8.
 */
#include "platform/xml/XmlNode.h"

#include <cstring>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"
#include "platform/xml/XmlState.h"

using xml_detail::FromUtf8;

namespace {

pugi::xml_node Wrap(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

// The walk starts at the node itself, so a node counts as inside itself.
bool IsInside(pugi::xml_node node, pugi::xml_node ancestor) {
  for (; node; node = node.parent()) {
    if (node == ancestor) return true;
  }
  return false;
}

}  // namespace

// The generation is read through the member because the parameter has been moved from by then.
// This needs a non-null state, and state_ declared before generation_, as members are initialized
// in declaration order.
XmlNode::XmlNode(std::shared_ptr<xml_detail::DocumentState> state, pugi::xml_node_struct* node)
    : state_(std::move(state)), node_(node), generation_(state_->generation) {}

// Must run before node_ is dereferenced: a load frees the old nodes and raises the generation, so
// a handle made at generation 3 is refused at 4, even if that load failed.
pugi::xml_node_struct* XmlNode::Live() const {
  if (!state_ || state_->generation != generation_) {
    throw EDOMError(QStringLiteral(
        "Внутренняя ошибка программы: узел XML принадлежит содержимому документа, которое уже заменено"));
  }
  return node_;
}

XmlNodeKind XmlNode::Kind() const {
  switch (Wrap(Live()).type()) {
    case pugi::node_element:
      return XmlNodeKind::Element;
    case pugi::node_pcdata:
      return XmlNodeKind::Text;
    case pugi::node_cdata:
      return XmlNodeKind::CData;
    case pugi::node_comment:
      return XmlNodeKind::Comment;
    case pugi::node_pi:
      return XmlNodeKind::ProcessingInstruction;
    default:
      throw EDOMError(QStringLiteral("Внутренняя ошибка программы: узел XML такого вида документ не хранит"));
  }
}

QString XmlNode::NodeName() const {
  // Kind() has gone through Live(), so node_ can be used directly below.
  switch (Kind()) {
    case XmlNodeKind::Element:
    case XmlNodeKind::ProcessingInstruction:
      return FromUtf8(Wrap(node_).name());
    case XmlNodeKind::Text:
      return QStringLiteral("#text");
    case XmlNodeKind::CData:
      return QStringLiteral("#cdata-section");
    case XmlNodeKind::Comment:
      return QStringLiteral("#comment");
  }
  return {};
}

QString XmlNode::Value() const { return IsElement() ? QString() : FromUtf8(Wrap(node_).value()); }

XmlElement XmlNode::AsElement() const {
  if (!IsElement()) {
    throw EDOMError(QStringLiteral("Узел XML %1 — не элемент").arg(QuotedInput(NodeName())));
  }
  return XmlElement(*this);
}

QString XmlElement::TagName() const { return FromUtf8(Wrap(Live()).name()); }

bool XmlElement::HasAttribute(const QString& name) const { return Wrap(Live()).attribute(name.toUtf8().constData()); }

QString XmlElement::GetAttribute(const QString& name) const {
  // A missing attribute reads as an empty string, just like one set to ""; HasAttribute tells them
  // apart.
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
  // Both conversions may throw, so they come before any change to the element.
  const std::string key = xml_detail::NameToUtf8(name, QStringLiteral("Имя атрибута"));
  const std::string text = xml_detail::TextToUtf8(value, QStringLiteral("Значение атрибута %1").arg(name));
  pugi::xml_attribute attribute = node.attribute(key.c_str());
  // An existing attribute keeps its place and gets the new value; appending without this test
  // would repeat the name, which loading refuses.
  if (!attribute) attribute = node.append_attribute(key.c_str());
  if (!attribute || !attribute.set_value(text.c_str())) {
    throw EDOMError(QStringLiteral("Не удалось задать атрибут %1 элемента XML %2").arg(name, TagName()));
  }
}

XmlNode XmlElement::AppendChild(const XmlNode& child) {
  pugi::xml_node parent = Wrap(Live());
  pugi::xml_node moving = Wrap(child.Live());
  if (child.state_ != state_) {
    throw EDOMError(QStringLiteral("Внутренняя ошибка программы: узел XML принадлежит другому документу"));
  }
  // Moving a node under its own descendant would cut a loop off from the tree. With b inside a,
  // appending a to b climbs from b to a and is refused.
  if (IsInside(parent, moving)) {
    throw EDOMError(
        QStringLiteral("Внутренняя ошибка программы: элемент XML нельзя вложить в него самого или в его потомка"));
  }
  // The node is moved, not copied: it leaves its former parent and becomes the last child here,
  // and handles to it stay valid. Nodes made by the document's Create methods enter the tree this
  // way.
  if (!parent.append_move(moving)) {
    throw EDOMError(QStringLiteral("Не удалось добавить узел в элемент XML %1").arg(TagName()));
  }
  return child;
}

XmlElement XmlElement::AppendElement(const QString& tagName) {
  const std::string tag = xml_detail::NameToUtf8(tagName, QStringLiteral("Имя элемента"));
  pugi::xml_node created = Wrap(Live()).append_child(tag.c_str());
  if (!created) throw EDOMError(QStringLiteral("Не удалось добавить элемент XML %1").arg(tagName));
  return XmlElement(XmlNode(state_, created.internal_object()));
}

XmlNode XmlElement::AppendText(const QString& text) {
  // U+0000 is refused here, so c_str() below passes on the whole text.
  const std::string value = xml_detail::TextToUtf8(text, QStringLiteral("Текст"));
  pugi::xml_node created = Wrap(Live()).append_child(pugi::node_pcdata);
  if (!created || !created.set_value(value.c_str())) {
    throw EDOMError(QStringLiteral("Не удалось добавить текст в элемент XML %1").arg(TagName()));
  }
  return XmlNode(state_, created.internal_object());
}

XmlNode XmlElement::AppendCDATA(const QString& text) {
  // The sequence would end the section early for a reader, and one call makes one node, so the
  // text is not split here.
  if (text.contains(QStringLiteral("]]>"))) {
    throw EDOMError(QStringLiteral("Раздел CDATA не может содержать «]]>»"));
  }
  const std::string value = xml_detail::TextToUtf8(text, QStringLiteral("Раздел CDATA"));
  pugi::xml_node created = Wrap(Live()).append_child(pugi::node_cdata);
  if (!created || !created.set_value(value.c_str())) {
    throw EDOMError(QStringLiteral("Не удалось добавить раздел CDATA в элемент XML %1").arg(TagName()));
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
  const QByteArray text = TextUtf8();
  return FromUtf8(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// With exactly one text or CDATA node at any depth, the result points into the tree without
// copying, so it must not outlive that node's value or the document state. With several, their
// values are joined into a new array; with none, it is empty.
QByteArray XmlElement::TextUtf8() const {
  const pugi::xml_node element = Wrap(Live());
  pugi::xml_node only;
  int texts = 0;
  xml_detail::ForEachDescendant(element, [&](pugi::xml_node node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) ++texts, only = node;
  });
  if (texts == 1) return QByteArray::fromRawData(only.value(), qsizetype(std::strlen(only.value())));
  QByteArray text;
  xml_detail::ForEachDescendant(element, [&text](pugi::xml_node node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
  });
  return text;
}
