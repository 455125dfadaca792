#include "host/stores/IniDocument.h"

#include <QStringView>

#include "host/stores/StoreError.h"
#include "host/stores/StoreMessages.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView Trimmed(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

QString Folded(const QString& name) { return name.toCaseFolded(); }

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

// A surrogate half without its partner cannot be written as UTF-8.
bool IsLoneSurrogate(QStringView text, qsizetype i) {
  const QChar c = text[i];
  if (c.isHighSurrogate()) return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
  if (c.isLowSurrogate()) return i == 0 || !text[i - 1].isHighSurrogate();
  return false;
}

bool NeedsQuotes(const QString& text, bool isKey) {
  if (text.isEmpty()) return isKey;
  if (IsBlank(text.front()) || IsBlank(text.back()) || text.front() == u'"') return true;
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
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'"': out += QStringLiteral("\\\""); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      case u'\t': out += QStringLiteral("\\t"); break;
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

class TLineParser {
public:
  TLineParser(const QString& source, int line) : source_(source), line_(line) {}

  [[noreturn]] void Fail(const QString& what) const {
    throw EStoreError(FileLineFault(source_, line_, what, FixTheLineAdvice()));
  }

  // Reads a quoted string that starts at text[pos]; pos ends after the closing quote.
  QString Unquote(QStringView text, qsizetype& pos) const {
    QString out;
    ++pos;
    while (pos < text.size()) {
      const QChar c = text[pos++];
      if (c == u'"') return out;
      if (c != u'\\') {
        out += c;
        continue;
      }
      if (pos >= text.size()) break;
      const QChar e = text[pos++];
      switch (e.unicode()) {
        case u'\\': out += u'\\'; break;
        case u'"': out += u'"'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'u': {
          char16_t code = 0;
          for (int i = 0; i < 4; ++i, ++pos) {
            const int digit = pos < text.size() ? HexDigit(text[pos]) : -1;
            if (digit < 0) Fail(QStringLiteral("за \\u должны следовать четыре шестнадцатеричные цифры"));
            code = static_cast<char16_t>(code * 16 + digit);
          }
          out += QChar(code);
          break;
        }
        default: Fail(QStringLiteral("в строке в кавычках неизвестное сочетание \\%1 (допустимы \\\\ \\\" \\n \\r \\t \\uXXXX)").arg(e));
      }
    }
    Fail(QStringLiteral("у строки в кавычках нет закрывающей кавычки"));
  }

  // A key or a value: quoted, or everything as written.
  QString Text(QStringView text) const {
    if (text.isEmpty() || text.front() != u'"') return text.toString();
    qsizetype pos = 0;
    QString out = Unquote(text, pos);
    if (!Trimmed(text.sliced(pos)).isEmpty()) Fail(QStringLiteral("после закрывающей кавычки допустимы только пробелы"));
    return out;
  }

  std::pair<QString, QString> Entry(QStringView line) const {
    qsizetype separator = -1;
    QString key;
    if (line.front() == u'"') {
      qsizetype pos = 0;
      key = Unquote(line, pos);
      while (pos < line.size() && IsBlank(line[pos])) ++pos;
      if (pos >= line.size() || line[pos] != u'=') Fail(QStringLiteral("за ключом в кавычках должен следовать знак «=»"));
      separator = pos;
    } else {
      separator = line.indexOf(u'=');
      if (separator < 0) Fail(QStringLiteral("нужна строка вида Ключ=Значение, заголовок [Раздел] или комментарий"));
      const QStringView raw = Trimmed(line.first(separator));
      if (raw.isEmpty()) Fail(QStringLiteral("перед знаком «=» нет ключа"));
      key = raw.toString();
    }
    return {key, Text(Trimmed(line.sliced(separator + 1)))};
  }

private:
  const QString& source_;
  int line_;
};

}  // namespace

void TIniDocument::TSection::Reindex() {
  keys.clear();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].isEntry) keys.insert(Folded(lines[i].key), i);
}

TIniDocument::TIniDocument() { sections_.emplace_back(); }

