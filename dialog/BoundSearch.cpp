/*
 * Ties the page search to the values behind the controls. SearchBindings installs an entry builder
 * that adds the names of bound keys to a page's entries as hidden text, and two filters that judge
 * a found control by its binding. Both filters first turn a found label into the control it names,
 * then ask the dialog for the binding, so a control without one never passes. They hold the dialog
 * by reference, so it has to live as long as they can be called.
 */
#include "dialog/BoundSearch.h"

#include <QHash>
#include <algorithm>
#include <memory>

#include "dialog/PageDefaults.h"
#include "dialog/PageSearch.h"
#include "dialog/UserProp_Form.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Takes the first match in the page's Components list, and gives null when no label names the
// control.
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
      // A control the plain search gave no entry still gets one, so that its key alone can find
      // it. The insertion may move the vector's storage, hence the iterator is taken anew.
      if (entry == entries.end()) entry = entries.insert(entries.end(), TSearchEntry{target, {}, {}});
      entry->hidden << key.name;
    }
  }
  return entries;
}

// The control a found entry stands for: a label stands for the control it names.
const TControl* SettingOf(const TControl& found) {
  const auto* label = dynamic_cast<const TLabel*>(&found);
  return label && label->FocusControl() ? label->FocusControl() : &found;
}

}  // namespace

void SearchBindings(TPageSearch& search, const Tfrm_UserProp& dialog) {
  search.SetEntriesOf(EntriesWithKeys);
  // A page's first-opening values are made once per dialog, when the filter is first asked.
  auto defaults = std::make_shared<QHash<const TStdUserPropFrame*, std::vector<QString>>>();
  search.AddFilter({QStringLiteral("изменённые"), QStringLiteral("modified")},
                   [&dialog, defaults](const TControl& found) {
                     const Tfrm_UserProp::TBoundValue bound = dialog.FindBinding(SettingOf(found));
                     if (!bound) return false;
                     auto first = defaults->find(bound.page);
                     if (first == defaults->end()) first = defaults->insert(bound.page, DefaultTexts(*bound.page));
                     // Texts and bindings are paired by position, so DefaultTexts has to follow
                     // the order of Bindings().All(). A binding beyond the last text counts as
                     // unmodified.
                     const auto& all = bound.page->Bindings().All();
                     for (std::size_t i = 0; i < all.size() && i < first->size(); ++i)
                       if (all[i].get() == bound.binding) return (*first)[i] != bound.binding->Text();
                     return false;
                   });
  // What the site's administrator decides, mandatory or recommended (host/stores/SitePolicies.h).
  search.AddFilter({QStringLiteral("заданные"), QStringLiteral("policy")}, [&dialog](const TControl& found) {
    const Tfrm_UserProp::TBoundValue bound = dialog.FindBinding(SettingOf(found));
    if (!bound) return false;
    const TPolicyRule rule = dialog.SitePolicies().For(bound.binding->Key().Path());
    // A rule that gives a value without locking it matches too.
    return rule.locked || rule.value.has_value();
  });
}
