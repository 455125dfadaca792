#pragma once
// Everything the host sets up around the module for one run: the parameter stores from client.ini,
// the embedded server for the session's user as the server channel, and SysDM.
#include <cstdint>
#include <memory>

#include "app/DataFolder.h"

class HostSession {
public:
  // Raises when client.ini cannot be read or the server cannot be opened; nothing is written then.
  HostSession(const DataFolder& folder, std::int64_t userId);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Writes the stores back to client.ini, as one replacement of the file.
  void SaveStores() const;

private:
  struct Parts;
  const DataFolder& folder_;
  std::unique_ptr<Parts> parts_;
};
