#include "host/ui/ElementsEnabled.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {
// The default and cancel buttons close the form; a form shown only for reading must still be
// closable with the mouse.
bool ClosesForm(const TWinControl* control) {
  const auto* button = dynamic_cast<const TButton*>(control);
  return button && (button->Default() || button->Cancel());
}

void Visit(TComponent* owner, bool enabled, const TCanChangeEnabled& filter) {
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* component = owner->Components(i);
    if (auto* control = dynamic_cast<TWinControl*>(component);
        control && !control->IsContainer() && !ClosesForm(control)) {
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
