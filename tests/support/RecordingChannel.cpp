#include "tests/support/RecordingChannel.h"

#include <QRegularExpression>

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"

QString WithoutChangeId(const QString& request) {
  static const QRegularExpression changeId(QStringLiteral(" CHANGE_ID=\"[0-9a-f]{32}\""));
  return QString(request).remove(changeId);
}

QString RecordingChannel::AnswerText(const QString& request) {
  requests_.append(WithoutChangeId(request));
  if (script_.empty()) return defaultAnswer_;
  const Step step = script_.front();
  script_.pop_front();
  if (step.fails) throw EServerError(step.text);
  return step.text;
}
