/*
 * Reads the class registry from .reg text, keeps it editable in memory and writes it back. Bytes
 * are decoded into one string; the parser walks it line by line and hands keys and values to a
 * local sink, which stores them as views in an ordered map. Text that does not stand in that
 * string as needed, such as joined, unescaped or respelled pieces, goes into kept_ so that the
 * views stay valid. String data stays escaped in memory: ReadString unescapes it, ToText copies
 * it. The folding comparison puts a key directly before its subkeys, and deletion and listing walk
 * that contiguous range.
 */
#include "platform/com/RegistryFile.h"

#include <QStringDecoder>
#include <algorithm>

#include "platform/sysutils/AsciiForms.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

// Half of a surrogate pair decodes from UTF-16 without complaint, but no encoding writes it back:
// the file would get a '?' in its place.
bool HasUnpairedSurrogate(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A high half followed by a low one is a pair and is stepped over whole; a low half met on its
    // own, or a high one at the end, counts as unpaired.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    else if (text[i].isSurrogate())
      return true;
  }
  return false;
}

// A line break would end the entry early in a line-based format, and a NUL in a path would compare
// equal to the separator, which FoldedAt folds to 0.
bool HasUnwritableCharacter(QStringView text) {
  for (QChar c : text)
    if (c == u'\n' || c == u'\r' || c == QChar(0)) return true;
  return HasUnpairedSurrogate(text);
}

// dword:, qword:, hex: or hex(N): with N in hexadecimal, in any letter case, then the data.
bool IsTypedValue(QStringView text) {
  for (const char* prefix : {"dword:", "qword:", "hex:"})
    if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
  if (!text.startsWith(QLatin1String("hex("), Qt::CaseInsensitive)) return false;
  // For hex(7): the bracket is at index 5, so one character is checked; hex(): puts it at 4 and is
  // refused, as is a missing bracket (-1).
  const qsizetype close = text.indexOf(QLatin1String("):"));
  return close > 4 && IsAsciiHexDigits(text.mid(4, close - 4), 1, close - 4);
}

[[noreturn]] void FailAtLine(const QString& source, qsizetype line, const QString& what) {
  throw ERegistryError(
      QStringLiteral("Реестр классов %1, строка %2: %3. Что сделать: исправьте эту строку или зарегистрируйте модуль "
                     "заново (userprop-host --register); файл оставлен как есть.")
          .arg(source)
          .arg(line)
          .arg(what));
}

bool DecodesCleanly(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  // The decoder works lazily: the conversion to QString is what runs it, so hasError means nothing
  // until this otherwise unused string is built.
  const QString ignored = decoder(bytes);
  return !decoder.hasError();
}

// Stateless, so that a sequence cut off at the end of the file is an error rather than dropped.
QString Decode(QByteArrayView bytes, QStringConverter::Encoding encoding, const QString& source) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  QString text = decoder(bytes);
  if (!decoder.hasError()) return text;
  // Only on failure: decode line by line to say which line to repair.
  const bool utf16 = encoding == QStringConverter::Utf16LE;
  const qsizetype unit = utf16 ? 2 : 1;
  const char* encodingName = utf16 ? "UTF-16" : "UTF-8";
  qsizetype line = 1;
  qsizetype start = 0;
  for (qsizetype i = 0;; i += unit) {
    const bool atEnd = i + unit > bytes.size();
    // In UTF-16LE a line feed is the bytes 0A 00. Checking both, at even offsets only, keeps a 0A
    // byte that belongs to another character from counting as a break.
    const bool atBreak = !atEnd && bytes[i] == '\n' && (!utf16 || bytes[i + 1] == '\0');
    if (!atEnd && !atBreak) continue;
    const QByteArrayView content = bytes.sliced(start, (atEnd ? bytes.size() : i) - start);
    if (!DecodesCleanly(encoding, content))
      FailAtLine(source, line, QStringLiteral("строка не в кодировке %1").arg(QLatin1String(encodingName)));
    if (atEnd) break;
    ++line;
    start = i + unit;
  }
  throw ERegistryError(
      QStringLiteral("Реестр классов %1: текст не в кодировке %2. Что сделать: исправьте эту строку или "
                     "зарегистрируйте модуль заново (userprop-host --register); файл оставлен как есть.")
          .arg(source, QLatin1String(encodingName)));
}

