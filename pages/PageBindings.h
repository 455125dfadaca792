#pragma once
// Which value each control of a page shows: a client parameter (its store and key) or a user
// property (its name), declared once per value in the page's binding table. The page base class
// derives the page contract from the table (TStdUserPropFrame), and the rest of the dialog asks it
// which value a control shows and which control shows a key.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/stores/StoreKey.h"

class TCheckBox;
class TColorBox;
class TComboBox;
class TControl;
class TCustomEdit;
class TNumberEdit;
class TRadioButton;
class TReferenceEdit;

// A client parameter (a store and its key) or a user property (no store, its name).
struct TValueKey {
  std::optional<TStoreId> store;
  QString name;

  bool IsUserProperty() const { return !store.has_value(); }
  // "ClientParams/DocumentLog", or the property's own name: how a site names the value.
  QString Path() const;
  // A property's name is the server's, whose names ignore letter case; a store's key does not.
  bool operator==(const TValueKey& other) const;
};

// How a user property's text becomes a control's value and back.
template <class V>
struct TPropertyCodec {
  V (*read)(const QString& stored);  // a key the server did not return reads as the empty string
  QString (*write)(const V& value);
};

namespace PropertyCodecs {
// Only an exact "0" is off; nothing stored, or anything else, is on. Saved as "0" or "1".
extern const TPropertyCodec<bool> kOnUnlessZero;
// On where nothing usable is stored or the number 1 is; any other number is off. Saved as "0" or "1".
extern const TPropertyCodec<bool> kOnUnlessOtherNumber;
}  // namespace PropertyCodecs

class TBinding {
public:
  struct TActions {
    std::function<void()> load, save;          // a client parameter: store -> controls -> store
    std::function<void(const QString&)> show;  // a user property: the server's text -> controls
    std::function<QString()> give;             // a user property: the text to save
    std::function<QString()> text;             // the value the controls hold, spelt as stored
    std::function<bool(const QString&)> put;   // a client parameter: a text as stored -> controls
  };
  TBinding(TValueKey key, std::vector<TControl*> controls, TActions actions);

  const TValueKey& Key() const { return key_; }
  // The controls that show the value; the first stands for them all.
  const std::vector<TControl*>& Controls() const { return controls_; }
  bool Shows(const TControl* control) const;
  // A password or the like: listed masked wherever values are listed.
  bool IsSecret() const { return secret_; }
  TBinding& Secret() {
    secret_ = true;
    return *this;
  }

  void Load();
  void Save() const;
  void Show(const QString& stored);
  QString Give() const;
  // The value the controls hold now, as client.ini spells it or as the property is saved.
  QString Text() const { return actions_.text(); }
  // Whether the controls hold another value than the last Load or Show gave them.
  bool Changed() const { return Text() != shown_; }
  // What the last Load or Show gave them, spelt as Text spells it.
  const QString& Shown() const { return shown_; }
  // Puts a value spelt as Text spells it into the controls without taking it for the loaded one,
  // so that OK saves it as a change: what a restore from the history does. False where the text
  // spells no value of the binding's, or the binding takes none (a list of its own).
  bool Put(const QString& text);

private:
  TValueKey key_;
  std::vector<TControl*> controls_;
  TActions actions_;
  QString shown_;
  bool secret_ = false;
};

class TBindings {
public:
  // Client parameters shown as the control's own value.
  TBinding& Bind(TCheckBox& box, const TStoreKey<bool>& key);
  TBinding& Bind(TColorBox& box, const TStoreKey<TColor>& key);
  TBinding& Bind(TNumberEdit& edit, const TStoreKey<int>& key);
  TBinding& Bind(TCustomEdit& edit, const TStoreKey<QString>& key);
  // A code chosen by radio buttons. A code without a button leaves the choice as it is, and with no
  // button checked the store keeps its value.
  TBinding& Bind(const std::vector<std::pair<TRadioButton*, int>>& buttons, const TStoreKey<int>& key);
  // Any other rule of a client parameter: how the controls show a value and which one they hold.
  template <class V>
  TBinding& Bind(std::vector<TControl*> controls, const TStoreKey<V>& key, std::function<void(const V&)> show,
                 std::function<V()> held) {
    return BindClientParam(
        key.store, QLatin1String(key.name), std::move(controls), [key, show] { show(key.get()); },
        [key, held] { key.set(held()); }, [held] { return StoreValueText(held()); },
        [show](const QString& text) {
          const std::optional<V> value = StoreValueOfText<V>(text);
          if (value) show(*value);
          return value.has_value();
        });
  }
  // A client parameter that is no single value of a store (a list of its own).
  TBinding& BindClientParam(TStoreId store, const QString& name, std::vector<TControl*> controls,
                            std::function<void()> load, std::function<void()> save, std::function<QString()> text,
                            std::function<bool(const QString&)> put = {});

  // User properties shown as the control's own value: a check box by its codec, an edit's text and
  // a lookup edit's value as they are (an empty lookup is saved as the empty string).
  TBinding& Bind(TCheckBox& box, const QString& name, const TPropertyCodec<bool>& codec);
  TBinding& Bind(TCustomEdit& edit, const QString& name);
  TBinding& Bind(TReferenceEdit& edit, const QString& name);
  // Any other rule of a user property; what the controls hold is what is saved.
  TBinding& BindUserProperty(const QString& name, std::vector<TControl*> controls,
                             std::function<void(const QString&)> show, std::function<QString()> give);

  // In the order declared: the order of loading, of the names asked of the server and of saving.
  const std::vector<std::unique_ptr<TBinding>>& All() const { return bindings_; }
  bool Empty() const { return bindings_.empty(); }
  // Null when no binding shows the control or the key.
  const TBinding* Find(const TControl* control) const;
  const TBinding* Find(const TValueKey& key) const;
  TBinding* Find(const TValueKey& key);

private:
  TBinding& Add(TValueKey key, std::vector<TControl*> controls, TBinding::TActions actions);
  std::vector<std::unique_ptr<TBinding>> bindings_;
};
