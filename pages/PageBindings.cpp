#include "pages/PageBindings.h"

#include <QVariant>
#include <algorithm>

#include "host/base/BoolTo01Str.h"
#include "host/ui/NumberEdit.h"
#include "host/ui/ReferenceEdit.h"
#include "platform/sysutils/Conversions.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"

QString TValueKey::Path() const { return store ? StoreName(*store) + u'/' + name : name; }

bool TValueKey::operator==(const TValueKey& other) const {
  if (store != other.store) return false;
  return name.compare(other.name, store ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

namespace PropertyCodecs {
const TPropertyCodec<bool> kOnUnlessZero{[](const QString& stored) { return stored != u"0"; },
                                         [](const bool& on) { return BoolTo01Str(on); }};
const TPropertyCodec<bool> kOnUnlessOtherNumber{[](const QString& stored) { return StrToIntDef(stored, 1) == 1; },
                                                [](const bool& on) { return BoolTo01Str(on); }};
}  // namespace PropertyCodecs

TBinding::TBinding(TValueKey key, std::vector<TControl*> controls, TActions actions)
    : key_(std::move(key)), controls_(std::move(controls)), actions_(std::move(actions)) {}

bool TBinding::Shows(const TControl* control) const {
  return std::find(controls_.cbegin(), controls_.cend(), control) != controls_.cend();
}

void TBinding::Load() {
  if (!actions_.load) return;
  actions_.load();
  shown_ = Text();
}

void TBinding::Save() const {
  if (actions_.save) actions_.save();
}

void TBinding::Show(const QString& stored) {
  if (!actions_.show) return;
  actions_.show(stored);
  shown_ = Text();
}

bool TBinding::Put(const QString& text) {
  if (key_.IsUserProperty()) {
    if (!actions_.show) return false;
    actions_.show(text);
    return true;
  }
  return actions_.put && actions_.put(text);
}

QString TBinding::Give() const { return actions_.give ? actions_.give() : QString(); }

TBinding& TBindings::Add(TValueKey key, std::vector<TControl*> controls, TBinding::TActions actions) {
  return *bindings_.emplace_back(std::make_unique<TBinding>(std::move(key), std::move(controls), std::move(actions)));
}

TBinding& TBindings::BindClientParam(TStoreId store, const QString& name, std::vector<TControl*> controls,
                                     std::function<void()> load, std::function<void()> save,
                                     std::function<QString()> text, std::function<bool(const QString&)> put) {
  return Add({store, name}, std::move(controls),
             {std::move(load), std::move(save), {}, {}, std::move(text), std::move(put)});
}

TBinding& TBindings::Bind(TCheckBox& box, const TStoreKey<bool>& key) {
  return Bind<bool>(
      {&box}, key, [&box](const bool& on) { box.SetChecked(on); }, [&box] { return box.Checked(); });
}

TBinding& TBindings::Bind(TColorBox& box, const TStoreKey<TColor>& key) {
  return Bind<TColor>(
      {&box}, key, [&box](const TColor& color) { box.SetSelected(color); }, [&box] { return box.Selected(); });
}

TBinding& TBindings::Bind(TNumberEdit& edit, const TStoreKey<int>& key) {
  return Bind<int>(
      {&edit}, key, [&edit](const int& value) { edit.SetValue(value); }, [&edit] { return edit.Value(); });
}

TBinding& TBindings::Bind(TCustomEdit& edit, const TStoreKey<QString>& key) {
  return Bind<QString>(
      {&edit}, key, [&edit](const QString& text) { edit.SetText(text); }, [&edit] { return edit.Text(); });
}

TBinding& TBindings::Bind(const std::vector<std::pair<TRadioButton*, int>>& buttons, const TStoreKey<int>& key) {
  std::vector<TControl*> controls;
  for (const auto& [button, code] : buttons) controls.push_back(button);
  const auto checked = [buttons]() -> std::optional<int> {
    for (const auto& [button, code] : buttons)
      if (button->Checked()) return code;
    return std::nullopt;
  };
  return BindClientParam(
      key.store, QLatin1String(key.name), std::move(controls),
      [buttons, key] {
        const int code = key.get();
        for (const auto& [button, buttonCode] : buttons)
          if (buttonCode == code) return button->SetChecked(true);
      },
      [checked, key] {
        if (const auto code = checked()) key.set(*code);
      },
      [checked, key] { return StoreValueText(checked().value_or(key.get())); },
      [buttons](const QString& text) {
        const std::optional<int> code = StoreValueOfText<int>(text);
        for (const auto& [button, buttonCode] : buttons) {
          if (!code || buttonCode != *code) continue;
          button->SetChecked(true);
          return true;
        }
        return false;
      });
}

TBinding& TBindings::BindUserProperty(const QString& name, std::vector<TControl*> controls,
                                      std::function<void(const QString&)> show, std::function<QString()> give) {
  std::function<QString()> text = give;
  return Add({std::nullopt, name}, std::move(controls),
             {{}, {}, std::move(show), std::move(give), std::move(text), {}});
}

TBinding& TBindings::Bind(TCheckBox& box, const QString& name, const TPropertyCodec<bool>& codec) {
  return BindUserProperty(
      name, {&box}, [&box, codec](const QString& stored) { box.SetChecked(codec.read(stored)); },
      [&box, codec] { return codec.write(box.Checked()); });
}

TBinding& TBindings::Bind(TCustomEdit& edit, const QString& name) {
  return BindUserProperty(
      name, {&edit}, [&edit](const QString& stored) { edit.SetText(stored); }, [&edit] { return edit.Text(); });
}

TBinding& TBindings::Bind(TReferenceEdit& edit, const QString& name) {
  return BindUserProperty(
      name, {&edit}, [&edit](const QString& stored) { edit.SetValue(QVariant(stored)); },
      [&edit] {
        const QVariant value = edit.Value();
        return value.isNull() ? QString() : value.toString();
      });
}

const TBinding* TBindings::Find(const TControl* control) const {
  for (const auto& binding : bindings_)
    if (binding->Shows(control)) return binding.get();
  return nullptr;
}

const TBinding* TBindings::Find(const TValueKey& key) const {
  for (const auto& binding : bindings_)
    if (binding->Key() == key) return binding.get();
  return nullptr;
}

TBinding* TBindings::Find(const TValueKey& key) {
  return const_cast<TBinding*>(static_cast<const TBindings&>(*this).Find(key));
}
