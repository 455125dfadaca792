#pragma once
// A store's value as something else can name it: the store, the key client.ini spells, and the
// value read and written through the installed store. Each store's header expands one constant per
// VALUE line (ClientParamKeys::kDocumentLog and the like), so that a page binds a control to a
// value by naming it once, and the key cannot drift from the accessors.
#include <QString>
#include <optional>

#include "host/stores/StoreValues.h"
#include "platform/sysutils/RuntimeExport.h"

enum class TStoreId : unsigned char { ClientParams, UpdaterParams, Pelk2ClientParams };

// The store's name, as its section in client.ini spells it.
USERPROP_RUNTIME_EXPORT QString StoreName(TStoreId store);

// An accessor pair spelt with a leading underscore (Get_UpdateKind) keeps its value under the name
// without it.
// A value as client.ini spells it.
USERPROP_RUNTIME_EXPORT QString StoreValueText(bool value);
USERPROP_RUNTIME_EXPORT QString StoreValueText(int value);
USERPROP_RUNTIME_EXPORT QString StoreValueText(TColor value);
USERPROP_RUNTIME_EXPORT QString StoreValueText(const QString& value);
// The value a text of client.ini spells; nullopt where it spells none of the type.
template <class T>
std::optional<T> StoreValueOfText(const QString& text);
template <>
USERPROP_RUNTIME_EXPORT std::optional<bool> StoreValueOfText<bool>(const QString& text);
template <>
USERPROP_RUNTIME_EXPORT std::optional<int> StoreValueOfText<int>(const QString& text);
template <>
USERPROP_RUNTIME_EXPORT std::optional<TColor> StoreValueOfText<TColor>(const QString& text);
template <>
USERPROP_RUNTIME_EXPORT std::optional<QString> StoreValueOfText<QString>(const QString& text);

constexpr const char* StoreKeyName(const char* name) { return name[0] == '_' ? name + 1 : name; }

template <class T>
struct TStoreKey {
  using TValue = T;
  TStoreId store;
  const char* name;  // the key in client.ini
  T (*get)();        // of the installed store
  void (*set)(TStoreArgument<T>);
  T (*initial)();  // what a new store holds
};

// One key constant of a VALUE line: USERPROP_STORE_KEY(ClientParams, TClientParams, Bool, DocumentLog).
#define USERPROP_STORE_KEY(Id, Store, Kind, Name)                                                \
  inline constexpr TStoreKey<TStore##Kind> k##Name{TStoreId::Id, StoreKeyName(#Name),            \
                                                   []() -> TStore##Kind{return Id().Get##Name(); \
  }                                                                                              \
  , [](TStoreArgument<TStore##Kind> value) { Id().Set##Name(value); }, []() -> TStore##Kind {    \
    return Store().Get##Name();                                                                  \
  }                                                                                              \
  }                                                                                              \
  ;
