#pragma once
// Owns one reference to an interface, so that a reference taken in a scope is given back also when
// an exception passes.
#include <cstddef>
#include <utility>

#include "platform/com/ComInterfaces.h"
#include "platform/sysutils/RuntimeExport.h"

template <class I>
class USERPROP_RUNTIME_EXPORT TComPtr {
public:
  TComPtr() = default;
  TComPtr(std::nullptr_t) {}
  // Takes a reference of its own; the caller keeps the one it had.
  explicit TComPtr(I* pointer) : pointer_(pointer) {
    if (pointer_) pointer_->AddRef();
  }
  TComPtr(const TComPtr& other) : TComPtr(other.pointer_) {}
  TComPtr(TComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  TComPtr& operator=(TComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~TComPtr() { Reset(); }

  // Adopts the reference the caller holds.
  static TComPtr Attach(I* pointer) {
    TComPtr result;
    result.pointer_ = pointer;
    return result;
  }
  // Hands the reference over to the caller.
  I* Detach() noexcept { return std::exchange(pointer_, nullptr); }
  void Reset() noexcept {
    if (I* pointer = std::exchange(pointer_, nullptr)) pointer->Release();
  }

  // For an out-parameter that returns a referenced interface: drops the current one first.
  void** PutVoid() noexcept {
    Reset();
    return reinterpret_cast<void**>(&pointer_);
  }

  // The interface J of the same object, or null when it has none.
  template <class J>
  TComPtr<J> Query() const {
    TComPtr<J> result;
    if (pointer_) pointer_->QueryInterface(J::iid, result.PutVoid());
    return result;
  }

  I* Get() const noexcept { return pointer_; }
  I* operator->() const noexcept { return pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }
  friend bool operator==(const TComPtr& a, const TComPtr& b) { return a.pointer_ == b.pointer_; }

private:
  I* pointer_ = nullptr;
};
