/*
 * Keeps the ownership tree of components and controls how they are created and destroyed. A
 * component joins its owner's list in its constructor, and its destructor frees what it owns
 * before leaving that list. Creation runs in a fixed order: constructor, prepare, reading of the
 * description, AfterConstruction.
 */
#include "platform/vcl/Classes.h"

#include <algorithm>

#include "platform/sysutils/CaseFold.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/ClassInfo.h"

const TClassInfo& TObject::StaticClassInfo() {
  // The null parent ends every climb through the class tables. This is the root, so it names no
  // base to the builder.
  static const TClassInfo info = ClassInfoBuilder<TObject>(QStringLiteral("TObject"), nullptr).Build();
  return info;
}

const TClassInfo& TObject::ClassInfo() const { return StaticClassInfo(); }

QString TObject::ClassName() const { return ClassInfo().Name(); }

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  MarkDestroying();
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::MarkDestroying() { state_ |= static_cast<std::uint8_t>(TComponentStateFlag::Destroying); }

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    // The child is taken off the list and its owner cleared before it is freed, so its destructor
    // does not call back into RemoveComponent. The list is read afresh on each pass because
    // freeing one component may remove others.
    last->owner_ = nullptr;
    last->Free();
  }
}

void TComponent::Free() {
  // Must come before delete: once ~TComponent runs, the derived parts are gone and a virtual call
  // no longer reaches their overrides.
  BeforeDestruction();
  delete this;
}

void TComponent::InsertComponent(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
  component->owner_ = nullptr;
}

void TComponent::SetName(const QString& name) {
  if (name == name_) return;
  if (!name.isEmpty() && owner_) {
    TComponent* existing = owner_->FindComponent(name);
    // Finding itself is allowed, so a component can change just the letter case of its name. The
    // throw comes before the assignment, so the old name survives a clash.
    if (existing && existing != this) throw EFormError(QStringLiteral("Компонент с именем %1 уже есть").arg(name));
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  // A description's reading asks by the thousand, a name against every sibling's: names of another
  // length are passed over here, without a call.
  const qsizetype size = name.size();
  for (TComponent* component : components_)
    if (component->name_.size() == size && SameTextIgnoringCase(component->name_, name)) return component;
  return nullptr;
}

void TComponent::SetLoading(bool loading) {
  const auto flag = static_cast<std::uint8_t>(TComponentStateFlag::Loading);
  // Touches only its own bit: state 3 (loading and destroying) becomes 2 when loading ends.
  state_ = loading ? (state_ | flag) : (state_ & ~flag);
}

void TComponent::Loaded() { SetLoading(false); }

void TComponent::SetParentComponent(TComponent*) {}

const TClassInfo& TComponent::StaticClassInfo() {
  static const TClassInfo info = ClassInfoBuilder<TComponent, TObject>(QStringLiteral("TComponent"))
                                     .String(QStringLiteral("Name"), &TComponent::SetName)
                                     .Build();
  return info;
}

const TClassInfo& TComponent::ClassInfo() const { return StaticClassInfo(); }

TComponent* ConstructComponent(TComponent* component, const std::function<void(TComponent*)>& prepare) {
  try {
    if (prepare) prepare(component);
    ReadComponentResources(component);
  } catch (...) {
    // AfterConstruction has not run yet, so plain delete skips BeforeDestruction. Once
    // AfterConstruction has been entered, a failure goes through Free(), which does call it.
    delete component;
    throw;
  }
  try {
    component->AfterConstruction();
  } catch (...) {
    component->Free();
    throw;
  }
  return component;
}

TComponent* CreateComponentOfClass(const TClassInfo& info, TComponent* owner,
                                   const std::function<void(TComponent*)>& prepare) {
  if (!info.CanCreate()) throw EFormError(QStringLiteral("Класс %1 нельзя создать").arg(info.Name()));
  return ConstructComponent(info.Create(owner), prepare);
}
