#pragma once
// Everything the host sets up around the module for one run: the parameter stores from client.ini,
// the embedded server for the session's user as the server channel, and SysDM.
#include <cstdint>
#include <memory>

#include "app/DataFolder.h"

struct IClientObject;

class HostSession {
public:
  // Raises when client.ini cannot be read or the server cannot be opened; nothing is written then.
  HostSession(const DataFolder& folder, std::int64_t userId);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Writes to client.ini the values of the stores that this session changed since it read them,
  // merged into the file as it is now (SaveClientStoreChanges); false when nothing changed.
  bool SaveStores();

  // Shows the settings dialog modally. Only a dialog closed by an OK that saved (ModalResult OK)
  // has its client parameters written; when that write fails, the error goes to the application's
  // exception handler and the dialog opens again with the values the user gave.
  void ShowDialog(IClientObject& object);

private:
  struct Parts;
  const DataFolder& folder_;
  std::unique_ptr<Parts> parts_;
};
