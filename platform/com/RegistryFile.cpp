#include "platform/com/RegistryFile.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <deque>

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

// The name with its letters case-folded, code point by code point, into out. Keys are nearly always
// ASCII: those are folded straight into the buffer, the rest through Qt's tables.
void FoldInto(QStringView name, QString& out) {
  out.resize(name.size());
  char16_t* folded = reinterpret_cast<char16_t*>(out.data());
  qsizetype i = 0;
  for (; i < name.size() && name[i].unicode() < 0x80; ++i) {
    const char16_t unit = name[i].unicode();
    folded[i] = unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
  }
  if (i == name.size()) return;
  out.resize(i);
  for (; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    if (unit < 0x80) {
      out += QChar(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
      continue;
    }
    char32_t c = unit;
    if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(name[i], name[i + 1]);
      ++i;
    }
    c = QChar::toCaseFolded(c);
    if (QChar::requiresSurrogates(c)) {
      out += QChar(QChar::highSurrogate(c));
      out += QChar(QChar::lowSurrogate(c));
    } else {
      out += QChar(c);
    }
  }
}

// A UTF-16 unit weighed so that comparing units gives the order of code points: surrogates after
// the rest of the basic plane.
char16_t InCodePointOrder(char16_t unit) {
  return unit < 0xD800 ? unit : unit >= 0xE000 ? char16_t(unit - 0x800) : char16_t(unit + 0x2000);
}

qsizetype DepthOf(QStringView path) { return path.count(QLatin1Char('\\')) + 1; }

bool IsKeyPath(QStringView path) {
  // The root's name, and no segment empty.
  if (!path.startsWith(QLatin1String("HKEY_"), Qt::CaseInsensitive) || path.endsWith(QLatin1Char('\\'))) return false;
  for (qsizetype i = 1; i < path.size(); ++i)
    if (path[i] == u'\\' && path[i - 1] == u'\\') return false;
  return !HasUnwritableCharacter(path);
}

QString TooDeep() {
  return QStringLiteral("ключ вложен глубже %1 уровней, а глубже реестр не хранит").arg(kRegistryMaxDepth);
}

