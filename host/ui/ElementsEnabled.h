#pragma once
// Host helpers that forms use around their controls.
#include <cstdint>
#include <functional>

#include "platform/sysutils/RuntimeExport.h"

class TComponent;
class TControl;

// Asked for every control that SetElementsEnabled would change; setting `allow` false keeps it.
using TCanChangeEnabled = std::function<void(TControl* control, bool enabled, bool& allow)>;

// Sets the enabled state of the input controls among everything `owner` owns (edits, memos, check
// and radio buttons, combo and colour boxes, numeric and lookup edits, buttons, trees). Containers
// that only hold or scroll stay enabled, so every page can still be read and scrolled, and so do
// the default and cancel buttons, which close the form; the filter is not asked about them.
USERPROP_RUNTIME_EXPORT void SetElementsEnabled(bool enabled, TComponent* owner, const TCanChangeEnabled& filter = {});
