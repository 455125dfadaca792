#include "platform/vcl/ClassInfo.h"

#include "platform/vcl/Graphics.h"

namespace {
QHash<QString, const TClassInfo*>& ClassRegistry() {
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
  const QString key = name.toCaseFolded();
  for (const TClassInfo* c = this; c; c = c->parent_) {
    auto it = c->properties_.constFind(key);
    if (it != c->properties_.constEnd()) return &it.value();
  }
  return nullptr;
}

const THandlerFactory* TClassInfo::FindHandler(const QString& name) const {
  const QString key = name.toCaseFolded();
  for (const TClassInfo* c = this; c; c = c->parent_) {
    auto it = c->handlers_.constFind(key);
    if (it != c->handlers_.constEnd()) return &it.value();
  }
  return nullptr;
}

std::vector<std::pair<QString, TFieldBinder>> TClassInfo::Fields() const {
  std::vector<std::pair<QString, TFieldBinder>> all;
  for (const TClassInfo* c = this; c; c = c->parent_) all.insert(all.end(), c->fields_.begin(), c->fields_.end());
  return all;
}

void RegisterClass(const TClassInfo& info) { ClassRegistry().insert(info.Name().toCaseFolded(), &info); }

const TClassInfo* FindClass(const QString& name) { return ClassRegistry().value(name.toCaseFolded(), nullptr); }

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
  return static_cast<TColor>(Int(value));
}

const QStringList& TFormReadContext::Items(const TFormValue& value, TFormValue::Kind kind) const {
  if (value.kind != kind)
    Fail(kind == TFormValue::Kind::Set ? QStringLiteral("Недопустимое значение свойства: нужно множество")
                                       : QStringLiteral("Недопустимое значение свойства: нужен список строк"));
  return value.items;
}