void CheckKeyPath(QStringView path) {
  if (!IsKeyPath(path))
    throw ERegistryError(QStringLiteral("%1 — не путь ключа реестра").arg(QuotedInput(path.toString())));
  if (DepthOf(path) > kRegistryMaxDepth)
    throw ERegistryError(QStringLiteral("%1: %2").arg(QuotedInput(path.toString()), TooDeep()));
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
    // Every level of a key is a key of its own in the file written back, so a deeper one would
    // make that file grow with the square of its depth.
    if (DepthOf(path) > kRegistryMaxDepth) Fail(TooDeep());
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

// The folded names of the keys read from one text, in one buffer reserved for them all, so that
// a large registry does not pay a string for each key.
struct TRegistryFile::Data {
  QString text;
  std::vector<QString> kept;  // what was written or respelled in memory
  std::shared_ptr<char16_t[]> names;
  qsizetype namesUsed = 0;
  qsizetype namesSize = 0;
  std::deque<Key> keys{Key{}};  // keys[0] stands above the root keys

  QStringView Keep(QString kept_text) {
    kept.push_back(std::move(kept_text));
    return kept.back();
  }
  QStringView KeepFolded(const QString& name) {
    if (namesSize - namesUsed < name.size()) return Keep(name);
    char16_t* at = names.get() + namesUsed;
    std::copy_n(name.utf16(), name.size(), at);
    namesUsed += name.size();
    return QStringView(at, name.size());
  }
};

namespace {

// How much the key headers of a text hold: room enough for their names folded.
qsizetype HeaderLength(QStringView text) {
  qsizetype length = 0;
  for (qsizetype start = 0; start < text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    qsizetype first = start;
    while (first < end && text[first].isSpace()) ++first;
    if (first < end && text[first] == u'[') length += end - first;
    start = end + 1;
  }
  return length;
}

}  // namespace

TRegistryFile TRegistryFile::FromText(const QString& text, const QString& sourceName) {
  struct Sink {
    Data& data;
    TRegistryFile& file;
    std::vector<Value>* current = nullptr;
    QStringView Keep(QString kept) { return data.Keep(std::move(kept)); }
    void OnKey(QStringView path) { current = &file.Ensure(path, true).values; }
    // Repeated names are merged once the whole text is read.
    void OnValue(QStringView escapedName, QStringView data, bool isString) {
      const QStringView name = escapedName.contains(QLatin1Char('\\')) ? Keep(Unescaped(escapedName)) : escapedName;
      current->push_back({name, data, isString});
    }
  };
  TRegistryFile file;
  Data& data = file.Write();
  data.text = text;  // shared, not copied
  QStringView body(data.text);
  if (body.startsWith(QChar(0xFEFF))) body = body.sliced(1);
  data.namesSize = HeaderLength(body);
  data.names.reset(new char16_t[std::max<qsizetype>(data.namesSize, 1)]);
  Sink sink{data, file};
  Parser(body, sourceName).Parse(sink);
  data.namesSize = data.namesUsed;  // what is left is never written, so copies share the rest
  for (Key& key : data.keys) MergeRepeatedNames(key.values);
  return file;
}

// A name given again replaces the value where it first stood; names differ ignoring case.
void TRegistryFile::MergeRepeatedNames(std::vector<Value>& values) {
  if (values.size() < 2) return;
  std::vector<Value> merged;
  merged.reserve(values.size());
  // Few values, as a key has: compared with each other; many: by their names folded.
  constexpr std::size_t kCompared = 16;
  QHash<QString, std::size_t> at;
  QString folded;
  for (const Value& value : values) {
    std::size_t index = merged.size();
    if (values.size() <= kCompared) {
      for (std::size_t i = 0; i < merged.size(); ++i)
        if (merged[i].name.compare(value.name, Qt::CaseInsensitive) == 0) index = i;
    } else {
      FoldInto(value.name, folded);
      auto found = at.constFind(folded);
      if (found == at.cend()) found = at.insert(folded, merged.size());
      index = *found;
    }
    if (index == merged.size())
      merged.push_back(value);
    else
      merged[index] = value;
  }
  values = std::move(merged);
}

template <class Visit>
void TRegistryFile::ForEachKey(Visit visit) const {
  const Data* data = Read();
  if (data == nullptr) return;
  // Depth first without recursion: a key may be deep.
  std::vector<std::pair<SubKeyMap::const_iterator, SubKeyMap::const_iterator>> pending;
  pending.emplace_back(data->keys[0].subkeys.begin(), data->keys[0].subkeys.end());
  while (!pending.empty()) {
    if (pending.back().first == pending.back().second) {
      pending.pop_back();
      continue;
    }
    const Key& key = data->keys[(pending.back().first++)->second];
    if (!key.path.isEmpty()) visit(key);
    if (!key.subkeys.empty()) pending.emplace_back(key.subkeys.begin(), key.subkeys.end());
  }
}

QString TRegistryFile::ToText() const {
  QString text = QLatin1String(kRegistryHeader) + QLatin1String("\n\n");
  ForEachKey([&text](const Key& key) {
    text += QLatin1Char('[');
    text += key.path;
    text += QLatin1String("]\n");
    // The default value first, as the platform writes it.
    for (int pass = 0; pass < 2; ++pass) {
      for (const Value& value : key.values) {
        if (value.name.isEmpty() != (pass == 0)) continue;
        if (value.name.isEmpty())
          text += QLatin1Char('@');
        else
          text += QLatin1Char('"') + Escaped(value.name) + QLatin1Char('"');
        text += QLatin1Char('=');
        if (value.isString) {
          text += QLatin1Char('"');
          text += value.data;
          text += QLatin1Char('"');
        } else
          text += value.data;
        text += QLatin1Char('\n');
      }
    }
    text += QLatin1Char('\n');
  });
  return text;
}

bool TRegistryFile::FoldedLess::operator()(QStringView a, QStringView b) const {
  const qsizetype size = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < size; ++i)
    if (a[i] != b[i]) return InCodePointOrder(a[i].unicode()) < InCodePointOrder(b[i].unicode());
  return a.size() < b.size();
}

