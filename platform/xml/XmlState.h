#pragma once
// Internals shared by the document, its node handles and the writer; not for use outside this folder.
#include <pugixml.hpp>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sysutils/RuntimeExport.h"

namespace xml_detail {

struct USERPROP_RUNTIME_EXPORT DocumentState {
  pugi::xml_document doc;
  // The text a document was parsed in, in place, when it was loaded from UTF-8: the tree's strings
  // point into it.
  QByteArray source;
  // pugixml has no free-standing nodes, so a created node waits here, inside the same tree, until it
  // is appended somewhere; the writer and the root look-up step over it.
  pugi::xml_node_struct* detached = nullptr;
  // Bumped whenever the tree is thrown away, retiring every handle taken before.
  std::uint64_t generation = 0;

  void Clear() {
    doc.reset();
    source = QByteArray();
    detached = doc.append_child(pugi::node_element).internal_object();
  }
  bool IsDetachedHolder(pugi::xml_node node) const { return node.internal_object() == detached; }
};

// Validated conversions into the tree; `what` names the value in the error.
USERPROP_RUNTIME_EXPORT std::string TextToUtf8(const QString& text, const QString& what);
USERPROP_RUNTIME_EXPORT std::string NameToUtf8(const QString& name, const QString& what);
// Text out of the tree exactly as it is held, a leading U+FEFF included.
USERPROP_RUNTIME_EXPORT QString FromUtf8(std::string_view text);

// Text as it goes into an attribute value or between elements: markup escaped, and what a reader
// would not give back as written (a carriage return, an attribute's tab or line feed) as a
// character reference. Out is a std::string or a QByteArray.
template <class Out>
void AppendEscaped(Out& out, const char* text, const char* end, bool attribute) {
  for (const char* p = text; p < end; ++p) {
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
template <class Out>
void AppendTextContent(Out& out, const char* text, const char* end) {
  const char* p = text;
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  if (p < end || text == end) {
    AppendEscaped(out, text, end, false);
    return;
  }
  for (p = text; p < end; ++p) {
    out += "&#";
    out += std::to_string(static_cast<int>(*p)).c_str();
    out += ';';
  }
}

// The node and its subtree as XML text, appended to out. Iterative, so nesting depth is no limit.
USERPROP_RUNTIME_EXPORT void WriteNode(pugi::xml_node node, std::string& out);

// Pre-order walk over the descendants of root (root itself excluded), without recursion.
template <class Visit>
void ForEachDescendant(pugi::xml_node root, Visit visit) {
  pugi::xml_node current = root.first_child();
  while (current) {
    visit(current);
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (!current.next_sibling()) {
      current = current.parent();
      if (current == root) return;
    }
    current = current.next_sibling();
  }
}

}  // namespace xml_detail
