#include "platform/com/RegistryFile.h"

#include <QStringDecoder>

#include "platform/sysutils/AsciiForms.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

constexpr QChar kSortSeparator(1);

// Half of a surrogate pair decodes from UTF-16 without complaint, but no encoding writes it back:
// the file would get a '?' in its place.
bool HasUnpairedSurrogate(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    else if (text[i].isSurrogate())
      return true;
  }
  return false;
}

bool HasUnwritableCharacter(const QString& text) {
  for (QChar c : text)
    if (c == u'\n' || c == u'\r' || c == QChar(0)) return true;
  return HasUnpairedSurrogate(text);
}

// dword:, qword:, hex: or hex(N): with N in hexadecimal, in any letter case, then the data.
bool IsTypedValue(QStringView text) {
  for (const char* prefix : {"dword:", "qword:", "hex:"})
    if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
  if (!text.startsWith(QLatin1String("hex("), Qt::CaseInsensitive)) return false;
  const qsizetype close = text.indexOf(QLatin1String("):"));
  return close > 4 && IsAsciiHexDigits(text.mid(4, close - 4), 1, close - 4);
}

[[noreturn]] void FailAtLine(const QString& source, qsizetype line, const QString& what) {
  throw ERegistryError(QStringLiteral("Реестр классов %1, строка %2: %3. Что сделать: исправьте эту строку или зарегистрируйте модуль заново (userprop-host --register); файл оставлен как есть.").arg(source).arg(line).arg(what));
}

bool DecodesCleanly(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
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
    const bool atBreak = !atEnd && bytes[i] == '\n' && (!utf16 || bytes[i + 1] == '\0');
    if (!atEnd && !atBreak) continue;
    const QByteArrayView content = bytes.sliced(start, (atEnd ? bytes.size() : i) - start);
    if (!DecodesCleanly(encoding, content))
      FailAtLine(source, line, QStringLiteral("строка не в кодировке %1").arg(QLatin1String(encodingName)));
    if (atEnd) break;
    ++line;
    start = i + unit;
  }
  throw ERegistryError(QStringLiteral("Реестр классов %1: текст не в кодировке %2. Что сделать: исправьте эту строку или зарегистрируйте модуль заново (userprop-host --register); файл оставлен как есть.").arg(source, QLatin1String(encodingName)));
}

bool IsKeyPath(const QString& path) {
  if (HasUnwritableCharacter(path)) return false;
  const QStringList segments = path.split(QLatin1Char('\\'));
  if (!segments.front().startsWith(QLatin1String("HKEY_"), Qt::CaseInsensitive)) return false;
  for (const QString& segment : segments)
    if (segment.isEmpty()) return false;
  return true;
}

void CheckKeyPath(const QString& path) {
  if (!IsKeyPath(path)) throw ERegistryError(QStringLiteral("%1 — не путь ключа реестра").arg(QuotedInput(path)));
}

QString Quoted(const QString& text) {
  QString result;
  result.reserve(text.size() + 2);
  result += QLatin1Char('"');
  for (QChar c : text) {
    if (c == u'\\' || c == u'"') result += QLatin1Char('\\');
    result += c;
  }
  result += QLatin1Char('"');
  return result;
}

QStringView TrimmedEnd(QStringView text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  return text.left(end);
}

// Reads one .reg file line by line; every refusal names the file and the line.
class Parser {
public:
  // The lines are views into `text`, which must outlive the parser: a line becomes a string of its
  // own only while it is read, so that a large file is not held twice.
  Parser(const QString& text, QString sourceName)
      : lines_(QStringView(text).split(QLatin1Char('\n'))), source_(std::move(sourceName)) {
    for (QStringView& line : lines_)
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }

