/*
 * Keeps a process-wide table from resource name to entry, filled and emptied by registration
 * objects; it stores pointers, so the entries must outlive their registration.
 */
#include "platform/sysutils/Resources.h"

#include <QHash>

namespace {
QHash<QString, const ResourceEntry*>& Registry() {
  static QHash<QString, const ResourceEntry*> registry;
  return registry;
}
}  // namespace

ResourceRegistration::ResourceRegistration(std::span<const ResourceEntry> entries) : entries_(entries) {
  for (const ResourceEntry& entry : entries_) Registry().insert(QString::fromLatin1(entry.name), &entry);
}

ResourceRegistration::~ResourceRegistration() {
  for (const ResourceEntry& entry : entries_) {
    auto it = Registry().find(QString::fromLatin1(entry.name));
    // A later registration of the same name replaces the pointer, so the earlier one must not
    // remove it.
    if (it != Registry().end() && it.value() == &entry) Registry().erase(it);
  }
}

const ResourceEntry* FindResource(const QString& name) { return Registry().value(name, nullptr); }
