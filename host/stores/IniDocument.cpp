#include "host/stores/IniDocument.h"

#include <QHash>
#include <QStringView>
#include <algorithm>
#include <limits>

#include "host/stores/StoreError.h"
#include "host/stores/StoreMessages.h"
#include "platform/sysutils/CaseFold.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"
#include "platform/sysutils/Utf8.h"

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString Folded(const QString& name) { return CaseFolded(name); }

// Gives -1 for anything but a hexadecimal digit, which Unquote turns into an error.
int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Tab, CR and LF count as well, so a text holding one is written quoted and cannot break its line
// in two.
bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

// A surrogate half without its partner cannot be written as UTF-8.
bool IsLoneSurrogate(QStringView text, qsizetype i) {
  const QChar c = text[i];
  if (c.isHighSurrogate()) return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
  if (c.isLowSurrogate()) return i == 0 || !text[i - 1].isHighSurrogate();
  return false;
}

// True when the bare text would not read back as itself: blanks at the ends would be trimmed and a
// leading quote taken for the quoted form. An empty value may stay bare, since "Key=" reads as
// empty, but an empty key needs its quotes, because Entry refuses a line with nothing before the
// "=".
bool NeedsQuotes(const QString& text, bool isKey) {
  if (text.isEmpty()) return isKey;
  if (IsBlank(text.front()) || IsBlank(text.back()) || text.front() == u'"') return true;
  // Bare, such a key would turn its line into a comment or a header, or move the split between key
  // and value. A value has no such limits: a=b is written bare as a value and quoted as a key.
  if (isKey && (text.front() == u';' || text.front() == u'#' || text.front() == u'[' || text.contains(u'=')))
    return true;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (IsControl(text[i].unicode()) || IsLoneSurrogate(text, i)) return true;
  return false;
}

QString Quoted(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += u'"';
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    switch (c) {
      case u'\\':
        out += QStringLiteral("\\\\");
        break;
      case u'"':
        out += QStringLiteral("\\\"");
        break;
      case u'\n':
        out += QStringLiteral("\\n");
        break;
      case u'\r':
        out += QStringLiteral("\\r");
        break;
      case u'\t':
        out += QStringLiteral("\\t");
        break;
      default:
        if (IsControl(c) || IsLoneSurrogate(text, i))
          out += QStringLiteral("\\u") + QString::number(c, 16).toUpper().rightJustified(4, u'0');
        else
          out += QChar(c);
    }
  }
  out += u'"';
  return out;
}

QString Encoded(const QString& text, bool isKey) { return NeedsQuotes(text, isKey) ? Quoted(text) : text; }

