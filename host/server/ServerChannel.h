#pragma once
// The one road to the application server: a request document's text goes in, the answer's text
// comes out. The host application connects a channel (the embedded server by default); tests connect
// their own for as long as a ServerChannelScope lives.
#include <QString>

class IServerChannel {
public:
  virtual ~IServerChannel() = default;
  // Raises when the request fails; an answer that comes back is returned unread.
  virtual QString ExecXML(const QString& request) = 0;
};

// The channel is not owned; nullptr disconnects. Returns the channel connected before.
IServerChannel* SetServerChannel(IServerChannel* channel);
IServerChannel* CurrentServerChannel();

// Connects a channel and puts the previous one back when it goes out of scope.
class ServerChannelScope {
public:
  explicit ServerChannelScope(IServerChannel& channel) : previous_(SetServerChannel(&channel)) {}
  ~ServerChannelScope() { SetServerChannel(previous_); }
  ServerChannelScope(const ServerChannelScope&) = delete;
  ServerChannelScope& operator=(const ServerChannelScope&) = delete;

private:
  IServerChannel* previous_;
};

// Sends the request over the current channel; raises EServerError when none is connected.
QString ExecXML(const QString& request);
