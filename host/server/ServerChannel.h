#pragma once
// The one road to the application server: a request document's text goes in, the answer's text
// comes out. The host application connects a channel (the embedded server by default); tests connect
// their own for as long as a ServerChannelScope lives.
#include <QByteArray>
#include <QString>

#include "platform/sysutils/Installed.h"
#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT IServerChannel {
public:
  virtual ~IServerChannel() = default;
  // The request's UTF-8 text, taken over by the channel so that a caller who moves it in keeps no
  // copy while the server works on it (a save carries every value of the dialog); the answer's
  // UTF-8 text, unread. Raises when the request fails.
  virtual QByteArray ExecXMLUtf8(QByteArray request) = 0;
  // The same for a request held as text.
  QString ExecXML(const QString& request);
};

// A channel that reads and answers requests as text, for stand-ins that look at what was sent.
class USERPROP_RUNTIME_EXPORT TextServerChannel : public IServerChannel {
public:
  QByteArray ExecXMLUtf8(QByteArray request) final;
  virtual QString AnswerText(const QString& request) = 0;
};

// The channel is not owned; TInstalled<IServerChannel>::Set(nullptr) disconnects.
extern template class TInstalled<IServerChannel>;
// Connects a channel and puts the previous one back when it goes out of scope.
using ServerChannelScope = TInstalled<IServerChannel>::Scope;

// Send the request over the current channel; raise EServerError when none is connected.
USERPROP_RUNTIME_EXPORT QByteArray ExecXMLUtf8(QByteArray request);
USERPROP_RUNTIME_EXPORT QString ExecXML(const QString& request);
