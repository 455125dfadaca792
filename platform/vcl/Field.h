#pragma once
// A member that names a component of its class's form description and binds itself to it. Declared
// with FIELD, it registers with the object it belongs to as it is constructed, so that no table
// elsewhere has to repeat it; the form reader binds every registered field by name once the
// description is read, and fails, naming the form and the field, when the description has no such
// component or one of another class. A field reached before it was bound raises instead of handing
// out a null pointer.
//
// The class is checked by its registered name, so that a header may declare a field of a class it
// only forward-declares.
#include "platform/sysutils/RuntimeExport.h"

class TComponent;

class USERPROP_RUNTIME_EXPORT TDeclaredField {
public:
  TDeclaredField(TComponent* root, const char* name, const char* className);
  TDeclaredField(const TDeclaredField&) = delete;
  TDeclaredField& operator=(const TDeclaredField&) = delete;

  const char* Name() const { return name_; }
  const char* ClassName() const { return className_; }
  TDeclaredField* Next() const { return next_; }
  // False when `component` is not of the field's class (or one derived from it).
  bool Bind(TComponent* component);

protected:
  TComponent* Component() const {
    if (!component_) FailUnbound();
    return component_;
  }

private:
  [[noreturn]] void FailUnbound() const;

  TComponent* root_;
  const char* name_;
  const char* className_;
  TDeclaredField* next_;
  TComponent* component_ = nullptr;
};

template <class T>
class TField final : public TDeclaredField {
public:
  using TDeclaredField::TDeclaredField;

  T* get() const { return static_cast<T*>(Component()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }
};

// In a class body: `FIELD(TCheckBox, chk_DocumentLog);` is the member and its registration.
#define FIELD(Type, name) \
  TField<Type> name { this, #name, #Type }
