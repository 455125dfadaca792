/*
 * Turns the text of a form description into a tree of TFormObject by recursive descent over a
 * single text position and line counter. ParseFormDescription makes a fresh Parser for its call;
 * ParseObject reads a header and then properties, through ParseValue, and nested objects, through
 * itself, until `end`. Syntax errors go through Fail, which throws, so a caller gets a whole tree
 * or none. Identifiers pass through one word table that outlives the parser and is shared by later
 * parses.
 */
#include "platform/vcl/FormParser.h"

#include <QHash>
#include <unordered_set>

#include "platform/sysutils/Exception.h"

namespace {

// Descriptions repeat a few hundred words (property and class names, enumeration values) some
// thousands of times, and parsed trees are kept for the whole process: each word is held once, and
// a word met before is found without making a string of it.
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(QStringView word) const noexcept { return qHash(word); }
};
// Equality is case-sensitive, as the hash is, so `Left` and `left` are two entries; ignoring case
// is left to those who compare the words.
struct WordEqual {
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

// The returned QString shares its characters with the table's entry, so a repeated name costs a
// tree no new text.
QString Interned(QStringView word) {
  static std::unordered_set<QString, WordHash, WordEqual> words;
  if (const auto found = words.find(word); found != words.end()) return *found;
  return *words.insert(word.toString()).first;
}

class Parser {
public:
  Parser(const QByteArray& text, const QString& resource) : text_(QString::fromUtf8(text)), resource_(resource) {}

  TFormObject ParseRoot() {
    SkipBlanks();
    TFormObject root = ParseObject(1);
    SkipBlanks();
    if (pos_ < text_.size()) Fail(QStringLiteral("Текст после последнего «end»"));
    return root;
  }

private:
  [[noreturn]] void Fail(const QString& message) const {
    throw EFormError(QStringLiteral("Описание формы %1, строка %2: %3").arg(resource_).arg(line_).arg(message));
  }

  // Past the end this gives a null character, which matches nothing in the grammar, so callers may
  // test the next character without asking AtEnd first.
  QChar Peek() const { return pos_ < text_.size() ? text_[pos_] : QChar(); }
  bool AtEnd() const { return pos_ >= text_.size(); }

  // Lines are counted only here, which works because no other token may contain a line break. A
  // `//` comment stops before its line break so that the break is counted too.
  void SkipBlanks() {
    while (!AtEnd()) {
      const QChar c = Peek();
      if (c == u'\n') {
        ++line_;
        ++pos_;
      } else if (c.isSpace()) {
        ++pos_;
      } else if (c == u'/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'/') {
        while (!AtEnd() && Peek() != u'\n') ++pos_;
      } else {
        break;
      }
    }
  }

  static bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
  // The dot belongs to the word, so `Constraints.MinWidth` is read as one property name.
  static bool IsIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

  QString Identifier() {
    SkipBlanks();
    if (!IsIdentStart(Peek())) Fail(QStringLiteral("Ожидается идентификатор"));
    const qsizetype start = pos_;
    while (!AtEnd() && IsIdentPart(Peek())) ++pos_;
    return Interned(QStringView(text_).mid(start, pos_ - start));
  }

  void Expect(QChar c) {
    SkipBlanks();
    if (Peek() != c) Fail(QStringLiteral("Ожидается «%1»").arg(c));
    ++pos_;
  }

  bool IsKeyword(const QString& word, const char* keyword) const {
    const QLatin1String expected(keyword);
    return word.size() == expected.size() && word.compare(expected, Qt::CaseInsensitive) == 0;
  }

  TFormObject ParseObject(int depth) {
    // The root is depth 1, so 256 levels pass and the 257th fails before the recursion goes
    // deeper.
    if (depth > kMaxFormNesting) Fail(QStringLiteral("Объекты вложены глубже %1 уровней").arg(kMaxFormNesting));
    TFormObject object;
    object.line = line_;
    const QString keyword = Identifier();
    if (IsKeyword(keyword, "inherited"))
      object.inherited = true;
    else if (!IsKeyword(keyword, "object"))
      Fail(QStringLiteral("Ожидается «object» или «inherited»"));
    object.name = Identifier();
    Expect(u':');
    object.className = Identifier();
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail(QStringLiteral("Ожидается «end»"));
      // Taken after the blanks, so the mark and its line are those of the word itself.
      const qsizetype mark = pos_;
      const int markLine = line_;
      const QString word = Identifier();
      if (IsKeyword(word, "end")) {
        object.properties.shrink_to_fit();
        object.children.shrink_to_fit();
        return object;
      }
      if (IsKeyword(word, "object") || IsKeyword(word, "inherited")) {
        // The keyword is given back, line included, because the nested call reads it again to tell
        // `object` from `inherited`. These words and `end` therefore cannot be property names.
        pos_ = mark;
        line_ = markLine;
        object.children.push_back(ParseObject(depth + 1));
        continue;
      }
      TFormProperty property;
      property.name = word;
      property.line = markLine;
      Expect(u'=');
      property.value = ParseValue();
      object.properties.push_back(std::move(property));
    }
  }

