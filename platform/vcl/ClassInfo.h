#pragma once
// What the form reader knows of a class: how to create it, which properties it has, which of its
// fields are bound to components by name and which of its methods can handle events. Each class
// declares its table next to its definition, through ClassInfoBuilder.
#include <QHash>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/sysutils/CaseFold.h"
#include "platform/sysutils/Color.h"
#include "platform/sysutils/RuntimeExport.h"
#include "platform/sysutils/StringList.h"

class TObject;
class TComponent;

// One property value as a form description writes it.
struct USERPROP_RUNTIME_EXPORT TFormValue {
  enum class Kind { Integer, Float, String, Identifier, Set, StringList };
  Kind kind = Kind::Integer;
  qint64 integer = 0;
  double number = 0;
  QString text;       // String and Identifier
  QStringList items;  // Set and StringList
};

// The reading of one description: where errors point, references resolved after the whole tree.
class USERPROP_RUNTIME_EXPORT TFormReadContext {
public:
  virtual ~TFormReadContext() = default;
  virtual double Scale() const = 0;
  [[noreturn]] virtual void Fail(const QString& message) const = 0;
  // Resolves a component name of the root once everything is read.
  virtual void Fixup(const QString& name, std::function<void(TComponent*)> apply) = 0;
  // An event handler of the root, by method name; empty when the root has no such method.
  virtual std::any FindHandler(const QString& name) const = 0;

  bool Bool(const TFormValue& value) const;
  int Int(const TFormValue& value) const;
  const QString& String(const TFormValue& value) const;
  const QString& Identifier(const TFormValue& value) const;
  TColor Color(const TFormValue& value) const;
  const QStringList& Items(const TFormValue& value, TFormValue::Kind kind) const;
};

using TPropertySetter = std::function<void(TComponent*, const TFormValue&, TFormReadContext&)>;
using TFieldBinder = std::function<bool(TComponent* root, TComponent* component)>;
using THandlerFactory = std::function<std::any(TComponent* root)>;

class USERPROP_RUNTIME_EXPORT TClassInfo {
public:
  TClassInfo(QString name, const TClassInfo* parent) : name_(std::move(name)), parent_(parent) {}
  const QString& Name() const { return name_; }
  const TClassInfo* Parent() const { return parent_; }
  bool InheritsFrom(const TClassInfo& other) const;
  // Null for classes that cannot be created by name (abstract ones).
  TComponent* Create(TComponent* owner) const { return create_ ? create_(owner) : nullptr; }
  bool CanCreate() const { return static_cast<bool>(create_); }

  // Looked up through the ancestors too; letter case ignored, as the platform's language does.
  const TPropertySetter* FindProperty(const QString& name) const;
  const THandlerFactory* FindHandler(const QString& name) const;
  // Every field declared along the ancestry: name and binder.
  std::vector<std::pair<QString, TFieldBinder>> Fields() const;

private:
  template <class T, class Base>
  friend class ClassInfoBuilder;
  QString name_;
  const TClassInfo* parent_;
  std::function<TComponent*(TComponent*)> create_;
  QHash<QString, TPropertySetter> properties_;  // keys case-folded
  // The setters found, by the name as descriptions write it: they write the same few names (Left,
  // Caption...) for every component of a class, and each look-up would fold the name again and ask
  // every ancestor in turn. Only the forms' thread reads descriptions.
  mutable QHash<QString, const TPropertySetter*> found_;
  QHash<QString, THandlerFactory> handlers_;
  std::vector<std::pair<QString, TFieldBinder>> fields_;
};

// Classes that a description may name in `object X: TClass`.
USERPROP_RUNTIME_EXPORT void RegisterClass(const TClassInfo& info);
USERPROP_RUNTIME_EXPORT const TClassInfo* FindClass(const QString& name);

template <class T, class Base = void>
class USERPROP_RUNTIME_EXPORT ClassInfoBuilder {
public:
  explicit ClassInfoBuilder(QString name) : ClassInfoBuilder(std::move(name), &Base::StaticClassInfo()) {}
  ClassInfoBuilder(QString name, const TClassInfo* parent) : info_(std::move(name), parent) {
    if constexpr (std::is_constructible_v<T, TComponent*> && !std::is_abstract_v<T>)
      info_.create_ = [](TComponent* owner) -> TComponent* { return new T(owner); };
  }