TRegistryFile::Data& TRegistryFile::Write() {
  if (!data_)
    data_ = std::make_shared<Data>();
  else if (data_.use_count() > 1)
    data_ = std::make_shared<Data>(*data_);
  return *data_;
}

TRegistryFile::Key& TRegistryFile::Ensure(QStringView path, bool pathKept) {
  CheckKeyPath(path);
  Data& data = Write();
  QString folded;
  folded.reserve(path.size());
  std::size_t current = 0;
  QStringView spelled = path;
  bool made = false;  // a key was made from spelled, which from then on agrees with the keys above
  for (qsizetype start = 0;;) {
    qsizetype end = spelled.indexOf(QLatin1Char('\\'), start);
    if (end < 0) end = spelled.size();
    FoldInto(spelled.sliced(start, end - start), folded);
    const auto found = data.keys[current].subkeys.find(QStringView(folded));
    if (found != data.keys[current].subkeys.end()) {
      current = found->second;
      if (end == spelled.size() && data.keys[current].path.isEmpty()) {  // a root, made a key now
        // Its subkeys spelled it already: it keeps that spelling, as a parent keeps the one it was
        // created with, so that what is saved reads back the same.
        Key& root = data.keys[current];
        if (!root.subkeys.empty()) {
          const QStringView child = data.keys[root.subkeys.begin()->second].path;
          root.path = child.first(child.indexOf(QLatin1Char('\\')));
        } else {
          if (!pathKept) spelled = data.Keep(spelled.toString());
          root.path = spelled;
        }
      }
    } else {
      // A parent keeps the spelling it was created with; the rest of the path continues from it.
      // A root that is only a parent has no spelling of its own but the one its first subkey gave it.
      QStringView parent = data.keys[current].path;
      if (parent.isEmpty() && current != 0 && !data.keys[current].subkeys.empty()) {
        const QStringView child = data.keys[data.keys[current].subkeys.begin()->second].path;
        parent = child.first(child.indexOf(QLatin1Char('\\')));
      }
      if (!made && !parent.isEmpty() && spelled.first(start - 1) != parent) {
        const qsizetype shift = parent.size() - (start - 1);
        QString respelled = parent.toString();
        respelled += spelled.sliced(start - 1);
        spelled = data.Keep(std::move(respelled));
        start += shift;
        end += shift;
      } else if (!pathKept) {
        spelled = data.Keep(spelled.toString());
      }
      pathKept = made = true;
      const QStringView name = spelled.sliced(start, end - start);
      const QStringView key = name == QStringView(folded) ? name : data.KeepFolded(folded);
      const bool onlyParent = current == 0 && end < spelled.size();
      data.keys.push_back(Key{onlyParent ? QStringView() : spelled.first(end), {}, {}});
      const std::size_t index = data.keys.size() - 1;
      data.keys[current].subkeys.emplace(key, index);
      current = index;
    }
    if (end == spelled.size()) return data.keys[current];
    start = end + 1;
  }
}

