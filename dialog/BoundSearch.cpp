#include "dialog/BoundSearch.h"

#include <QHash>
#include <algorithm>
#include <memory>

#include "dialog/PageDefaults.h"
#include "dialog/PageSearch.h"
#include "dialog/UserProp_Form.h"
#include "platform/vcl/StdCtrls.h"

namespace {

TControl* LabelOf(const TWinControl& page, const TControl& control) {
  for (int i = 0; i < page.ComponentCount(); ++i)
    if (auto* label = dynamic_cast<TLabel*>(page.Components(i)); label && label->FocusControl() == &control)
      return label;
  return nullptr;
}

std::vector<TSearchEntry> EntriesWithKeys(const TWinControl& page) {
  std::vector<TSearchEntry> entries = SearchEntries(page);
  const auto* settings = dynamic_cast<const TStdUserPropFrame*>(&page);
  if (!settings) return entries;
  for (const auto& binding : settings->Bindings().All()) {
    const TValueKey& key = binding->Key();
    for (TControl* control : binding->Controls()) {
      // A control its label names is one setting with that label: found there, and counted once.
      TControl* target = LabelOf(*settings, *control);
      if (!target) target = control;
      auto entry =
          std::find_if(entries.begin(), entries.end(), [&](const TSearchEntry& e) { return e.control == target; });
      if (entry == entries.end()) entry = entries.insert(entries.end(), TSearchEntry{target, {}, {}});
      entry->hidden << key.name;
    }
  }
  return entries;
}

}  // namespace

void SearchBindings(TPageSearch& search, const Tfrm_UserProp& dialog) {
  search.SetEntriesOf(EntriesWithKeys);
  // A page's first-opening values are made once per dialog, when the filter is first asked.
  auto defaults = std::make_shared<QHash<const TStdUserPropFrame*, std::vector<QString>>>();
  search.AddFilter(
      {QStringLiteral("изменённые"), QStringLiteral("modified")}, [&dialog, defaults](const TControl& found) {
        // A label stands for the control it names.
        const auto* label = dynamic_cast<const TLabel*>(&found);
        const TControl* control = label && label->FocusControl() ? label->FocusControl() : &found;
        // No structured binding: a lambda below refers to the binding, which C++20 compilers differ on.
        const Tfrm_UserProp::TBoundValue bound = dialog.FindBinding(control);
        const TStdUserPropFrame* page = bound.page;
        const TBinding* binding = bound.binding;
        if (!binding) return false;
        auto first = defaults->find(page);
        if (first == defaults->end()) first = defaults->insert(page, DefaultTexts(*page));
        const auto& all = page->Bindings().All();
        const auto index = static_cast<std::size_t>(
            std::find_if(all.begin(), all.end(), [&](const auto& b) { return b.get() == binding; }) - all.begin());
        return index < first->size() && (*first)[index] != binding->Text();
      });
  // What the site's administrator decides, mandatory or recommended (host/stores/SitePolicies.h).
  search.AddFilter({QStringLiteral("заданные"), QStringLiteral("policy")}, [&dialog](const TControl& found) {
    const auto* label = dynamic_cast<const TLabel*>(&found);
    const TControl* control = label && label->FocusControl() ? label->FocusControl() : &found;
    const Tfrm_UserProp::TBoundValue bound = dialog.FindBinding(control);
    if (!bound) return false;
    const TPolicyRule rule = dialog.SitePolicies().For(bound.binding->Key().Path());
    return rule.locked || rule.value.has_value();
  });
}