  TFormValue ParseValue() {
    SkipBlanks();
    const QChar c = Peek();
    TFormValue value;
    if (c == u'\'' || c == u'#') {
      value.kind = TFormValue::Kind::String;
      value.text = ParseStringExpression();
    } else if (c == u'[') {
      value.kind = TFormValue::Kind::Set;
      ++pos_;
      SkipBlanks();
      // Only an empty set may close here: after a comma an identifier must follow, so `[akLeft,]`
      // fails.
      if (Peek() == u']') {
        ++pos_;
        return value;
      }
      for (;;) {
        value.items.append(Identifier());
        SkipBlanks();
        if (Peek() == u']') {
          ++pos_;
          break;
        }
        Expect(u',');
      }
    } else if (c == u'(') {
      value.kind = TFormValue::Kind::StringList;
      ++pos_;
      // Items stand side by side without commas: `( 'a' 'b' )` gives two, while `( 'a' + 'b' )`
      // gives one.
      for (;;) {
        SkipBlanks();
        if (Peek() == u')') {
          ++pos_;
          break;
        }
        if (AtEnd()) Fail(QStringLiteral("Ожидается «)»"));
        value.items.append(ParseStringExpression());
      }
    } else if (c == u'-' || c == u'$' || c.isDigit()) {
      ParseNumber(value);
    } else if (IsIdentStart(c)) {
      // A bare word is kept as text; its meaning depends on the property, which the parser doesn't
      // know.
      value.kind = TFormValue::Kind::Identifier;
      value.text = Identifier();
    } else {
      Fail(QStringLiteral("Ожидается значение свойства"));
    }
    return value;
  }

  void ParseNumber(TFormValue& value) {
    const qsizetype start = pos_;
    bool negative = false;
    if (Peek() == u'-') {
      negative = true;
      ++pos_;
    }
    bool ok = false;
    if (Peek() == u'$') {
      ++pos_;
      // The sign is kept apart from the hexadecimal digits and applied afterwards: `-$10` gives
      // -16.
      const qsizetype digits = pos_;
      while (!AtEnd() && isxdigit(Peek().toLatin1())) ++pos_;
      value.integer = text_.mid(digits, pos_ - digits).toLongLong(&ok, 16);
      if (negative) value.integer = -value.integer;
      value.kind = TFormValue::Kind::Integer;
    } else {
      while (!AtEnd() && (Peek().isDigit() || Peek() == u'.' || Peek() == u'e' || Peek() == u'E')) ++pos_;
      // Starts at the sign, so the conversion sees it. A dot or an exponent makes the value a
      // Float: `-12` is an Integer, `-12.5` a Float.
      const QString number = text_.mid(start, pos_ - start);
      if (number.contains(u'.') || number.contains(u'e') || number.contains(u'E')) {
        value.kind = TFormValue::Kind::Float;
        value.number = number.toDouble(&ok);
      } else {
        value.kind = TFormValue::Kind::Integer;
        value.integer = number.toLongLong(&ok);
      }
    }
    // Catches a lone `-` or `$`, a text such as `1.2.3`, and integers that don't fit 64 bits.
    if (!ok) Fail(QStringLiteral("Недопустимое число"));
  }

  // 'quoted' and #code pieces written together are one string; `+` joins pieces across blanks
  // and lines. Pieces apart without `+` are separate strings (the items of a list).
  QString ParseStringExpression() {
    SkipBlanks();
    QString result = QLatin1String("");
    for (;;) {
      if (Peek() == u'\'') {
        ++pos_;
        for (;;) {
          if (AtEnd() || Peek() == u'\n') Fail(QStringLiteral("Строка не закрыта кавычкой"));
          const QChar ch = text_[pos_++];
          if (ch == u'\'') {
            // A doubled quote stands for one quote inside the string: 'a''b' gives a'b.
            if (Peek() == u'\'') {
              result += u'\'';
              ++pos_;
              continue;
            }
            break;
          }
          result += ch;
        }
      } else if (Peek() == u'#') {
        ++pos_;
        const qsizetype start = pos_;
        while (!AtEnd() && Peek().isDigit()) ++pos_;
        bool ok = false;
        const char32_t code = text_.mid(start, pos_ - start).toUInt(&ok);
        // A `#` without digits fails here as well. Codes above 0xFFFF are valid and become two
        // UTF-16 units in the result.
        if (!ok || code > 0x10FFFF) Fail(QStringLiteral("Недопустимый код символа"));
        result += QString::fromUcs4(&code, 1);
      } else {
        Fail(QStringLiteral("Ожидается строка"));
      }
      if (Peek() == u'\'' || Peek() == u'#') continue;
      const qsizetype mark = pos_;
      const int markLine = line_;
      SkipBlanks();
      if (Peek() == u'+') {
        ++pos_;
        SkipBlanks();
        continue;
      }
      // No `+` followed, so the blanks are given back and the line counter with them; otherwise
      // the same line breaks would be counted twice.
      pos_ = mark;
      line_ = markLine;
      // Built a character at a time, the text has room to grow that a kept tree never uses.
      result.squeeze();
      return result;
    }
  }

  QString text_;
  QString resource_;
  qsizetype pos_ = 0;
  int line_ = 1;
};

}  // namespace

TFormObject ParseFormDescription(const QByteArray& text, const QString& resourceName) {
  return Parser(text, resourceName).ParseRoot();
}