QString EntryLine(const QString& key, const QString& value) {
  return Encoded(key, true) + u'=' + Encoded(value, false);
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same bytes, even when empty, so callers can work out its place by
// subtracting data pointers. A CR is not a blank here and stays.
QByteArrayView TrimmedBytes(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlankByte(text[begin])) ++begin;
  while (end > begin && IsBlankByte(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

// The text is valid UTF-8 (checked before parsing); a U+FEFF inside it is a character like any
// other, which Qt's plain decoding would drop at the start of a piece.
QString Utf8(QByteArrayView bytes) { return DecodeUtf8Exactly(bytes).value_or(QString()); }

// Must stay the same hash that FindKey and FindSection take of a folded name, or lookups would
// miss. Different names may share a hash, so a match is confirmed by comparing the names.
std::size_t FoldedHash(const QString& name) { return qHash(Folded(name)); }

// The character that starts at text[pos], for a message; the text is valid UTF-8.
QString CharacterAt(QByteArrayView text, qsizetype pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  // The lead byte tells how many bytes the character has: 0xD0 is below 0xE0 and gives 2, so a
  // message shows a whole Cyrillic letter.
  const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return Utf8(text.sliced(pos, std::min(length, text.size() - pos)));
}

// The syntax of a line's key and value over UTF-8 bytes: every character the syntax knows is ASCII,
// so the bytes of other characters pass through untouched.
class TLineParser {
public:
  TLineParser(const QString& source, int line) : source_(source), line_(line) {}

  // Never returns, so the code after a failed check may rely on what was checked.
  [[noreturn]] void Fail(const QString& what) const {
    throw EStoreError(FileLineFault(source_, line_, what, FixTheLineAdvice()));
  }

  // Reads a quoted string that starts at text[pos]; pos ends after the closing quote. With `out`
  // null only the syntax is checked.
  void Unquote(QByteArrayView text, qsizetype& pos, QString* out) const {
    ++pos;
    qsizetype run = pos;  // start of the bytes not yet copied to out
    // Copies the bytes between escapes in one piece. A piece ends at a quote or a backslash, so no
    // multi-byte character is cut.
    const auto flush = [&](qsizetype end) {
      if (out && end > run) out->append(Utf8(text.sliced(run, end - run)));
    };
    while (pos < text.size()) {
      const char c = text[pos];
      if (c == '"') {
        flush(pos);
        ++pos;
        return;
      }
      if (c != '\\') {
        ++pos;
        continue;
      }
      // What stands before the escape goes out first to keep the order; run is set past the escape
      // at the end of the loop. For a\tb the pieces are a, the tab and b.
      flush(pos);
      ++pos;
      // A backslash at the very end leaves the loop and is reported as a missing closing quote.
      if (pos >= text.size()) break;
      const char e = text[pos];
      QChar decoded;
      switch (e) {
        case '\\':
          decoded = u'\\';
          break;
        case '"':
          decoded = u'"';
          break;
        case 'n':
          decoded = u'\n';
          break;
        case 'r':
          decoded = u'\r';
          break;
        case 't':
          decoded = u'\t';
          break;
        case 'u': {
          char16_t code = 0;
          for (int i = 0; i < 4; ++i) {
            const int digit = pos + 1 < text.size()
                                  ? HexDigit(QChar(static_cast<char16_t>(static_cast<unsigned char>(text[pos + 1]))))
                                  : -1;
            if (digit < 0) Fail(QStringLiteral("за \\u должны следовать четыре шестнадцатеричные цифры"));
            code = static_cast<char16_t>(code * 16 + digit);
            ++pos;
          }
          decoded = QChar(code);
          break;
        }
        default:
          Fail(
              QStringLiteral("в строке в кавычках неизвестное сочетание \\%1 (допустимы \\\\ \\\" \\n \\r \\t \\uXXXX)")
                  .arg(CharacterAt(text, pos)));
      }
      if (out) out->append(decoded);
      ++pos;
      run = pos;
    }
    Fail(QStringLiteral("у строки в кавычках нет закрывающей кавычки"));
  }

  // A key or a value as written (trimmed): quoted, or everything as it is.
  QString Text(QByteArrayView text) const {
    // Only a quote in first place starts the quoted form; in a"b it is an ordinary character.
    // Whatever follows a closing quote is ignored here, because Entry has already refused it.
    if (text.isEmpty() || text.front() != '"') return Utf8(text);
    qsizetype pos = 0;
    QString out;
    Unquote(text, pos, &out);
    return out;
  }

  // Checks a value's syntax without decoding it.
  void CheckValue(QByteArrayView text) const {
    if (text.isEmpty() || text.front() != '"') return;
    qsizetype pos = 0;
    Unquote(text, pos, nullptr);
    // This refuses a comment after a quoted value, as in "a" ; note, whereas the bare a ; note is
    // a value in its entirety.
    if (!TrimmedBytes(text.sliced(pos)).isEmpty())
      Fail(QStringLiteral("после закрывающей кавычки допустимы только пробелы"));
  }

  struct TSpans {
    qsizetype keyStart, keyLength, valueStart, valueLength;
  };
  // The key's and the value's places in `line` (an entry's content, trimmed).
  TSpans Entry(QByteArrayView line) const {
    // The line must not be empty, as its first byte is read unchecked. The places returned count
    // from the start of `line`.
    qsizetype separator = -1;
    qsizetype keyLength = 0;
    // A quoted key may contain "=", so the separator is looked for only after its closing quote.
    if (line.front() == '"') {
      qsizetype pos = 0;
      Unquote(line, pos, nullptr);
      keyLength = pos;
      while (pos < line.size() && IsBlankByte(line[pos])) ++pos;
      if (pos >= line.size() || line[pos] != '=')
        Fail(QStringLiteral("за ключом в кавычках должен следовать знак «=»"));
      separator = pos;
    } else {
      // The first "=" separates, so Key=a=b has the value a=b.
      separator = line.indexOf('=');
      if (separator < 0) Fail(QStringLiteral("нужна строка вида Ключ=Значение, заголовок [Раздел] или комментарий"));
      const QByteArrayView raw = TrimmedBytes(line.first(separator));
      if (raw.isEmpty()) Fail(QStringLiteral("перед знаком «=» нет ключа"));
      keyLength = raw.size();
    }
    const QByteArrayView afterSeparator = line.sliced(separator + 1);
    const QByteArrayView value = TrimmedBytes(afterSeparator);
    CheckValue(value);
    // The pointer difference is the number of blanks skipped after the separator. In "Key = 5" the
    // separator is at 4 and one blank follows, so the value starts at 4 + 1 + 1 = 6.
    const qsizetype valueStart = separator + 1 + (value.data() - afterSeparator.data());
    return {0, keyLength, valueStart, value.size()};
  }

private:
  // Held by reference: a parser must not outlive the string, so a temporary QString() will do only
  // within a single expression.
  const QString& source_;
  int line_;
};

template <class Index>
void SortIndex(Index& index) {
  std::sort(index.begin(), index.end());
}

}  // namespace

QByteArrayView TIniDocument::TextOf(const TLine& line) const {
  // Source 0 is the parsed text and n is the n-th piece of written_, so a piece must keep its
  // place for as long as a line refers to it.
  const QByteArray& text = line.source == 0 ? text_ : written_[static_cast<std::size_t>(line.source - 1)];
  return QByteArrayView(text).sliced(line.start, line.length);
}

// start counts from the beginning of the line, not of the text that holds it.
QByteArrayView TIniDocument::Span(const TLine& line, std::int32_t start, std::int32_t length) const {
  return TextOf(line).sliced(start, length);
}

// The line's syntax was checked when the line was made, so the empty source name given here does
// not end up in a message.
QString TIniDocument::KeyOf(const TLine& line) const {
  return TLineParser(QString(), line.number).Text(Span(line, line.keyStart, line.keyLength));
}

QString TIniDocument::ValueOf(const TLine& line) const {
  return TLineParser(QString(), line.number).Text(Span(line, line.valueStart, line.valueLength));
}

TIniDocument::TLine TIniDocument::WriteRaw(const QString& raw) {
  written_.push_back(raw.toUtf8());
  TLine line;
  // Taken after the push, so the first piece gets 1 and 0 keeps meaning the parsed text.
  line.source = static_cast<std::int32_t>(written_.size());
  line.length = static_cast<std::int32_t>(written_.back().size());
  return line;
}

TIniDocument::TLine TIniDocument::WriteEntry(const QString& key, const QString& value, int number) {
  TLine line = WriteRaw(EntryLine(key, value));
  // The new line is read back by the parser to find its spans, so quoting and blanks are measured
  // by the same rules as for lines from the file.
  const auto spans = TLineParser(QString(), number).Entry(TextOf(line));
  line.keyStart = static_cast<std::int32_t>(spans.keyStart);
  line.keyLength = static_cast<std::int32_t>(spans.keyLength);
  line.valueStart = static_cast<std::int32_t>(spans.valueStart);
  line.valueLength = static_cast<std::int32_t>(spans.valueLength);
  line.number = number;
  line.isEntry = true;
  return line;
}

void TIniDocument::Reindex(TSection& section) const {
  section.keys.clear();
  for (std::size_t i = 0; i < section.lines.size(); ++i)
    if (section.lines[i].isEntry)
      section.keys.emplace_back(FoldedHash(KeyOf(section.lines[i])), static_cast<std::uint32_t>(i));
  // Pairs with equal hashes end up ordered by line position, which CheckRepeatedKeys relies on.
  SortIndex(section.keys);
}

std::ptrdiff_t TIniDocument::FindKey(const TSection& section, const QString& key) const {
  const QString folded = Folded(key);
  const std::size_t hash = qHash(folded);
  // Position 0 is the lowest possible, so the search lands on the first pair with this hash, and
  // the loop then goes through all that share it. The result is an index into section.lines, or
  // -1.
  auto it = std::lower_bound(section.keys.begin(), section.keys.end(), std::pair<std::size_t, std::uint32_t>(hash, 0));
  for (; it != section.keys.end() && it->first == hash; ++it)
    if (Folded(KeyOf(section.lines[it->second])) == folded) return it->second;
  return -1;
}

// The first section has no name and is not in sectionIndex_. It takes the lines before the first
// header, so ParseLines has a current section from the start, and a size of 1 means that no header
// has been met yet.
TIniDocument::TIniDocument() { sections_.emplace_back(); }

void TIniDocument::AddSection(TSection section) {
  // The size before the push is the index the new section is about to get.
  sectionIndex_.emplace_back(FoldedHash(section.name), static_cast<std::uint32_t>(sections_.size()));
  std::sort(sectionIndex_.begin(), sectionIndex_.end());
  sections_.push_back(std::move(section));
}

void TIniDocument::ParseLines(const QString& source) {
  TIniDocument& document = *this;
  const QByteArrayView text(text_);
  // A byte order mark is skipped and belongs to no line, so ToUtf8 does not write it back.
  qsizetype begin = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  int number = 0;
  while (begin < text.size()) {
    qsizetype end = text.indexOf('\n', begin);
    // The last line may lack its line feed. A text that does end in one yields no extra empty
    // line, because begin has then reached the size.
    if (end < 0) end = text.size();
    QByteArrayView line = text.sliced(begin, end - begin);
    const qsizetype lineStart = begin;
    begin = end + 1;
    ++number;
    if (line.endsWith('\r')) line.chop(1);
    const TLineParser parser(source, number);
    // Set before anything in this line can fail, so that Parse knows which lines come before the
    // fault.
    failedAt_ = number;
    const QByteArrayView content = TrimmedBytes(line);
    TSection* current = &document.sections_.back();
    TLine entry;
    entry.start = static_cast<std::int32_t>(lineStart);
    entry.number = number;
    if (content.isEmpty() || content.front() == ';' || content.front() == '#') {
      // A CR left over from CR CR LF would be taken for the line end by the next reading.
      while (line.endsWith('\r')) line.chop(1);
      entry.length = static_cast<std::int32_t>(line.size());
      current->lines.push_back(entry);
      continue;
    }
    if (content.front() == '[') {
      // A lone "[" fails here too, so the name's length below cannot be negative.
      if (content.back() != ']') parser.Fail(QStringLiteral("заголовок раздела должен заканчиваться знаком «]»"));
      const QString name = Utf8(TrimmedBytes(content.sliced(1, content.size() - 2)));
      if (name.isEmpty()) parser.Fail(QStringLiteral("у раздела нет имени"));
      // One section per name, ignoring case, keeps FindSection unambiguous.
      if (const TSection* previous = document.FindSection(name))
        parser.Fail(QStringLiteral("раздел %1 уже был в строке %2")
                        .arg(QuotedInput(u'[' + name + u']'))
                        .arg(previous->header.number));
      entry.length = static_cast<std::int32_t>(line.size());
      document.AddSection(TSection{name, entry, true, {}, {}});
      continue;
    }
    if (document.sections_.size() == 1)
      parser.Fail(QStringLiteral("ключ стоит раньше первого заголовка раздела [Раздел]"));
    const auto spans = parser.Entry(content);
    const qsizetype contentStart = content.data() - text.data();
    if (line.endsWith('\r')) {
      // A value that ends in a CR (a line ended by CR CR LF) keeps it: written as it was read, the
      // line would lose that CR to the next reading, so it is written in the quoted form instead.
      const TLineParser values(source, number);
      const QString key = values.Text(content.sliced(spans.keyStart, spans.keyLength));
      const QString value = values.Text(content.sliced(spans.valueStart, spans.valueLength));
      entry = document.WriteEntry(key, value, number);
    } else {
      entry.length = static_cast<std::int32_t>(line.size());
      // Entry counted from the trimmed content, while a line's spans count from its own start. For
      // "  A=1" starting at byte 20 the content starts at 22, so the key is at 22 - 20 + 0 = 2 and
      // the value at 22 - 20 + 2 = 4.
      entry.keyStart = static_cast<std::int32_t>(contentStart - lineStart + spans.keyStart);
      entry.keyLength = static_cast<std::int32_t>(spans.keyLength);
      entry.valueStart = static_cast<std::int32_t>(contentStart - lineStart + spans.valueStart);
      entry.valueLength = static_cast<std::int32_t>(spans.valueLength);
      entry.isEntry = true;
    }
    current->lines.push_back(entry);
  }
}

// Keys are checked for repeats once all lines are read, section by section: sorted by the hash, a
// repeat is next to what it repeats. Returns the first repeat in the file before line `before`, as
// a reading line by line would have met it first.
void TIniDocument::CheckRepeatedKeys(const QString& source, int before) {
  TIniDocument& document = *this;
  std::optional<std::pair<std::pair<int, int>, const TSection*>> first;
  for (TSection& section : document.sections_) {
    document.Reindex(section);
    // Within a run of one hash the lines are in file order: the first that repeats an earlier one
    // is the run's first repeat, and the search of the run ends there.
    for (std::size_t i = 0; i < section.keys.size();) {
      std::size_t j = i;
      while (j < section.keys.size() && section.keys[j].first == section.keys[i].first) ++j;
      bool found = false;
      for (std::size_t later = i + 1; later < j && !found; ++later) {
        const TLine& line = section.lines[section.keys[later].second];
        // Line numbers rise within a run, so the rest of it cannot lie before the limit either.
        if (line.number >= before) break;
        const QString key = Folded(document.KeyOf(line));
        for (std::size_t earlier = i; earlier < later && !found; ++earlier) {
          const TLine& previous = section.lines[section.keys[earlier].second];
          // Different keys that merely share a hash are no repeat.
          if (Folded(document.KeyOf(previous)) != key) continue;
          found = true;
          const std::pair<int, int> repeat(line.number, previous.number);
          if (!first || repeat < first->first) first.emplace(repeat, &section);
        }
      }
      i = j;
    }
  }
  if (!first) return;
  const auto [repeat, section] = *first;
  QString key;
  // Decoded again because the comparison used the folded form, while the message shows the key as
  // that line spells it.
  for (const TLine& line : section->lines)
    if (line.number == repeat.first) key = document.KeyOf(line);
  TLineParser(source, repeat.first)
      .Fail(QStringLiteral("ключ %1 уже был в строке %2 раздела %3")
                .arg(QuotedInput(key))
                .arg(repeat.second)
                .arg(QuotedInput(u'[' + section->name + u']')));
}

// The bytes must be valid UTF-8 already: Utf8 turns a piece it cannot decode into an empty string
// instead of failing.
TIniDocument TIniDocument::Parse(QByteArray utf8, const QString& source) {
  TIniDocument document;
  document.text_ = std::move(utf8);
  try {
    document.ParseLines(source);
  } catch (const EStoreError&) {
    // A repeated key before the line that broke the syntax is what a reading line by line meets first.
    document.CheckRepeatedKeys(source, document.failedAt_);
    throw;
  }
  // This also builds each section's key index through Reindex; without it Find and Set would not
  // see the parsed keys.
  document.CheckRepeatedKeys(source, std::numeric_limits<int>::max());
  return document;
}

QByteArray TIniDocument::ToUtf8() const {
  // Added up first so that the text is allocated once; each + 1 is the line feed.
  qsizetype size = 0;
  for (const TSection& section : sections_) {
    if (section.hasHeader) size += section.header.length + 1;
    for (const TLine& line : section.lines) size += line.length + 1;
  }
  QByteArray text;
  text.reserve(size);
  for (const TSection& section : sections_) {
    if (section.hasHeader) text.append(TextOf(section.header)).append('\n');
    // Every line gets a plain line feed, the last one included: "[A]", CR LF, "X=1" comes out as
    // two lines that both end in LF.
    for (const TLine& line : section.lines) text.append(TextOf(line)).append('\n');
  }
  return text;
}

TIniDocument::TSection* TIniDocument::FindSection(const QString& name) {
  const QString folded = Folded(name);
  const std::size_t hash = qHash(folded);
  auto it =
      std::lower_bound(sectionIndex_.begin(), sectionIndex_.end(), std::pair<std::size_t, std::uint32_t>(hash, 0));
  for (; it != sectionIndex_.end() && it->first == hash; ++it)
    if (Folded(sections_[it->second].name) == folded) return &sections_[it->second];
  return nullptr;
}

const TIniDocument::TSection* TIniDocument::FindSection(const QString& name) const {
  return const_cast<TIniDocument*>(this)->FindSection(name);
}

TIniDocument::TSection& TIniDocument::SectionFor(const QString& name) {
  if (TSection* section = FindSection(name)) return *section;
  // A blank line before a new section, as a person would leave one.
  TSection& last = sections_.back();
  // A document without any line or header gets no blank line at its top.
  const bool empty = sections_.size() == 1 && last.lines.empty();
  if (!empty && !(!last.lines.empty() && TrimmedBytes(TextOf(last.lines.back())).isEmpty()))
    last.lines.push_back(WriteRaw(QString()));
  AddSection(TSection{name, WriteRaw(u'[' + name + u']'), true, {}, {}});
  return sections_.back();
}

bool TIniDocument::HasSection(const QString& section) const { return FindSection(section) != nullptr; }

std::optional<TIniDocument::TValue> TIniDocument::Find(const QString& section, const QString& key) const {
  const TSection* found = FindSection(section);
  if (!found) return std::nullopt;
  const std::ptrdiff_t line = FindKey(*found, key);
  if (line < 0) return std::nullopt;
  const TLine& entry = found->lines[static_cast<std::size_t>(line)];
  // The number is 0 for an entry written by Set or ReplaceSection, as it has no line in the file
  // that was read.
  return TValue{ValueOf(entry), entry.number};
}

std::vector<std::pair<QString, int>> TIniDocument::Sections() const {
  std::vector<std::pair<QString, int>> sections;
  for (const TSection& section : sections_)
    if (section.hasHeader) sections.emplace_back(section.name, section.header.number);
  return sections;
}

// In the order of the lines. A section that is absent and one without entries both give an empty
// list; HasSection tells them apart.
std::vector<std::pair<QString, TIniDocument::TValue>> TIniDocument::Entries(const QString& section) const {
  std::vector<std::pair<QString, TValue>> entries;
  if (const TSection* found = FindSection(section))
    for (const TLine& line : found->lines)
      if (line.isEntry) entries.emplace_back(KeyOf(line), TValue{ValueOf(line), line.number});
  return entries;
}

void TIniDocument::Set(const QString& section, const QString& key, const QString& value) {
  TSection& target = SectionFor(section);
  const std::ptrdiff_t found = FindKey(target, key);
  if (found >= 0) {
    TLine& line = target.lines[static_cast<std::size_t>(found)];
    // An equal value leaves the line alone, with the blanks and quoting it was written with.
    if (ValueOf(line) == value) return;
    // The line keeps its position and its key is the same once folded, so the index stays right
    // without Reindex. The key's spelling becomes the caller's.
    line = WriteEntry(key, value, 0);
    return;
  }
  // After the section's last entry, so that blank lines and comments that lead into the next
  // section stay where they are.
  std::size_t at = 0;
  for (std::size_t i = 0; i < target.lines.size(); ++i)
    if (target.lines[i].isEntry) at = i + 1;
  target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(at), WriteEntry(key, value, 0));
  // The insertion shifted the positions of the lines after it.
  Reindex(target);
}

// Comments and blank lines between the old entries go; those after the last one stay. The given
// keys must differ when case is ignored, since Parse refuses a section that repeats a key.
void TIniDocument::ReplaceSection(const QString& section, const std::vector<std::pair<QString, QString>>& entries) {
  TSection& target = SectionFor(section);
  std::size_t lastEntry = 0;
  for (std::size_t i = 0; i < target.lines.size(); ++i)
    if (target.lines[i].isEntry) lastEntry = i + 1;
  // Collected apart from target.lines, because FindKey needs the old lines and their index until
  // the last entry is done.
  std::vector<TLine> lines;
  lines.reserve(entries.size() + target.lines.size() - lastEntry);
  for (const auto& [key, value] : entries) {
    // An entry that stays, its key spelt alike and its value the same, keeps the line it had.
    if (const std::ptrdiff_t found = FindKey(target, key); found >= 0) {
      const TLine& before = target.lines[static_cast<std::size_t>(found)];
      if (KeyOf(before) == key && ValueOf(before) == value) {
        lines.push_back(before);
        continue;
      }
    }
    lines.push_back(WriteEntry(key, value, 0));
  }
  for (std::size_t i = lastEntry; i < target.lines.size(); ++i) lines.push_back(target.lines[i]);
  target.lines = std::move(lines);
  Reindex(target);
}
