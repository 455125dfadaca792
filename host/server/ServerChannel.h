#pragma once
// The one road to the application server: a request document's text goes in, the answer's text
// comes out. The host application connects a channel (the embedded server by default); tests connect
// their own for as long as a ServerChannelScope lives.
#include <QString>

#include "platform/sysutils/Installed.h"
#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT IServerChannel {
public:
  virtual ~IServerChannel() = default;
  // Raises when the request fails; an answer that comes back is returned unread.
  virtual QString ExecXML(const QString& request) = 0;
};

// The channel is not owned; TInstalled<IServerChannel>::Set(nullptr) disconnects.
extern template class TInstalled<IServerChannel>;
// Connects a channel and puts the previous one back when it goes out of scope.
using ServerChannelScope = TInstalled<IServerChannel>::Scope;

// Sends the request over the current channel; raises EServerError when none is connected.
USERPROP_RUNTIME_EXPORT QString ExecXML(const QString& request);
