#pragma once
// Host helpers that forms use around their controls.
#include <cstdint>
#include <functional>

class TComponent;
class TWinControl;
class TControl;

// Asked for every control that SetElementsEnabled would change; setting `allow` false keeps it.
using TCanChangeEnabled = std::function<void(TControl* control, bool enabled, bool& allow)>;

// Sets the enabled state of the input controls among everything `owner` owns (edits, memos, check
// and radio buttons, combo and colour boxes, numeric and lookup edits, buttons, trees). Containers
// that only hold or scroll stay enabled, so every page can still be read and scrolled.
void SetElementsEnabled(bool enabled, TComponent* owner, const TCanChangeEnabled& filter = {});

inline constexpr unsigned WM_CHAR = 0x0102;
// Drops the messages of that number waiting for the window. On this toolkit only the character
// of the key being handled by the window's form can be waiting; it then reaches no control.
void KillMessage(TWinControl* window, unsigned message);