  ClassInfoBuilder& Custom(const QString& name, TPropertySetter setter) {
    info_.properties_.insert(CaseFolded(name), std::move(setter));
    return *this;
  }

  template <class C>
  ClassInfoBuilder& Bool(const QString& name, void (C::*setter)(bool)) {
    return Custom(
        name, [setter](TComponent* c, const TFormValue& v, TFormReadContext& ctx) { (Self(c)->*setter)(ctx.Bool(v)); });
  }
  template <class C>
  ClassInfoBuilder& Int(const QString& name, void (C::*setter)(int)) {
    return Custom(
        name, [setter](TComponent* c, const TFormValue& v, TFormReadContext& ctx) { (Self(c)->*setter)(ctx.Int(v)); });
  }
  // Design pixels (120 per inch), scaled to the screen as they are read.
  template <class C>
  ClassInfoBuilder& Pixels(const QString& name, void (C::*setter)(int)) {
    return Custom(name, [setter](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
      (Self(c)->*setter)(ScalePixels(ctx.Int(v), ctx.Scale()));
    });
  }
  template <class C>
  ClassInfoBuilder& String(const QString& name, void (C::*setter)(const QString&)) {
    return Custom(name, [setter](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
      (Self(c)->*setter)(ctx.String(v));
    });
  }
  template <class C>
  ClassInfoBuilder& Color(const QString& name, void (C::*setter)(TColor)) {
    return Custom(name, [setter](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
      (Self(c)->*setter)(ctx.Color(v));
    });
  }
  template <class C, class E>
  ClassInfoBuilder& Enum(const QString& name, void (C::*setter)(E),
                         std::initializer_list<std::pair<const char*, E>> names) {
    std::vector<std::pair<QString, E>> table;
    for (auto& [n, e] : names) table.emplace_back(QString::fromLatin1(n), e);
    return Custom(name, [setter, table](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
      const QString& id = ctx.Identifier(v);
      for (auto& [n, e] : table)
        if (SameTextIgnoringCase(n, id)) return (Self(c)->*setter)(e);
      ctx.Fail(QStringLiteral("Недопустимое значение свойства %1").arg(id));
    });
  }
  // A set is a bit mask of the named members.
  template <class C, class S>
  ClassInfoBuilder& Set(const QString& name, void (C::*setter)(S),
                        std::initializer_list<std::pair<const char*, S>> members) {
    std::vector<std::pair<QString, S>> table;
    for (auto& [n, e] : members) table.emplace_back(QString::fromLatin1(n), e);
    return Custom(name, [setter, table](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
      S mask{};
      for (const QString& item : ctx.Items(v, TFormValue::Kind::Set)) {
        bool found = false;
        for (auto& [n, e] : table)
          if (SameTextIgnoringCase(n, item)) mask = static_cast<S>(mask | e), found = true;
        if (!found) ctx.Fail(QStringLiteral("Недопустимый элемент множества %1").arg(item));
      }
      (Self(c)->*setter)(mask);
    });
  }
  // A reference to another component of the same form, resolved when the whole form is read.
  template <class C, class R>
  ClassInfoBuilder& Reference(const QString& name, void (C::*setter)(R*)) {
    return Custom(name, [setter](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
      const QString target = ctx.Identifier(v);
      TFormReadContext* context = &ctx;
      ctx.Fixup(target, [c, setter, target, context](TComponent* found) {
        R* typed = dynamic_cast<R*>(found);
        if (!typed) context->Fail(QStringLiteral("%1 — не того класса, что нужен").arg(target));
        (Self(c)->*setter)(typed);
      });
    });
  }
  // `OnClick = chk_DocAsyncModeClick`: binds a method of the root with the event's signature.
  template <class C, class Sig>
  ClassInfoBuilder& Event(const QString& name, std::function<Sig> C::*member) {
    return Custom(name, [member, name](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
      const QString& method = ctx.Identifier(v);
      std::any handler = ctx.FindHandler(method);
      if (!handler.has_value()) ctx.Fail(QStringLiteral("Метод %1 не найден").arg(method));
      auto* typed = std::any_cast<std::function<Sig>>(&handler);
      if (!typed) ctx.Fail(QStringLiteral("Метод %1 не подходит к событию %2").arg(method, name));
      Self(c)->*member = *typed;
    });
  }
  // A component of the form bound by name to a field of the root class.
  template <class C, class F>
  ClassInfoBuilder& Field(const QString& name, F* C::*member) {
    info_.fields_.emplace_back(name, [member](TComponent* root, TComponent* component) {
      F* typed = dynamic_cast<F*>(component);
      if (!typed) return false;
      Self(root)->*member = typed;
      return true;
    });
    return *this;
  }
  template <class C, class... Args>
  ClassInfoBuilder& Handler(const QString& name, void (C::*method)(Args...)) {
    info_.handlers_.insert(CaseFolded(name), [method](TComponent* root) -> std::any {
      T* self = Self(root);
      return std::function<void(Args...)>(
          [self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); });
    });
    return *this;
  }

  TClassInfo Build() { return std::move(info_); }

  static int ScalePixels(int value, double scale) {
    return static_cast<int>(value * scale + (value >= 0 ? 0.5 : -0.5));
  }

