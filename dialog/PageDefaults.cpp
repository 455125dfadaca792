#include "dialog/PageDefaults.h"

#include <algorithm>

#include "host/base/StringValueList.h"
#include "host/stores/ClientIni.h"
#include "host/stores/ClientStores.h"
#include "host/ui/NumberEdit.h"
#include "host/ui/ReferenceEdit.h"
#include "pages/StdUserProp_Frame.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The value a control holds, from `from` into `to`, a control of the same class and name.
void CopyValue(const TComponent& from, TComponent& to) {
  // The casts of the target are unchecked, so the caller must have compared the classes first. A
  // control of a class not listed here is left as it is.
  if (auto* check = dynamic_cast<const TCheckBox*>(&from))
    static_cast<TCheckBox&>(to).SetChecked(check->Checked());
  else if (auto* radio = dynamic_cast<const TRadioButton*>(&from))
    static_cast<TRadioButton&>(to).SetChecked(radio->Checked());
  else if (auto* edit = dynamic_cast<const TCustomEdit*>(&from))
    static_cast<TCustomEdit&>(to).SetText(edit->Text());
  else if (auto* memo = dynamic_cast<const TMemo*>(&from))
    static_cast<TMemo&>(to).SetText(memo->Text());
  else if (auto* combo = dynamic_cast<const TComboBox*>(&from)) {
    auto& target = static_cast<TComboBox&>(to);
    target.SetItemIndex(combo->ItemIndex());
    // Typed text may match no item, and the index alone would then lose it.
    if (combo->Style() == csDropDown) target.SetText(combo->Text());
  } else if (auto* colors = dynamic_cast<const TColorBox*>(&from))
    static_cast<TColorBox&>(to).SetSelected(colors->Selected());
  else if (auto* number = dynamic_cast<const TNumberEdit*>(&from))
    static_cast<TNumberEdit&>(to).SetValue(number->Value());
  else if (auto* reference = dynamic_cast<const TReferenceEdit*>(&from))
    static_cast<TReferenceEdit&>(to).SetValue(reference->Value());
}

// A page of the same class, loaded as a first opening loads it, with the site's defaults where
// `policies` has them; `holder` keeps it, so that its names meet no others.
TStdUserPropFrame* FreshPage(const TStdUserPropFrame& page, TForm& holder, const TSitePolicies& policies) {
  // The server's update method is the session's, not a setting.
  TClientStores initial{{}, TUpdaterParams(UpdaterParams().GetServerUpdateKind()), {}};
  LaySitePolicies(initial, policies);
  TStringValueList siteDefaults;
  for (const auto& binding : page.Bindings().All())
    if (binding->Key().IsUserProperty())
      if (const TPolicyRule rule = policies.For(binding->Key().Path()); rule.value)
        siteDefaults.SetValue(binding->Key().name, *rule.value);
  const ClientStoresScope scope(initial);
  auto* fresh =
      static_cast<TStdUserPropFrame*>(CreateComponentOfClass(page.ClassInfo(), &holder, [&](TComponent* component) {
        static_cast<TControl*>(component)->SetParent(&holder);
      }));
  fresh->LoadProps();
  fresh->SetUserProps(siteDefaults);
  fresh->AfterShow();
  return fresh;
}

}  // namespace

bool EveryValueLocked(const TStdUserPropFrame& page) {
  const auto& all = page.Bindings().All();
  return !all.empty() &&
         std::all_of(all.cbegin(), all.cend(), [&](const auto& binding) { return page.IsLocked(*binding); });
}

QString BuiltInText(const TStdUserPropFrame& page, const TValueKey& key) {
  TOwned<TForm> holder(new TForm(nullptr));
  const TStdUserPropFrame* fresh = FreshPage(page, *holder, TSitePolicies());
  const TBinding* binding = fresh->Bindings().Find(key);
  return binding ? binding->Text() : QString();
}

bool HasOwnSettings(const TStdUserPropFrame& page) { return !page.Bindings().Empty(); }

void RestorePageDefaults(TStdUserPropFrame& page) { RestorePageDefaults(page, TSitePolicies()); }

void RestorePageDefaults(TStdUserPropFrame& page, const TSitePolicies& policies) {
  TOwned<TForm> holder(new TForm(nullptr));
  const TStdUserPropFrame* fresh = FreshPage(page, *holder, policies);
  // Only what the page's bindings show: a control that holds no setting keeps what it holds, and
  // neither does one whose value the site locked.
  for (const auto& binding : fresh->Bindings().All()) {
    const TBinding* shown = page.Bindings().Find(binding->Key());
    if (shown && page.IsLocked(*shown)) continue;
    for (const TControl* from : binding->Controls()) {
      TComponent* to = page.FindComponent(from->Name());
      if (to && to->ClassInfo().Name() == from->ClassInfo().Name()) CopyValue(*from, *to);
    }
  }
}

std::vector<QString> DefaultTexts(const TStdUserPropFrame& page) {
  TOwned<TForm> holder(new TForm(nullptr));
  const TStdUserPropFrame* fresh = FreshPage(page, *holder, TSitePolicies());
  std::vector<QString> texts;
  for (const auto& binding : fresh->Bindings().All()) texts.push_back(binding->Text());
  return texts;
}
