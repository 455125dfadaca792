#pragma once
// The one instance of T that the host installs for a session and that code further down reaches
// without being handed it: a parameter store, the server channel, the system data module. Nothing
// here owns it. A Scope installs an instance for as long as it lives and puts back the one installed
// before, also when an exception passes, so scopes nest.
//
// The slot must exist once in a process, for the host and the module it loads alike: the header of
// the installed type declares `extern template class TInstalled<T>;` and its .cpp, which is part of
// the shared runtime, instantiates it with `template class TInstalled<T>;`.
#include <atomic>

#include "platform/sysutils/RuntimeExport.h"

template <class T>
class USERPROP_RUNTIME_EXPORT TInstalled {
public:
  // nullptr when none is installed.
  static T* Current() { return slot_.load(); }
  // Not owned; nullptr removes it. Returns the instance installed before.
  static T* Set(T* instance) { return slot_.exchange(instance); }

  class Scope {
  public:
    explicit Scope(T& instance) : previous_(Set(&instance)) {}
    ~Scope() { Set(previous_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    T* previous_;
  };

private:
  static std::atomic<T*> slot_;
};

template <class T>
std::atomic<T*> TInstalled<T>::slot_{nullptr};