private:
  static T* Self(TComponent* c) { return static_cast<T*>(c); }
  TClassInfo info_;
};

// Declares the class description of a class: a static table and the virtual accessor. The
// declaration of ClassTableOwner, never defined, names the class that declared the table, for
// ComponentCast to check.
#define DECLARE_CLASS_INFO()                    \
public:                                         \
  static const TClassInfo& StaticClassInfo();   \
  const TClassInfo& ClassInfo() const override; \
  auto ClassTableOwner() const->decltype(this);

// As dynamic_cast<T*>, by the class tables: a few steps up from the component's class, where the
// run-time type information's search costs some hundreds of instructions for a class deep in the
// hierarchy, and a form asks it of every control it reads, lays out and names. T declares its own
// table (DECLARE_CLASS_INFO); a class that does not would answer for its base.
template <class T, class C>
T* ComponentCast(C* component) {
  using Class = std::remove_const_t<T>;
  static_assert(std::is_same_v<decltype(std::declval<const Class&>().ClassTableOwner()), const Class*>,
                "ComponentCast: the class declares no class table of its own");
  if (!component || !component->ClassInfo().InheritsFrom(Class::StaticClassInfo())) return nullptr;
  return static_cast<T*>(component);
}

// The table of a class, next to its definition, names the class and its base once, and each
// member it binds once:
//
//   BEGIN_CLASS_INFO(Tfr_DocView, TStdUserPropFrame)
//       CLASS_FIELD(chkShowDeletedDocuments)
//   END_CLASS_INFO()
//
// The description names the component as the class names its member (CLASS_FIELD) and a handler as
// the class names its method (CLASS_HANDLER). Between the two lines, any other builder call, such as
// a property: `.Bool(QStringLiteral("Checked"), &TCheckBox::SetChecked)`. Only members the code
// reads are bound; a test finds any other control by name.
#define BEGIN_CLASS_INFO(Class, Base)                                      \
  const TClassInfo& Class::ClassInfo() const { return StaticClassInfo(); } \
  const TClassInfo& Class::StaticClassInfo() {                             \
    using Self [[maybe_unused]] = Class;                                   \
    static const TClassInfo info = ClassInfoBuilder<Class, Base>(QStringLiteral(#Class))

#define END_CLASS_INFO() \
  .Build();              \
  return info;           \
  }

#define CLASS_FIELD(member) .Field(QStringLiteral(#member), &Self::member)
#define CLASS_HANDLER(method) .Handler(QStringLiteral(#method), &Self::method)

// A class that adds nothing a description can name: no property, field or handler.
#define IMPLEMENT_EMPTY_CLASS_INFO(Class, Base) \
  BEGIN_CLASS_INFO(Class, Base)                 \
  END_CLASS_INFO()
