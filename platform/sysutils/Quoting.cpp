#include "platform/sysutils/Quoting.h"

QString QuotedInput(const QString& text) {
  if (text.size() <= kQuotedInputLimit) return u'\'' + text + u'\'';
  qsizetype cut = kQuotedInputLimit;
  // Never split a surrogate pair: half a character would print as a replacement mark.
  if (text[cut - 1].isHighSurrogate()) --cut;
  return QStringLiteral("'%1…' (всего символов: %2)").arg(text.left(cut)).arg(text.size());
}
