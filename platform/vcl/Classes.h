#pragma once
// The component model: every control, form, action and page is a TComponent that its owner frees.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

class TClassInfo;
class TDeclaredField;

class USERPROP_RUNTIME_EXPORT TObject {
public:
  virtual ~TObject() = default;
  // The most derived class's description: what the form reader creates, sets and binds by name.
  virtual const TClassInfo& ClassInfo() const;
  static const TClassInfo& StaticClassInfo();
  QString ClassName() const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TComponentStateFlag : std::uint8_t { Loading = 1, Destroying = 2 };

class USERPROP_RUNTIME_EXPORT TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const QString& Name() const { return name_; }
  virtual void SetName(const QString& name);
  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
  // Letter case is ignored, as names are identifiers of the platform's language.
  TComponent* FindComponent(const QString& name) const;

  bool Loading() const { return state_ & static_cast<std::uint8_t>(TComponentStateFlag::Loading); }
  bool Destroying() const { return state_ & static_cast<std::uint8_t>(TComponentStateFlag::Destroying); }
  void SetLoading(bool loading);

  // Runs once the whole description of the owner's form has been read and every reference resolved.
  virtual void Loaded();
  // The object that holds this one in a form description (a control's parent, an action's list).
  virtual void SetParentComponent(TComponent* parent);
  // Runs after construction and reading, for forms: the place where OnCreate fires.
  virtual void AfterConstruction() {}
  // Runs while the whole object still exists, right before it is deleted: where OnDestroy fires.
  virtual void BeforeDestruction() {}
  // The one way to destroy a component: BeforeDestruction, then delete.
  void Free();

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override;

  // The members declared with FIELD (Field.h), the last declared first; the form reader binds them.
  TDeclaredField* DeclaredFields() const { return declaredFields_; }
  void DeclareField(TDeclaredField* field) { declaredFields_ = field; }

protected:
  // Frees the owned components now (last first); derived destructors call it while their own
  // parts still exist, so an owned control never outlives the widget tree it lives in.
  void DestroyComponents();
  void MarkDestroying();

private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  QString name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  TDeclaredField* declaredFields_ = nullptr;
  std::uint8_t state_ = 0;
};

// Creates a component of a class that has a form description, reads that description (and its
// ancestors') into it, and runs its AfterConstruction. The way every form and page comes to life.
template <class T>
USERPROP_RUNTIME_EXPORT T* CreateComponent(TComponent* owner);
// The same, with `prepare` run on the new component before its description is read.
template <class T, class Prepare>
USERPROP_RUNTIME_EXPORT T* CreateComponent(TComponent* owner, Prepare&& prepare);

USERPROP_RUNTIME_EXPORT void ReadComponentResources(TComponent* root);  // FormReader.cpp

template <class T>
T* CreateComponent(TComponent* owner) {
  return CreateComponent<T>(owner, [](T*) {});
}

// Reads the description of a component just made into it and runs its AfterConstruction, with
// `prepare` run on it first; frees it and raises when a step fails. What both creations share.
USERPROP_RUNTIME_EXPORT TComponent* ConstructComponent(TComponent* component,
                                                       const std::function<void(TComponent*)>& prepare);

template <class T, class Prepare>
T* CreateComponent(TComponent* owner, Prepare&& prepare) {
  T* component = new T(owner);
  ConstructComponent(component, [&](TComponent*) { prepare(component); });
  return component;
}

// The same for a class known only at run time, by its description (another of a component's own
// class): `prepare` runs on the new component before its description is read. Raises EFormError
// for a class that cannot be created by name.
USERPROP_RUNTIME_EXPORT TComponent* CreateComponentOfClass(const TClassInfo& info, TComponent* owner,
                                                           const std::function<void(TComponent*)>& prepare = {});

// Owns a component for one scope and frees it the platform's way.
struct USERPROP_RUNTIME_EXPORT TComponentDeleter {
  void operator()(TComponent* component) const {
    if (component) component->Free();
  }
};
template <class T>
using TOwned = std::unique_ptr<T, TComponentDeleter>;
