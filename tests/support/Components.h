#pragma once
// A component by name anywhere below a root: a control of a page inside the dialog, found without
// knowing which page or panel owns it.
#include <QString>

#include "platform/vcl/Classes.h"

namespace client_pages {

template <class T>
T* FindBelow(TComponent* root, const char* name) {
  if (auto* found = dynamic_cast<T*>(root->FindComponent(QString::fromLatin1(name)))) return found;
  for (int i = 0; i < root->ComponentCount(); ++i)
    if (T* found = FindBelow<T>(root->Components(i), name)) return found;
  return nullptr;
}

}  // namespace client_pages