bool IsKeyPath(QStringView path) {
  if (HasUnwritableCharacter(path)) return false;
  // The root's name, and no segment empty.
  return path.startsWith(QLatin1String("HKEY_"), Qt::CaseInsensitive) && !path.endsWith(QLatin1Char('\\')) &&
         !path.contains(QLatin1String("\\\\"));
}

void CheckKeyPath(QStringView path) {
  if (!IsKeyPath(path))
    throw ERegistryError(QStringLiteral("%1 — не путь ключа реестра").arg(QuotedInput(path.toString())));
}

// What stands between a string's quotes: a backslash before each backslash and quote.
QString Escaped(QStringView text) {
  QString result;
  result.reserve(text.size());
  for (QChar c : text) {
    if (c == u'\\' || c == u'"') result += QLatin1Char('\\');
    result += c;
  }
  return result;
}

// Expects text that QuotedAt accepted or Escaped produced: a lone backslash at the very end would
// make the loop read past the string.
QString Unescaped(QStringView escaped) {
  if (!escaped.contains(QLatin1Char('\\'))) return escaped.toString();
  QString result;
  result.reserve(escaped.size());
  for (qsizetype i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == u'\\') ++i;  // the parser let only \\ and \" through
    result += escaped[i];
  }
  return result;
}

// The code point at text[i], case-folded, with i moved past it; the path separator is 0, which no
// key may contain, so that a key sorts right before its subkeys.
char32_t FoldedAt(QStringView text, qsizetype& i) {
  char32_t c = text[i].unicode();
  if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    c = QChar::surrogateToUcs4(text[i], text[i + 1]);
    ++i;
  }
  ++i;
  // With the separator at 0 the order is A, A\B, A-1. At its own code, 0x5C, it would let A-1
  // (0x2D) fall between A and its subkey and break the ranges that DeleteKey and SubKeys walk.
  return c == u'\\' ? 0 : QChar::toCaseFolded(c);
}

// Equal units fold alike; only a surrogate needs its partner first.
qsizetype SameUnits(QStringView a, QStringView b) {
  const qsizetype size = std::min(a.size(), b.size());
  qsizetype i = 0;
  while (i < size && a[i] == b[i] && !a[i].isSurrogate()) ++i;
  return i;
}

