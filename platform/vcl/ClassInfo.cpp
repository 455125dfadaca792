/*
 * Looks up what a form description names (classes, properties, handlers) and converts its values
 * to the types that setters take. Each class table links to its parent's, and a search climbs from
 * the most derived class, so a derived entry hides an inherited one of the same name. Table keys
 * are case-folded, so every look-up has to fold the name it is given in the same way. Conversions
 * check the kind of value first and leave through Fail, which does not return.
 */
#include "platform/vcl/ClassInfo.h"

#include <QVarLengthArray>
#include <algorithm>

#include "platform/vcl/Graphics.h"

namespace {
// Finds a name in tables keyed case-folded. A description's reading asks some thousands of times,
// nearly always for an ASCII name, which is folded into a buffer here rather than a new string.
class TFoldedName {
public:
  explicit TFoldedName(const QString& name) {
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
      key_ = name.toCaseFolded();
      return;
    }
    buffer_.resize(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
      const char16_t c = name[i].unicode();
      buffer_[i] = QChar(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    // fromRawData does not copy: the key borrows the characters of buffer_, so it is valid only
    // while this object lives. Names of up to 64 characters need no heap memory for them.
    key_ = QString::fromRawData(buffer_.constData(), buffer_.size());
  }
  TFoldedName(const TFoldedName&) = delete;  // the key may point into the buffer
  TFoldedName& operator=(const TFoldedName&) = delete;
  const QString& Key() const { return key_; }

private:
  QVarLengthArray<QChar, 64> buffer_;
  QString key_;
};

QHash<QString, const TClassInfo*>& ClassRegistry() {
  // Created on first use, so classes can register during static initialization in whatever order
  // their files are initialized.
  static QHash<QString, const TClassInfo*> registry;
  return registry;
}
}  // namespace

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

const TPropertySetter* TClassInfo::FindProperty(const QString& name) const {
  // The cache is keyed by the exact spelling, so "Left" and "LEFT" get separate entries to the
  // same setter. The stored pointers stay valid only as long as no table's properties_ changes
  // after it is built. Names that are not found are not cached and climb the ancestry each time.
  if (const auto found = found_.constFind(name); found != found_.cend()) return found.value();
  const TFoldedName folded(name);
  const QString& key = folded.Key();
  for (const TClassInfo* c = this; c; c = c->parent_) {
    auto it = c->properties_.constFind(key);
    if (it != c->properties_.constEnd()) return found_[name] = &it.value();
  }
  return nullptr;
}

const THandlerFactory* TClassInfo::FindHandler(const QString& name) const {
  const TFoldedName folded(name);
  const QString& key = folded.Key();
  for (const TClassInfo* c = this; c; c = c->parent_) {
    auto it = c->handlers_.constFind(key);
    if (it != c->handlers_.constEnd()) return &it.value();
  }
  return nullptr;
}

std::vector<std::pair<QString, TFieldBinder>> TClassInfo::Fields() const {
  std::vector<std::pair<QString, TFieldBinder>> all;
  // A class's own fields come before its parent's, each group in the order of declaration.
  for (const TClassInfo* c = this; c; c = c->parent_) all.insert(all.end(), c->fields_.begin(), c->fields_.end());
  return all;
}

void RegisterClass(const TClassInfo& info) { ClassRegistry().insert(CaseFolded(info.Name()), &info); }

const TClassInfo* FindClass(const QString& name) { return ClassRegistry().value(TFoldedName(name).Key(), nullptr); }

bool TFormReadContext::Bool(const TFormValue& value) const {
  if (value.kind == TFormValue::Kind::Identifier) {
    if (value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (value.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  }
  Fail(QStringLiteral("Недопустимое значение свойства: нужно True или False"));
}

int TFormReadContext::Int(const TFormValue& value) const {
  if (value.kind != TFormValue::Kind::Integer)
    Fail(QStringLiteral("Недопустимое значение свойства: нужно целое число"));
  // Accepts both signed and unsigned 32-bit notation. Values above INT32_MAX keep their bits and
  // wrap to negative: 4294967295 becomes -1, and 2147483648 becomes -2147483648.
  if (value.integer < INT32_MIN || value.integer > UINT32_MAX)
    Fail(QStringLiteral("Целое число вне допустимого диапазона"));
  return static_cast<int>(static_cast<std::uint32_t>(value.integer));
}

const QString& TFormReadContext::String(const TFormValue& value) const {
  if (value.kind != TFormValue::Kind::String) Fail(QStringLiteral("Недопустимое значение свойства: нужна строка"));
  return value.text;
}

const QString& TFormReadContext::Identifier(const TFormValue& value) const {
  if (value.kind != TFormValue::Kind::Identifier)
    Fail(QStringLiteral("Недопустимое значение свойства: нужен идентификатор"));
  return value.text;
}

TColor TFormReadContext::Color(const TFormValue& value) const {
  if (value.kind == TFormValue::Kind::Identifier) {
    if (auto color = ColorFromIdent(value.text)) return *color;
    Fail(QStringLiteral("Недопустимый цвет %1").arg(value.text));
  }
  // Numeric colors go through Int, so one written with its top bit set is accepted and arrives as
  // a negative number.
  return static_cast<TColor>(Int(value));
}

const QStringList& TFormReadContext::Items(const TFormValue& value, TFormValue::Kind kind) const {
  if (value.kind != kind)
    Fail(kind == TFormValue::Kind::Set ? QStringLiteral("Недопустимое значение свойства: нужно множество")
                                       : QStringLiteral("Недопустимое значение свойства: нужен список строк"));
  return value.items;
}
