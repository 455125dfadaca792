#include "dialog/PageDefaults.h"

#include "host/base/StringValueList.h"
#include "host/stores/ClientStores.h"
#include "host/ui/NumberEdit.h"
#include "host/ui/ReferenceEdit.h"
#include "pages/StdUserProp_Frame.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The value a control holds, from `from` into `to`, a control of the same class and name.
void CopyValue(const TComponent& from, TComponent& to) {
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
    if (combo->Style() == csDropDown) target.SetText(combo->Text());
  } else if (auto* colors = dynamic_cast<const TColorBox*>(&from))
    static_cast<TColorBox&>(to).SetSelected(colors->Selected());
  else if (auto* number = dynamic_cast<const TNumberEdit*>(&from))
    static_cast<TNumberEdit&>(to).SetValue(number->Value());
  else if (auto* reference = dynamic_cast<const TReferenceEdit*>(&from))
    static_cast<TReferenceEdit&>(to).SetValue(reference->Value());
}

}  // namespace

bool HasOwnSettings(const TStdUserPropFrame& page) { return !page.Bindings().Empty(); }

namespace {
// Another page of the class of `page`, loaded as a first opening loads it, held by `holder`.
TStdUserPropFrame* FirstOpeningOf(const TStdUserPropFrame& page, TOwned<TForm>& holder) {
  // The server's update method is the session's, not a setting.
  TClientStores initial{{}, TUpdaterParams(UpdaterParams().GetServerUpdateKind()), {}};
  // A form of its own holds the new page, so that its names meet no others.
  holder.reset(new TForm(nullptr));
  const ClientStoresScope scope(initial);
  auto* fresh = static_cast<TStdUserPropFrame*>(CreateComponentOfClass(
      page.ClassInfo(), holder.get(),
      [&](TComponent* component) { static_cast<TControl*>(component)->SetParent(holder.get()); }));
  fresh->LoadProps();
  fresh->SetUserProps(TStringValueList());
  fresh->AfterShow();
  return fresh;
}
}  // namespace

void RestorePageDefaults(TStdUserPropFrame& page) {
  TOwned<TForm> holder;
  const TStdUserPropFrame* fresh = FirstOpeningOf(page, holder);
  // Only what the page's bindings show: a control that holds no setting keeps what it holds.
  for (const auto& binding : fresh->Bindings().All())
    for (const TControl* from : binding->Controls()) {
      TComponent* to = page.FindComponent(from->Name());
      if (to && to->ClassInfo().Name() == from->ClassInfo().Name()) CopyValue(*from, *to);
    }
}

std::vector<QString> DefaultTexts(const TStdUserPropFrame& page) {
  TOwned<TForm> holder;
  const TStdUserPropFrame* fresh = FirstOpeningOf(page, holder);
  std::vector<QString> texts;
  for (const auto& binding : fresh->Bindings().All()) texts.push_back(binding->Text());
  return texts;
}