int CompareFolded(QStringView a, QStringView b) {
  qsizetype i = SameUnits(a, b);
  qsizetype j = i;
  while (i < a.size() && j < b.size()) {
    const char32_t x = FoldedAt(a, i);
    const char32_t y = FoldedAt(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one path is a prefix of the other, the longer one sorts later, which puts a parent before
  // its subkeys.
  return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

// Whether path is key itself or one of its subkeys, ignoring case.
bool IsWithin(QStringView path, QStringView key) {
  qsizetype i = SameUnits(path, key);
  qsizetype j = i;
  while (j < key.size())
    if (i >= path.size() || FoldedAt(path, i) != FoldedAt(key, j)) return false;
  // After the whole key has matched, the path must end or go on with a separator, so CLSIDX is not
  // within CLSID.
  return i == path.size() || FoldedAt(path, i) == 0;
}

QStringView TrimmedEnd(QStringView text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  return text.left(end);
}

// Reads one .reg file line by line; every refusal names the file and the line. What it hands the
// sink are views into the text, which must outlive them: a large file is not held twice.
class Parser {
public:
  Parser(QStringView text, QString sourceName) : text_(text), source_(std::move(sourceName)) {}

  // Sink provides OnKey, OnValue and Keep. OnKey is called before the first OnValue, since a value
  // ahead of the first key is refused.
  template <class Sink>
  void Parse(Sink& sink) {
    // This check covers the whole text before a line is read, so index_ is not set yet and the
    // line number is counted from the line feeds before the character.
    for (qsizetype i = 0; i < text_.size(); ++i) {
      if (text_[i].isHighSurrogate() && i + 1 < text_.size() && text_[i + 1].isLowSurrogate())
        ++i;
      else if (text_[i].isSurrogate())
        Fail(text_.first(i).count(QLatin1Char('\n')) + 1, QStringLiteral("в строке половина суррогатной пары"));
    }
    QStringView line;
    if (!NextLine(line) || TrimmedEnd(line) != QLatin1String(kRegistryHeader))
      Fail(1, QStringLiteral("файл начинается не с «%1»").arg(QLatin1String(kRegistryHeader)));
    bool inKey = false;
    while (NextLine(line)) {
      const QStringView content = line.trimmed();
      if (content.isEmpty() || content.startsWith(QLatin1Char(';'))) continue;
      if (content.startsWith(QLatin1Char('['))) {
        sink.OnKey(KeyHeader(content));
        inKey = true;
      } else {
        if (!inKey) Fail(QStringLiteral("значение стоит раньше первого ключа"));
        ValueLine(content, sink);
      }
    }
  }

private:
  [[noreturn]] void Fail(qsizetype line, const QString& what) const { FailAtLine(source_, line, what); }
  [[noreturn]] void Fail(const QString& what) const { Fail(index_, what); }

  // The next line without its line break; index_ becomes its 1-based number.
  bool NextLine(QStringView& line) {
    if (next_ > text_.size()) return false;
    qsizetype end = text_.indexOf(QLatin1Char('\n'), next_);
    if (end < 0) end = text_.size();
    line = text_.sliced(next_, end - next_);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    next_ = end + 1;
    ++index_;
    return true;
  }

  QStringView KeyHeader(QStringView content) const {
    if (!content.endsWith(QLatin1Char(']'))) Fail(QStringLiteral("заголовок ключа не закрыт знаком «]»"));
    if (content.startsWith(QLatin1String("[-"))) Fail(QStringLiteral("удалению ключа не место в сохранённом реестре"));
    const QStringView path = content.sliced(1, content.size() - 2);
    if (!IsKeyPath(path)) Fail(QStringLiteral("%1 — не путь ключа реестра").arg(QuotedInput(path.toString())));
    return path;
  }

  // The text between the quotes of a string starting at pos, escapes kept; pos ends after the
  // closing quote.
  QStringView QuotedAt(QStringView content, qsizetype& pos) const {
    const qsizetype begin = ++pos;
    for (; pos < content.size(); ++pos) {
      const QChar c = content[pos];
      // For "a\"b"= starting at 0 the closing quote is at 5: the view covers a\"b and pos ends at
      // 6, on the equals sign.
      if (c == u'"') return content.sliced(begin, pos++ - begin);
      if (c == u'\\') {
        if (pos + 1 >= content.size() || (content[pos + 1] != u'\\' && content[pos + 1] != u'"'))
          Fail(QStringLiteral("обратная косая черта в строке записывается как \\\\"));
        ++pos;
      }
    }
    Fail(QStringLiteral("строка не закрыта кавычкой"));
  }

  template <class Sink>
  void ValueLine(QStringView content, Sink& sink) {
    qsizetype pos = 0;
    QStringView name;
    // For @ the name stays empty, as it does for a quoted empty name, so both forms address the
    // default value.
    if (content.startsWith(QLatin1Char('@'))) {
      pos = 1;
    } else if (content.startsWith(QLatin1Char('"'))) {
      name = QuotedAt(content, pos);
    } else {
      Fail(
          QStringLiteral("ожидался ключ, значение или комментарий, а найдено %1").arg(QuotedInput(content.toString())));
    }
    while (pos < content.size() && content[pos].isSpace()) ++pos;
    if (pos >= content.size() || content[pos] != u'=') Fail(QStringLiteral("после имени значения ожидается «=»"));
    ++pos;
    while (pos < content.size() && content[pos].isSpace()) ++pos;
    const QStringView rest = content.sliced(pos);
    if (rest.startsWith(QLatin1Char('"'))) {
      qsizetype end = 0;
      const QStringView data = QuotedAt(rest, end);
      if (!rest.sliced(end).trimmed().isEmpty()) Fail(QStringLiteral("текст после закрывающей кавычки"));
      sink.OnValue(name, data, true);
      return;
    }
    if (rest == QLatin1String("-")) Fail(QStringLiteral("удалению значения не место в сохранённом реестре"));
    if (!IsTypedValue(rest))
      Fail(QStringLiteral("%1 — значение неизвестного формату вида").arg(QuotedInput(rest.toString())));
    if (!rest.endsWith(QLatin1Char('\\'))) {
      sink.OnValue(name, rest, false);
      return;
    }
    // Binary data may run over several lines, each but the last ending with a backslash.
    const qsizetype firstLine = index_;
    QString raw = rest.toString();
    while (raw.endsWith(QLatin1Char('\\'))) {
      raw.chop(1);
      QStringView next;
      if (NextLine(next)) next = next.trimmed();
      // The end of the text leaves next empty, and a blank line does too; both are refused, with
      // the number of the line where the value began.
      if (next.isEmpty()) Fail(firstLine, QStringLiteral("значение продолжается за концом файла"));
      raw += next;
    }
    sink.OnValue(name, sink.Keep(std::move(raw)), false);
  }

  QStringView text_;
  QString source_;
  qsizetype next_ = 0;   // where the next line starts
  qsizetype index_ = 0;  // the line last read, from 1
};

}  // namespace

TRegistryFile TRegistryFile::FromBytes(QByteArray bytes, const QString& sourceName) {
  QString text = bytes.startsWith("\xFF\xFE")
                     ? Decode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16LE, sourceName)
                     : Decode(bytes, QStringConverter::Utf8, sourceName);
  // Only the text is read from here on; the bytes would double what a large file costs.
  bytes = QByteArray();
  return FromText(text, sourceName);
}

TRegistryFile TRegistryFile::FromText(const QString& text, const QString& sourceName) {
  // Fills the document as the parser calls back. current points at the values inside a map node,
  // which later insertions do not move. A key listed twice gets its values merged, since Ensure
  // returns the existing node.
  struct Sink {
    TRegistryFile& file;
    std::vector<Value>* current = nullptr;
    QStringView Keep(QString text) { return file.Keep(std::move(text)); }
    void OnKey(QStringView path) { current = &file.Ensure(path, true)->second; }
    void OnValue(QStringView escapedName, QStringView data, bool isString) {
      const QStringView name = escapedName.contains(QLatin1Char('\\')) ? Keep(Unescaped(escapedName)) : escapedName;
      for (Value& value : *current) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0) {
          // A repeated name overwrites the earlier entry in place: the last data and spelling win,
          // the first position stays.
          value = {name, data, isString};
          return;
        }
      }
      current->push_back({name, data, isString});
    }
  };
  TRegistryFile file;
  file.text_ = text;  // shared, not copied
  Sink sink{file};
  QStringView body(file.text_);
  if (body.startsWith(QChar(0xFEFF))) body = body.sliced(1);
  Parser(body, sourceName).Parse(sink);
  return file;
}