std::size_t TRegistryFile::Locate(QStringView path, std::size_t* parent) const {
  const Data* data = Read();
  // A path that is no key's (an empty name, a root other than HKEY_…) meets no key on the way:
  // every key here was checked as it was made.
  if (data == nullptr) return 0;
  QString folded;
  folded.reserve(path.size());
  std::size_t current = 0;
  for (qsizetype start = 0;;) {
    qsizetype end = path.indexOf(QLatin1Char('\\'), start);
    if (end < 0) end = path.size();
    FoldInto(path.sliced(start, end - start), folded);
    const auto found = data->keys[current].subkeys.find(QStringView(folded));
    if (found == data->keys[current].subkeys.end()) return 0;
    if (parent != nullptr) *parent = current;
    current = found->second;
    if (end == path.size()) return current;
    start = end + 1;
  }
}

const TRegistryFile::Value* TRegistryFile::FindValue(const std::vector<Value>& values, QStringView name) {
  for (const Value& value : values)
    if (value.name.compare(name, Qt::CaseInsensitive) == 0) return &value;
  return nullptr;
}

bool TRegistryFile::KeyExists(const QString& key) const {
  const std::size_t index = Locate(key);
  return index != 0 && !Read()->keys[index].path.isEmpty();
}

void TRegistryFile::CreateKey(const QString& key) { Ensure(key, false); }

void TRegistryFile::DeleteKey(const QString& key) {
  if (Locate(key) == 0) return;  // nothing to change, so nothing to copy
  Data& data = Write();
  std::size_t parent = 0;
  const std::size_t index = Locate(key, &parent);
  SubKeyMap& siblings = data.keys[parent].subkeys;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->second != index) continue;
    siblings.erase(it);
    break;
  }
  // What the key held goes with it; its slots stay, unreachable.
  std::vector<std::size_t> gone{index};
  while (!gone.empty()) {
    Key& removed = data.keys[gone.back()];
    gone.pop_back();
    for (const auto& [name, subkey] : removed.subkeys) gone.push_back(subkey);
    removed = Key{};
  }
}

QStringList TRegistryFile::SubKeys(const QString& key) const {
  QStringList names;
  const std::size_t index = Locate(key);
  if (index == 0) return names;
  for (const auto& [folded, subkey] : Read()->keys[index].subkeys) {
    const QStringView path = Read()->keys[subkey].path;
    names += path.sliced(path.lastIndexOf(QLatin1Char('\\')) + 1).toString();
  }
  return names;
}

QStringList TRegistryFile::Keys() const {
  QStringList paths;
  ForEachKey([&paths](const Key& key) { paths += key.path.toString(); });
  return paths;
}

void TRegistryFile::WriteString(const QString& key, const QString& name, const QString& value) {
  if (HasUnwritableCharacter(name) || HasUnwritableCharacter(value))
    throw ERegistryError(
        QStringLiteral("Значение реестра %1 содержит перевод строки, символ NUL или половину суррогатной пары, а такое "
                       "файл реестра сохранить не может")
            .arg(QuotedInput(key + QLatin1Char('\\') + (name.isEmpty() ? QStringLiteral("@") : name))));
  std::vector<Value>& values = Ensure(key, false).values;
  const QStringView data = data_->Keep(Escaped(value));
  for (Value& existing : values) {
    if (existing.name.compare(name, Qt::CaseInsensitive) == 0) {
      existing = {existing.name, data, true};
      return;
    }
  }
  values.push_back({name.isEmpty() ? QStringView() : data_->Keep(name), data, true});
}

std::optional<QString> TRegistryFile::ReadString(const QString& key, const QString& name) const {
  const std::size_t index = Locate(key);
  const Value* value = index != 0 ? FindValue(Read()->keys[index].values, name) : nullptr;
  if (value == nullptr || !value->isString) return std::nullopt;
  return Unescaped(value->data);
}

bool TRegistryFile::ValueExists(const QString& key, const QString& name) const {
  const std::size_t index = Locate(key);
  return index != 0 && FindValue(Read()->keys[index].values, name) != nullptr;
}

QStringList TRegistryFile::ValueNames(const QString& key) const {
  QStringList names;
  if (const std::size_t index = Locate(key))
    for (const Value& value : Read()->keys[index].values) names += value.name.toString();
  return names;
}
