/*
 * Both functions fold units themselves only while they are ASCII; the first other unit hands the
 * whole text to Qt.
 */
#include "platform/sysutils/CaseFold.h"

namespace {
bool IsAscii(char16_t c) { return c < 0x80; }
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }
}  // namespace

QString CaseFolded(const QString& text) {
  bool folded = true;
  for (QChar c : text) {
    if (!IsAscii(c.unicode())) return text.toCaseFolded();
    if (FoldAscii(c.unicode()) != c.unicode()) folded = false;
  }
  if (folded) return text;
  // Can start uninitialized because the loop below writes every unit, and the first pass proved
  // them all ASCII.
  QString result(text.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = QChar(FoldAscii(text[i].unicode()));
  return result;
}

bool SameTextIgnoringCase(QStringView a, QStringView b) {
  // Qt folds one UTF-16 unit to one, so texts of other lengths never match.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = a[i].unicode();
    const char16_t y = b[i].unicode();
    // One side outside ASCII is enough: "k" matches the Kelvin sign U+212A, which FoldAscii would
    // leave unfolded.
    if (!IsAscii(x) || !IsAscii(y)) return a.compare(b, Qt::CaseInsensitive) == 0;
    if (FoldAscii(x) != FoldAscii(y)) return false;
  }
  return true;
}