// Keys come out in map order and named values in the order stored, so operator==, which compares
// this text, tells apart documents whose named values differ only in order.
QString TRegistryFile::ToText() const {
  QString text = QLatin1String(kRegistryHeader) + QLatin1String("\n\n");
  for (const auto& [path, values] : keys_) {
    text += QLatin1Char('[');
    text += path;
    text += QLatin1String("]\n");
    // The default value first, as the platform writes it.
    for (int pass = 0; pass < 2; ++pass) {
      for (const Value& value : values) {
        if (value.name.isEmpty() != (pass == 0)) continue;
        if (value.name.isEmpty())
          text += QLatin1Char('@');
        else
          text += QLatin1Char('"') + Escaped(value.name) + QLatin1Char('"');
        text += QLatin1Char('=');
        if (value.isString) {
          text += QLatin1Char('"');
          // The data is still escaped, as QuotedAt or Escaped left it; names are stored decoded
          // and so are escaped above.
          text += value.data;
          text += QLatin1Char('"');
        } else
          text += value.data;
        text += QLatin1Char('\n');
      }
    }
    text += QLatin1Char('\n');
  }
  return text;
}

bool TRegistryFile::PathLess::operator()(QStringView a, QStringView b) const { return CompareFolded(a, b) < 0; }

QStringView TRegistryFile::Keep(QString text) {
  // Growing the vector moves the QString objects but not their character data, which sits on the
  // heap, so views handed out earlier stay valid.
  kept_.push_back(std::move(text));
  return kept_.back();
}

TRegistryFile::KeyMap::iterator TRegistryFile::Ensure(QStringView path, bool pathKept) {
  CheckKeyPath(path);
  // A parent keeps the spelling it was created with; the rest of the path continues from it.
  QString respelled;
  QStringView spelled = path;
  KeyMap::iterator key = keys_.end();
  const qsizetype firstSeparator = path.indexOf(QLatin1Char('\\'));
  // The walk starts at the first subkey: HKEY_CLASSES_ROOT\CLSID\X visits the prefix up to CLSID,
  // then the whole path. A root becomes a key only when it is the whole path.
  for (qsizetype end = firstSeparator < 0 ? path.size() : path.indexOf(QLatin1Char('\\'), firstSeparator + 1);;
       end = spelled.indexOf(QLatin1Char('\\'), end + 1)) {
    if (end < 0) end = spelled.size();
    key = keys_.find(spelled.first(end));
    if (key == keys_.end()) {
      if (!pathKept) {
        // One kept copy serves the remaining prefixes too, because the new keys are views of its
        // beginning.
        spelled = Keep(spelled.toString());
        pathKept = true;
      }
      key = keys_.try_emplace(spelled.first(end)).first;
    } else if (key->first != spelled.first(end)) {
      // With HKEY_CLASSES_ROOT\CLSID stored, hkey_classes_root\clsid\X continues as
      // HKEY_CLASSES_ROOT\CLSID\X. The new text is assembled aside because spelled may already
      // view respelled, and pathKept is cleared because that local string ends with the call.
      QString next = key->first.toString();
      next += spelled.sliced(end);
      end = key->first.size();
      respelled = std::move(next);
      spelled = respelled;
      pathKept = false;
    }
    if (end == spelled.size()) return key;
  }
}

