#pragma once
// A channel for tests of the layers above: it keeps every request text and answers from a script,
// so a test can check the documents sent and feed back whatever answer, or failure, it needs.
#include <QString>
#include <QStringList>
#include <deque>

#include "host/server/ServerChannel.h"

// A save names its history records afresh each time (SAVE_ID): without that name, two saves of
// the same values read the same.
QString WithoutSaveId(const QString& request);

class RecordingChannel : public TextServerChannel {
public:
  // Records the request, then plays the next scripted step: an answer, or a raised EServerError.
  // With the script used up it answers DefaultAnswer().
  QString AnswerText(const QString& request) override;

  void QueueAnswer(const QString& answer) { script_.push_back({answer, false}); }
  void QueueFailure(const QString& message) { script_.push_back({message, true}); }
  void SetDefaultAnswer(const QString& answer) { defaultAnswer_ = answer; }
  const QString& DefaultAnswer() const { return defaultAnswer_; }

  // As sent, but for a save's SAVE_ID, which is new at every save.
  const QStringList& Requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }

private:
  struct Step {
    QString text;
    bool fails;
  };
  std::deque<Step> script_;
  QString defaultAnswer_ = QStringLiteral("<RESULT/>");
  QStringList requests_;
};