  template <class Sink>
  void Parse(Sink& sink) {
    for (qsizetype i = 0; i < lines_.size(); ++i)
      if (HasUnpairedSurrogate(lines_[i])) Fail(i + 1, QStringLiteral("в строке половина суррогатной пары"));
    if (lines_.empty() || TrimmedEnd(lines_.front()) != QLatin1String(kRegistryHeader))
      Fail(1, QStringLiteral("файл начинается не с «%1»").arg(QLatin1String(kRegistryHeader)));
    bool inKey = false;
    for (index_ = 1; index_ < lines_.size(); ++index_) {
      const QString content = lines_[index_].trimmed().toString();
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
  [[noreturn]] void Fail(const QString& what) const { Fail(index_ + 1, what); }

  QString KeyHeader(const QString& content) const {
    if (!content.endsWith(QLatin1Char(']'))) Fail(QStringLiteral("заголовок ключа не закрыт знаком «]»"));
    if (content.startsWith(QLatin1String("[-"))) Fail(QStringLiteral("удалению ключа не место в сохранённом реестре"));
    const QString path = content.mid(1, content.size() - 2);
    if (!IsKeyPath(path)) Fail(QStringLiteral("%1 — не путь ключа реестра").arg(QuotedInput(path)));
    return path;
  }

  // A quoted string starting at pos; pos ends after the closing quote.
  QString QuotedAt(const QString& content, qsizetype& pos) const {
    QString result;
    for (++pos; pos < content.size(); ++pos) {
      const QChar c = content[pos];
      if (c == u'"') {
        ++pos;
        return result;
      }
      if (c == u'\\') {
        if (pos + 1 >= content.size() || (content[pos + 1] != u'\\' && content[pos + 1] != u'"'))
          Fail(QStringLiteral("обратная косая черта в строке записывается как \\\\"));
        ++pos;
      }
      result += content[pos];
    }
    Fail(QStringLiteral("строка не закрыта кавычкой"));
  }

  template <class Sink>
  void ValueLine(const QString& content, Sink& sink) {
    qsizetype pos = 0;
    QString name;
    if (content.startsWith(QLatin1Char('@'))) {
      pos = 1;
    } else if (content.startsWith(QLatin1Char('"'))) {
      name = QuotedAt(content, pos);
    } else {
      Fail(QStringLiteral("ожидался ключ, значение или комментарий, а найдено %1").arg(QuotedInput(content)));
    }
    while (pos < content.size() && content[pos].isSpace()) ++pos;
    if (pos >= content.size() || content[pos] != u'=') Fail(QStringLiteral("после имени значения ожидается «=»"));
    ++pos;
    while (pos < content.size() && content[pos].isSpace()) ++pos;
    const QString rest = content.mid(pos);
    if (rest.startsWith(QLatin1Char('"'))) {
      qsizetype end = 0;
      const QString data = QuotedAt(rest, end);
      if (!rest.mid(end).trimmed().isEmpty()) Fail(QStringLiteral("текст после закрывающей кавычки"));
      sink.OnValue(name, data, true);
      return;
    }
    if (rest == QLatin1String("-")) Fail(QStringLiteral("удалению значения не место в сохранённом реестре"));
    if (!IsTypedValue(rest)) Fail(QStringLiteral("%1 — значение неизвестного формату вида").arg(QuotedInput(rest)));
    // Binary data may run over several lines, each but the last ending with a backslash.
    const qsizetype firstLine = index_ + 1;
    QString raw = rest;
    while (raw.endsWith(QLatin1Char('\\'))) {
      raw.chop(1);
      const QString next = ++index_ < lines_.size() ? lines_[index_].trimmed().toString() : QString();
      if (next.isEmpty()) Fail(firstLine, QStringLiteral("значение продолжается за концом файла"));
      raw += next;
    }
    sink.OnValue(name, raw, false);
  }

  QList<QStringView> lines_;
  QString source_;
  qsizetype index_ = 0;
};

}  // namespace

TRegistryFile TRegistryFile::FromBytes(QByteArray bytes, const QString& sourceName) {
  const QString text = bytes.startsWith("\xFF\xFE")
                           ? Decode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16LE, sourceName)
                           : Decode(bytes, QStringConverter::Utf8, sourceName);
  // Only the text is read from here on; the bytes would double what a large file costs.
  bytes = QByteArray();
  return FromText(text, sourceName);
}

TRegistryFile TRegistryFile::FromText(const QString& text, const QString& sourceName) {
  struct Sink {
    TRegistryFile& file;
    Key* current = nullptr;
    void OnKey(const QString& path) { current = &file.Ensure(path); }
    void OnValue(const QString& name, const QString& data, bool isString) {
      for (TRegistryFile::Value& value : current->values) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0) {
          value = {name, data, isString};
          return;
        }
      }
      current->values.push_back({name, data, isString});
    }
  };
  TRegistryFile file;
  Sink sink{file};
  QString body = text;
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  Parser(body, sourceName).Parse(sink);
  return file;
}