const std::vector<TRegistryFile::Value>* TRegistryFile::Find(const QString& path) const {
  if (!IsKeyPath(path)) return nullptr;
  auto it = keys_.find(QStringView(path));
  return it == keys_.end() ? nullptr : &it->second;
}

const TRegistryFile::Value* TRegistryFile::FindValue(const std::vector<Value>& values, QStringView name) {
  for (const Value& value : values)
    if (value.name.compare(name, Qt::CaseInsensitive) == 0) return &value;
  return nullptr;
}

bool TRegistryFile::KeyExists(const QString& key) const { return Find(key) != nullptr; }

void TRegistryFile::CreateKey(const QString& key) { Ensure(key, false); }

void TRegistryFile::DeleteKey(const QString& key) {
  if (!IsKeyPath(key)) return;
  // The key, if present, and its subkeys form one contiguous range from here, so the loop can stop
  // at the first path outside it.
  auto it = keys_.lower_bound(QStringView(key));
  while (it != keys_.end() && IsWithin(it->first, key)) it = keys_.erase(it);
}

QStringList TRegistryFile::SubKeys(const QString& key) const {
  QStringList names;
  if (!IsKeyPath(key)) return names;
  // For HKEY_CLASSES_ROOT depth is 0 + 1: the path ending in CLSID has one separator and is
  // listed, CLSID\X has two and is passed over. The key itself need not be stored for its subkeys
  // to be found.
  const qsizetype depth = key.count(QLatin1Char('\\')) + 1;
  for (auto it = keys_.upper_bound(QStringView(key)); it != keys_.end() && IsWithin(it->first, key); ++it)
    if (it->first.count(QLatin1Char('\\')) == depth)
      names += it->first.sliced(it->first.lastIndexOf(QLatin1Char('\\')) + 1).toString();
  return names;
}

QStringList TRegistryFile::Keys() const {
  QStringList paths;
  for (const auto& [path, values] : keys_) paths += path.toString();
  return paths;
}

void TRegistryFile::WriteString(const QString& key, const QString& name, const QString& value) {
  // Checked before Ensure, so a refused value does not leave a new key behind.
  if (HasUnwritableCharacter(name) || HasUnwritableCharacter(value))
    throw ERegistryError(
        QStringLiteral("Значение реестра %1 содержит перевод строки, символ NUL или половину суррогатной пары, а такое "
                       "файл реестра сохранить не может")
            .arg(QuotedInput(key + QLatin1Char('\\') + (name.isEmpty() ? QStringLiteral("@") : name))));
  std::vector<Value>& values = Ensure(key, false)->second;
  const QStringView data = Keep(Escaped(value));
  for (Value& existing : values) {
    if (existing.name.compare(name, Qt::CaseInsensitive) == 0) {
      // The stored spelling of the name is kept, and a value of another type becomes a string.
      existing = {existing.name, data, true};
      return;
    }
  }
  values.push_back({name.isEmpty() ? QStringView() : Keep(name), data, true});
}

std::optional<QString> TRegistryFile::ReadString(const QString& key, const QString& name) const {
  const std::vector<Value>* found = Find(key);
  const Value* value = found ? FindValue(*found, name) : nullptr;
  // A typed value such as dword: reads as absent here although ValueExists reports it.
  if (value == nullptr || !value->isString) return std::nullopt;
  return Unescaped(value->data);
}

bool TRegistryFile::ValueExists(const QString& key, const QString& name) const {
  const std::vector<Value>* found = Find(key);
  return found != nullptr && FindValue(*found, name) != nullptr;
}

QStringList TRegistryFile::ValueNames(const QString& key) const {
  QStringList names;
  if (const std::vector<Value>* found = Find(key))
    for (const Value& value : *found) names += value.name.toString();
  return names;
}
