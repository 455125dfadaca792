#pragma once
// Files compiled into a binary at build time (see cmake/EmbedResources.cmake).
#include <QByteArray>
#include <QString>
#include <span>

#include "platform/sysutils/RuntimeExport.h"

struct USERPROP_RUNTIME_EXPORT ResourceEntry {
  const char* name;  // e.g. TFR_DOCPROP
  const char* data;
  std::size_t size;
  const char* sourcePath;  // for messages that point at the line to fix
  QByteArray Bytes() const { return QByteArray::fromRawData(data, static_cast<qsizetype>(size)); }
};

// Enters the entries into the process-wide registry for as long as the object lives, that is, while
// the binary that holds them is loaded.
class USERPROP_RUNTIME_EXPORT ResourceRegistration {
public:
  explicit ResourceRegistration(std::span<const ResourceEntry> entries);
  ~ResourceRegistration();
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;

private:
  std::span<const ResourceEntry> entries_;
};

// nullptr when no loaded binary holds a resource of that name.
USERPROP_RUNTIME_EXPORT const ResourceEntry* FindResource(const QString& name);
