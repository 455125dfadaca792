#pragma once
// Asking the application server whether a save went through, by the identifier the save carried
// (SAVE_ID, ServerProtocol.h): what the host needs to settle an OK that a crash cut short between
// the server's commit and its own.
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

class IServerChannel;

// Raises EServerError when the server cannot answer or answers otherwise than the protocol says.
USERPROP_RUNTIME_EXPORT bool SaveCommittedOnServer(IServerChannel& channel, const QString& saveId);
