/*
 * Builds the extended dialog's pages unseen, takes them through the steps of an opening with no
 * user properties, and reads what their bindings then hold.
 */
#include "app/admin/BoundKeys.h"

#include "dialog/UserPropPages.h"
#include "dialog/ValueOrigin.h"
#include "host/base/StringValueList.h"
#include "host/stores/ClientStores.h"
#include "pages/StdUserProp_Frame.h"
#include "platform/vcl/Forms.h"

std::vector<TBoundKey> EveryBoundKey() {
  // The pages of a new user's first opening: the stores' initial values, no user property.
  TClientStores initial;
  // Declared before the holder, so the pages it owns are destroyed while the stores are still in
  // place.
  const ClientStoresScope scope(initial);
  TOwned<TForm> holder(new TForm(nullptr));
  std::vector<TBoundKey> keys;
  for (const TUserPropPageEntry& entry : ExtendedEditionPages()) {
    auto* page = static_cast<TStdUserPropFrame*>(CreateComponentOfClass(
        entry.pageClass(), holder.get(),
        [&](TComponent* component) { static_cast<TControl*>(component)->SetParent(holder.get()); }));
    // The values are read after all three steps, since each may still change what a control shows.
    page->LoadProps();
    page->SetUserProps(TStringValueList());
    page->AfterShow();
    for (const auto& binding : page->Bindings().All())
      keys.push_back({binding->Key(), QString::fromUtf8(entry.caption),
                      BoundCaption(*page, *binding->Controls().front()), binding->Text(), binding->IsSecret()});
  }
  return keys;
}
