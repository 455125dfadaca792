#pragma once
// Internals shared by the document, its node handles and the writer; not for use outside this folder.
#include <pugixml.hpp>

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sysutils/RuntimeExport.h"

namespace xml_detail {

struct USERPROP_RUNTIME_EXPORT DocumentState {
  pugi::xml_document doc;
  // pugixml has no free-standing nodes, so a created node waits here, inside the same tree, until it
  // is appended somewhere; the writer and the root look-up step over it.
  pugi::xml_node_struct* detached = nullptr;
  // Bumped whenever the tree is thrown away, retiring every handle taken before.
  std::uint64_t generation = 0;

  void Clear() {
    doc.reset();
    detached = doc.append_child(pugi::node_element).internal_object();
  }
  bool IsDetachedHolder(pugi::xml_node node) const { return node.internal_object() == detached; }
};

// Validated conversions into the tree; `what` names the value in the error.
USERPROP_RUNTIME_EXPORT std::string TextToUtf8(const QString& text, const QString& what);
USERPROP_RUNTIME_EXPORT std::string NameToUtf8(const QString& name, const QString& what);
// Text out of the tree exactly as it is held, a leading U+FEFF included.
USERPROP_RUNTIME_EXPORT QString FromUtf8(std::string_view text);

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