TIniDocument TIniDocument::Parse(const QString& text, const QString& source) {
  TIniDocument document;
  QList<QStringView> lines = QStringView(text).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  int number = 0;
  for (QStringView line : lines) {
    ++number;
    if (line.endsWith(u'\r')) line.chop(1);
    const TLineParser parser(source, number);
    const QStringView content = Trimmed(line);
    TSection* current = &document.sections_.back();
    if (content.isEmpty() || content.front() == u';' || content.front() == u'#') {
      // A CR left over from CR CR LF would be taken for the line end by the next reading.
      while (line.endsWith(u'\r')) line.chop(1);
      current->lines.push_back(TLine{.raw = line.toString()});
      continue;
    }
    if (content.front() == u'[') {
      if (content.back() != u']') parser.Fail(QStringLiteral("заголовок раздела должен заканчиваться знаком «]»"));
      const QString name = Trimmed(content.sliced(1, content.size() - 2)).toString();
      if (name.isEmpty()) parser.Fail(QStringLiteral("у раздела нет имени"));
      if (const TSection* previous = document.FindSection(name))
        parser.Fail(QStringLiteral("раздел %1 уже был в строке %2").arg(QuotedInput(u'[' + name + u']')).arg(previous->line));
      document.index_.insert(Folded(name), document.sections_.size());
      document.sections_.push_back(TSection{name, line.toString(), number, {}, {}});
      continue;
    }
    if (document.sections_.size() == 1) parser.Fail(QStringLiteral("ключ стоит раньше первого заголовка раздела [Раздел]"));
    auto [key, value] = parser.Entry(content);
    const QString folded = Folded(key);
    if (const auto found = current->keys.constFind(folded); found != current->keys.cend()) {
      parser.Fail(QStringLiteral("ключ %1 уже был в строке %2 раздела %3")
                      .arg(QuotedInput(key))
                      .arg(current->lines[found.value()].value.line)
                      .arg(QuotedInput(u'[' + current->name + u']')));
    }
    current->keys.insert(folded, current->lines.size());
    // A value that ends in a CR (a line ended by CR CR LF) keeps it: written as it was read, the
    // line would lose that CR to the next reading, so it is written in the quoted form instead.
    QString raw = line.endsWith(u'\r') ? EntryLine(key, value) : line.toString();
    current->lines.push_back(TLine{std::move(raw), true, std::move(key), TValue{std::move(value), number}});
  }
  return document;
}

QString TIniDocument::ToText() const {
  QString text;
  for (const TSection& section : sections_) {
    if (!section.header.isEmpty()) text += section.header + u'\n';
    for (const TLine& line : section.lines) text += line.raw + u'\n';
  }
  return text;
}

TIniDocument::TSection* TIniDocument::FindSection(const QString& name) {
  const auto found = index_.constFind(Folded(name));
  return found == index_.cend() ? nullptr : &sections_[found.value()];
}

const TIniDocument::TSection* TIniDocument::FindSection(const QString& name) const {
  return const_cast<TIniDocument*>(this)->FindSection(name);
}

TIniDocument::TSection& TIniDocument::SectionFor(const QString& name) {
  if (TSection* section = FindSection(name)) return *section;
  // A blank line before a new section, as a person would leave one.
  TSection& last = sections_.back();
  const bool empty = sections_.size() == 1 && last.lines.empty();
  if (!empty && !(!last.lines.empty() && Trimmed(last.lines.back().raw).isEmpty()))
    last.lines.push_back(TLine{.raw = QString()});
  index_.insert(Folded(name), sections_.size());
  sections_.push_back(TSection{name, u'[' + name + u']', 0, {}, {}});
  return sections_.back();
}

bool TIniDocument::HasSection(const QString& section) const { return FindSection(section) != nullptr; }

std::optional<TIniDocument::TValue> TIniDocument::Find(const QString& section, const QString& key) const {
  const TSection* found = FindSection(section);
  if (!found) return std::nullopt;
  const auto line = found->keys.constFind(Folded(key));
  if (line == found->keys.cend()) return std::nullopt;
  return found->lines[line.value()].value;
}

std::vector<std::pair<QString, TIniDocument::TValue>> TIniDocument::Entries(const QString& section) const {
  std::vector<std::pair<QString, TValue>> entries;
  if (const TSection* found = FindSection(section))
    for (const TLine& line : found->lines)
      if (line.isEntry) entries.emplace_back(line.key, line.value);
  return entries;
}

void TIniDocument::Set(const QString& section, const QString& key, const QString& value) {
  TSection& target = SectionFor(section);
  const auto found = target.keys.constFind(Folded(key));
  if (found != target.keys.cend()) {
    TLine& line = target.lines[found.value()];
    if (line.value.text == value) return;
    line = TLine{EntryLine(key, value), true, key, TValue{value, 0}};
    return;
  }
  // After the section's last entry, so that blank lines and comments that lead into the next
  // section stay where they are.
  std::size_t at = 0;
  for (std::size_t i = 0; i < target.lines.size(); ++i)
    if (target.lines[i].isEntry) at = i + 1;
  target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(at),
                      TLine{EntryLine(key, value), true, key, TValue{value, 0}});
  target.Reindex();
}

void TIniDocument::ReplaceSection(const QString& section,
                                  const std::vector<std::pair<QString, QString>>& entries) {
  TSection& target = SectionFor(section);
  std::size_t lastEntry = 0;
  for (std::size_t i = 0; i < target.lines.size(); ++i)
    if (target.lines[i].isEntry) lastEntry = i + 1;
  std::vector<TLine> lines;
  lines.reserve(entries.size() + target.lines.size() - lastEntry);
  for (const auto& [key, value] : entries) {
    // An entry that stays, its key spelt alike and its value the same, keeps the line it had.
    const auto found = target.keys.constFind(Folded(key));
    if (found != target.keys.cend()) {
      const TLine& before = target.lines[found.value()];
      if (before.key == key && before.value.text == value) {
        lines.push_back(before);
        continue;
      }
    }
    lines.push_back(TLine{EntryLine(key, value), true, key, TValue{value, 0}});
  }
  for (std::size_t i = lastEntry; i < target.lines.size(); ++i) lines.push_back(std::move(target.lines[i]));
  target.lines = std::move(lines);
  target.Reindex();
}
