// The site's policies in the dialog: which values the pages are handed, which ones OK sends, the
// locked controls and «Откуда это значение?».
#include "dialog/PageDefaults.h"
#include "dialog/PolicyMarks.h"
#include "dialog/UserProp_Form.h"
#include "dialog/ValueOrigin.h"
#include "host/server/ServerPolicies.h"
#include "host/stores/ClientStores.h"
#include "platform/vcl/StdCtrls.h"

namespace {

QString LockText(const TPolicyRule& rule) { return QStringLiteral("Задано администратором: %1").arg(rule.reason); }

}  // namespace

// FormShow calls this before the pages load; the locks, the saving rule and the value origins all
// read sitePolicies_ afterwards.
void Tfrm_UserProp::ReadSitePolicies() { sitePolicies_ = SessionPolicies(); }

void Tfrm_UserProp::PutSitePolicies(const TStdUserPropFrame& page, TStringValueList& values) const {
  if (sitePolicies_.Empty()) return;
  for (const auto& binding : page.Bindings().All()) {
    if (!binding->Key().IsUserProperty()) continue;
    const QString& name = binding->Key().name;
    const TPolicyRule rule = sitePolicies_.For(name);
    // A lock replaces whatever the list holds, while a plain default only fills in a missing name.
    // With a rule value of 5, a list holding 7 ends with 5 when locked and keeps 7 when not; a
    // list without the name gets 5 either way. A lock without a value puts in an empty string.
    if (rule.locked)
      values.SetValue(name, rule.value.value_or(QString()));
    else if (rule.value && values.IndexOfName(name) < 0)
      values.SetValue(name, *rule.value);
  }
}

bool Tfrm_UserProp::SendsUserProperty(const QString& name, const QString& value) const {
  if (sitePolicies_.Empty()) return true;
  const TPolicyRule rule = sitePolicies_.For(name);
  if (rule.locked) return false;
  // An untouched default is not sent, since a stored copy would count as the user's own value and
  // hide later changes of the default. With default 5 and nothing loaded, 5 is held back and 7 is
  // sent; if the server had a value, 5 is sent too.
  return !(rule.value && *rule.value == value && !userPropBaseline_.Loaded(name));
}

void Tfrm_UserProp::ShowLocks() {
  // Built even when there are no policies, because the callback finds the origin of any bound
  // value. TreeViewChange repeats ShowLocks only once this object exists.
  if (!policyMarks_)
    policyMarks_ = std::make_unique<TPolicyMarks>(Widget(), [this](QWidget* widget) { return OriginShownAt(widget); });
  if (sitePolicies_.Empty()) return;
  for (auto& page : *fr_List)
    for (const auto& binding : page->Bindings().All()) {
      const TControl* first = binding->Controls().empty() ? nullptr : binding->Controls().front();
      if (!first) continue;
      // Looked up by path, with no user property check, so a value kept in client.ini can be
      // locked too.
      const TPolicyRule rule = sitePolicies_.For(binding->Key().Path());
      if (!rule.locked) continue;
      const auto showOrigin = [this, first] { ShowValueOrigin(first); };
      page->Lock(*binding);
      const QString text = LockText(rule);
      for (TControl* control : binding->Controls()) {
        control->SetEnabled(false);
        control->Widget()->setToolTip(text);
        control->Widget()->setAccessibleDescription(text);
      }
      policyMarks_->AddLockMark(first->Widget(), text, showOrigin);
    }
}

TValueLayers Tfrm_UserProp::ValueLayers(const TBoundValue& bound) const {
  TValueLayers layers;
  const TValueKey& key = bound.binding->Key();
  // ShowValueOrigin finds the binding through one of its controls, so front() has a control to
  // return.
  layers.caption = BoundCaption(*bound.page, *bound.binding->Controls().front());
  layers.path = key.Path();
  layers.secret = bound.binding->IsSecret();
  layers.builtIn = BuiltInText(*bound.page, key);
  const TPolicyRule rule = sitePolicies_.For(layers.path);
  layers.siteDefault = rule.value;
  layers.siteDefaultSource = rule.valueSource;
  layers.locked = rule.locked;
  layers.reason = rule.reason;
  layers.lockSource = rule.lockSource;
  if (key.IsUserProperty()) {
    layers.userValue = userPropBaseline_.Loaded(key.name);
    layers.userValueWhere =
        layers.userValue ? QStringLiteral("хранится на сервере") : QStringLiteral("на сервере не записано");
  } else {
    const TClientStores* stores = InstalledClientStores();
    if (stores && stores->ownValues.contains(layers.path)) layers.userValue = stores->ownValues.value(layers.path);
    layers.userValueWhere =
        layers.userValue ? QStringLiteral("записано в client.ini") : QStringLiteral("в client.ini не записано");
  }
  layers.shown = bound.binding->Text();
  return layers;
}

// The innermost bound control at the widget: a control's own parts and the controls a bound one
// holds show its value.
std::function<void()> Tfrm_UserProp::OriginShownAt(QWidget* widget) {
  for (const TControl* control = FindControl(widget); control && control != this; control = control->Parent())
    if (const TBoundValue bound = FindBinding(control)) {
      const TControl* first = bound.binding->Controls().front();
      // Only the control is captured: ShowValueOrigin looks its binding up again, so the layers
      // are gathered when the action runs.
      return [this, first] { ShowValueOrigin(first); };
    }
  return {};
}

void Tfrm_UserProp::ShowValueOrigin(const TControl* control) {
  if (const TBoundValue bound = FindBinding(control)) ShowValueLayers(Widget(), ValueLayers(bound));
}
