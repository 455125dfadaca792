#include "host/ui/ElementsEnabled.h"

#include "platform/vcl/Forms.h"

namespace {
void Visit(TComponent* owner, bool enabled, const TCanChangeEnabled& filter) {
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* component = owner->Components(i);
    if (auto* control = dynamic_cast<TWinControl*>(component); control && !control->IsContainer()) {
      bool allow = true;
      if (filter) filter(control, enabled, allow);
      if (allow) control->SetEnabled(enabled);
    }
    // Pages own their own controls.
    Visit(component, enabled, filter);
  }
}
}  // namespace

void SetElementsEnabled(bool enabled, TComponent* owner, const TCanChangeEnabled& filter) {
  if (owner) Visit(owner, enabled, filter);
}
