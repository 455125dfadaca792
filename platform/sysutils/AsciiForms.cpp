/*
 * Tests text against ASCII shapes by passing per-character range checks to AllOf, so letters and
 * digits of other scripts fail.
 */
#include "platform/sysutils/AsciiForms.h"

#include <algorithm>

namespace {
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
bool IsWordCharacter(char16_t c) { return IsLetter(c) || IsDigit(c) || c == u'_'; }

template <class Predicate>
bool AllOf(QStringView text, qsizetype minLength, qsizetype maxLength, Predicate predicate) {
  // Length comes first, so an overlong text is refused unscanned. With minLength 0 an empty text
  // passes.
  return text.size() >= minLength && text.size() <= maxLength &&
         std::all_of(text.begin(), text.end(), [&](QChar c) { return predicate(c.unicode()); });
}
}  // namespace

bool IsAsciiIdentifier(QStringView text) {
  // The isEmpty test must precede front(), which needs a character. "_a1" passes; "1a" stops at
  // its first character.
  return !text.isEmpty() && (IsLetter(text.front().unicode()) || text.front() == u'_') && IsAsciiWord(text);
}

// The text's own size as maximum means no upper limit.
bool IsAsciiWord(QStringView text) { return AllOf(text, 1, text.size(), IsWordCharacter); }

bool IsAsciiDigits(QStringView text, qsizetype minLength, qsizetype maxLength) {
  return AllOf(text, minLength, maxLength, IsDigit);
}

bool IsAsciiHexDigits(QStringView text, qsizetype minLength, qsizetype maxLength) {
  return AllOf(text, minLength, maxLength, IsHexDigit);
}
