#pragma once
// How a store declares its values: once each, as VALUE(Kind, Name, initial) in a list macro of its
// own (USERPROP_CLIENT_PARAMS and the like). The store's accessors Get<Name> and Set<Name> and its
// members are expanded from that list, and so is the client.ini table (ClientIni.cpp), whose key is
// the value's name. The kinds are the ones client.ini can spell (IniValues.h).
#include <QString>
#include <type_traits>

#include "platform/sysutils/Color.h"

using TStoreBool = bool;
using TStoreInt = int;
using TStoreColor = TColor;
using TStoreString = QString;

// Numbers and switches by value, texts by reference: a getter hands out the store's own text.
template <class T>
using TStoreArgument = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

#define USERPROP_STORE_ACCESSORS(Kind, Name, initial)                \
  TStoreArgument<TStore##Kind> Get##Name() const { return Name##_; } \
  void Set##Name(TStoreArgument<TStore##Kind> value) { Name##_ = value; }

#define USERPROP_STORE_MEMBER(Kind, Name, initial) TStore##Kind Name##_{initial};
