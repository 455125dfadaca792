/*
 * Matches the step just reached against the kind@step held in the environment, read afresh on each
 * call.
 */
#include "platform/sysutils/FaultPoint.h"

#ifdef USERPROP_FAULT_POINTS
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdlib>

int FaultAt(QStringView step) {
  const char* fault = std::getenv("USERPROP_TEST_FAULT");
  if (!fault) return 0;
  const QString wanted = QString::fromUtf8(fault);
  const qsizetype at = wanted.indexOf(u'@');
  if (at < 0 || QStringView(wanted).sliced(at + 1) != step) return 0;
  const QStringView kind = QStringView(wanted).first(at);
  if (kind == u"kill") {
    ::raise(SIGKILL);
    std::abort();  // not reached: SIGKILL cannot be caught
  }
  // An unknown kind gives 0, so the step goes on as if no fault were set.
  return kind == u"eio" ? EIO : 0;
}
#endif
