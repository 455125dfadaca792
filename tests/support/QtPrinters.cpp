#include "tests/support/QtPrinters.h"

#include <QUtf8StringView>
#include <cstdio>
#include <ostream>

namespace {

// Quotes, backslashes and control characters escaped as in C, so that a difference in white space
// or an invisible character shows; other bytes of UTF-8 go out as they are.
void PrintQuoted(const QByteArray& bytes, std::ostream* out) {
  // Bytes that are not UTF-8 are escaped too, so that a binary difference is seen, not garbled.
  const bool text = QUtf8StringView(bytes).isValidUtf8();
  *out << '"';
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        *out << "\\\"";
        break;
      case '\\':
        *out << "\\\\";
        break;
      case '\n':
        *out << "\\n";
        break;
      case '\r':
        *out << "\\r";
        break;
      case '\t':
        *out << "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !text)) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
          *out << escaped;
        } else {
          *out << c;
        }
    }
  }
  *out << '"';
}

}  // namespace

void PrintTo(const QString& text, std::ostream* out) { PrintQuoted(text.toUtf8(), out); }

void PrintTo(const QByteArray& bytes, std::ostream* out) { PrintQuoted(bytes, out); }

void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '{';
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i > 0) *out << ", ";
    PrintTo(list[i], out);
  }
  *out << '}';
}