QString TRegistryFile::ToText() const {
  QString text = QLatin1String(kRegistryHeader) + QLatin1String("\n\n");
  for (const auto& [sortKey, key] : keys_) {
    text += QLatin1Char('[') + key.path + QLatin1String("]\n");
    // The default value first, as the platform writes it.
    for (int pass = 0; pass < 2; ++pass) {
      for (const Value& value : key.values) {
        if (value.name.isEmpty() != (pass == 0)) continue;
        text += value.name.isEmpty() ? QStringLiteral("@") : Quoted(value.name);
        text += QLatin1Char('=');
        text += value.isString ? Quoted(value.data) : value.data;
        text += QLatin1Char('\n');
      }
    }
    text += QLatin1Char('\n');
  }
  return text;
}

QString TRegistryFile::SortKey(const QString& path) {
  QString key = path.toCaseFolded();
  key.replace(QLatin1Char('\\'), kSortSeparator);
  return key;
}

TRegistryFile::Key& TRegistryFile::Ensure(const QString& path) {
  CheckKeyPath(path);
  const QStringList segments = path.split(QLatin1Char('\\'));
  QString prefix = segments.front();
  Key* key = nullptr;
  for (qsizetype i = segments.size() == 1 ? 0 : 1; i < segments.size(); ++i) {
    if (i > 0) prefix += QLatin1Char('\\') + segments[i];
    key = &keys_.try_emplace(SortKey(prefix), Key{prefix, {}}).first->second;
    // A parent keeps the spelling it was created with; the rest of the path continues from it.
    prefix = key->path;
  }
  return *key;
}

const TRegistryFile::Key* TRegistryFile::Find(const QString& path) const {
  if (!IsKeyPath(path)) return nullptr;
  auto it = keys_.find(SortKey(path));
  return it == keys_.end() ? nullptr : &it->second;
}

const TRegistryFile::Value* TRegistryFile::FindValue(const Key& key, const QString& name) {
  for (const Value& value : key.values)
    if (value.name.compare(name, Qt::CaseInsensitive) == 0) return &value;
  return nullptr;
}

bool TRegistryFile::KeyExists(const QString& key) const { return Find(key) != nullptr; }

void TRegistryFile::CreateKey(const QString& key) { Ensure(key); }

void TRegistryFile::DeleteKey(const QString& key) {
  if (!IsKeyPath(key)) return;
  const QString sortKey = SortKey(key);
  const QString childPrefix = sortKey + kSortSeparator;
  auto it = keys_.lower_bound(sortKey);
  while (it != keys_.end() && (it->first == sortKey || it->first.startsWith(childPrefix))) it = keys_.erase(it);
}

QStringList TRegistryFile::SubKeys(const QString& key) const {
  QStringList names;
  if (!IsKeyPath(key)) return names;
  const QString childPrefix = SortKey(key) + kSortSeparator;
  for (auto it = keys_.lower_bound(childPrefix); it != keys_.end() && it->first.startsWith(childPrefix); ++it) {
    if (it->first.indexOf(kSortSeparator, childPrefix.size()) >= 0) continue;
    names += it->second.path.section(QLatin1Char('\\'), -1);
  }
  return names;
}

QStringList TRegistryFile::Keys() const {
  QStringList paths;
  for (const auto& [sortKey, key] : keys_) paths += key.path;
  return paths;
}

void TRegistryFile::WriteString(const QString& key, const QString& name, const QString& value) {
  if (HasUnwritableCharacter(name) || HasUnwritableCharacter(value))
    throw ERegistryError(QStringLiteral("Значение реестра %1 содержит перевод строки, символ NUL или половину суррогатной пары, а такое файл реестра сохранить не может")
                             .arg(QuotedInput(key + QLatin1Char('\\') + (name.isEmpty() ? QStringLiteral("@") : name))));
  Key& target = Ensure(key);
  for (Value& existing : target.values) {
    if (existing.name.compare(name, Qt::CaseInsensitive) == 0) {
      existing = {existing.name, value, true};
      return;
    }
  }
  target.values.push_back({name, value, true});
}

std::optional<QString> TRegistryFile::ReadString(const QString& key, const QString& name) const {
  const Key* found = Find(key);
  const Value* value = found ? FindValue(*found, name) : nullptr;
  if (value == nullptr || !value->isString) return std::nullopt;
  return value->data;
}

bool TRegistryFile::ValueExists(const QString& key, const QString& name) const {
  const Key* found = Find(key);
  return found != nullptr && FindValue(*found, name) != nullptr;
}

QStringList TRegistryFile::ValueNames(const QString& key) const {
  QStringList names;
  if (const Key* found = Find(key))
    for (const Value& value : found->values) names += value.name;
  return names;
}
