/*
 * Copies the text in runs: `start` marks the first byte not yet written, and a byte that needs
 * escaping first flushes the run before it.
 */
#include "host/server/JsonText.h"

void AppendJsonString(QByteArray& out, QByteArrayView text) {
  out += '"';
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters without this cast.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '"' && c != '\\' && c >= 0x20) continue;
    out.append(text.data() + start, i - start);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else {
      out += "\\u00";
      out += "0123456789abcdef"[c >> 4];
      out += "0123456789abcdef"[c & 0xF];
    }
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
  out += '"';
}
