/*
 * Logs each request before playing a step, so calls that end in a scripted failure are recorded
 * too.
 */
#include "tests/support/RecordingChannel.h"

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"

QString RecordingChannel::AnswerText(const QString& request) {
  requests_.append(request);
  if (script_.empty()) return defaultAnswer_;
  // Copied, because pop_front() destroys the front element.
  const Step step = script_.front();
  script_.pop_front();
  if (step.fails) throw EServerError(step.text);
  return step.text;
}
