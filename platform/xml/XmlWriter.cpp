#include "platform/xml/XmlState.h"

#include <string>

namespace xml_detail {
namespace {

// A carriage return is written as a reference: a reader folds a literal one into a line feed.
void AppendEscaped(std::string& out, const char* text, bool attribute) {
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += attribute ? ">" : "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      case '\r':
        out += "&#13;";
        break;
      // An attribute value's tabs and line feeds would come back as spaces if written as they are.
      case '\n':
        out += attribute ? "&#10;" : "\n";
        break;
      case '\t':
        out += attribute ? "&#9;" : "\t";
        break;
      default:
        out += *p;
    }
  }
}

// A reader drops a text of nothing but white space as layout between elements; one that the
// document holds (it came from references, or was set) is written as references, so it stays.
void AppendText(std::string& out, const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  if (*p || !*text) {
    AppendEscaped(out, text, false);
    return;
  }
  for (p = text; *p; ++p) out += "&#" + std::to_string(static_cast<int>(*p)) + ';';
}

void WriteOpening(pugi::xml_node node, std::string& out) {
  switch (node.type()) {
    case pugi::node_element:
      out += '<';
      out += node.name();
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        AppendEscaped(out, a.value(), true);
        out += '"';
      }
      out += node.first_child() ? ">" : "/>";
      break;
    case pugi::node_pcdata:
      AppendText(out, node.value());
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
