/*
 * Logs each request, then replays scripted steps in queue order.
 */
#include "tests/support/RecordingChannel.h"

#include <QRegularExpression>

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"

QString WithoutSaveId(const QString& request) {
  static const QRegularExpression saveId(QStringLiteral(" SAVE_ID=\"[0-9a-f]{32}\""));
  return QString(request).remove(saveId);
}

QString RecordingChannel::AnswerText(const QString& request) {
  requests_.append(WithoutSaveId(request));
  if (script_.empty()) return defaultAnswer_;
  // Copied and popped before the throw, so a scripted failure is used up and the next request gets
  // the following step.
  const Step step = script_.front();
  script_.pop_front();
  if (step.fails) throw EServerError(step.text);
  return step.text;
}
