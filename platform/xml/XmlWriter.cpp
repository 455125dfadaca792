/*
 * Serialises a node and its subtree by following child, sibling and parent links. A node's opening
 * part is written on the way down, and an element's end tag when the walk climbs back to it from
 * its last child.
 */
#include "platform/xml/XmlState.h"

#include <cstring>
#include <string>

namespace xml_detail {
namespace {

void WriteOpening(pugi::xml_node node, std::string& out) {
  switch (node.type()) {
    case pugi::node_element:
      out += '<';
      out += node.name();
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        AppendEscaped(out, a.value(), a.value() + std::strlen(a.value()), true);
        out += '"';
      }
      // WriteNode descends on the same first_child test, so an element closed here gets no second
      // end tag.
      out += node.first_child() ? ">" : "/>";
      break;
    case pugi::node_pcdata:
      AppendTextContent(out, node.value(), node.value() + std::strlen(node.value()));
      break;
    case pugi::node_cdata:
      out.append("<![CDATA[").append(node.value()).append("]]>");
      break;
    case pugi::node_comment:
      out.append("<!--").append(node.value()).append("-->");
      break;
    case pugi::node_pi:
      out.append("<?").append(node.name());
      if (*node.value()) out.append(" ").append(node.value());
      out += "?>";
      break;
    default:
      break;  // declarations and document types are not kept when a text is loaded
  }
}

}  // namespace

void WriteNode(pugi::xml_node start, std::string& out) {
  pugi::xml_node current = start;
  for (;;) {
    WriteOpening(current, out);
    if (current.type() == pugi::node_element && current.first_child()) {
      current = current.first_child();
      continue;
    }
    for (;;) {
      // Tested before the sibling look-up, so what follows the start node is left out. If the
      // start node has children, its own end tag was written by the climb that led back here.
      if (current == start) return;
      if (pugi::xml_node next = current.next_sibling()) {
        current = next;
        break;
      }
      current = current.parent();
      out.append("</").append(current.name()).append(">");
    }
  }
}

}  // namespace xml_detail
