#pragma once
// Keys as the platform names them: virtual-key codes, the shift state and shortcut values.
#include <QKeyEvent>
#include <cstdint>
#include <functional>

#include "platform/sysutils/RuntimeExport.h"

class TObject;

using TShiftState = std::uint8_t;
inline constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;

inline constexpr std::uint16_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33,
                               VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
                               VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_F1 = 112, VK_F9 = 120, VK_F12 = 123;

// `var Key` in a key event: a handler may change it, 0 meaning "handled, go no further".
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;

// A shortcut is the key code with modifier bits, as form descriptions store it (F9 is 120).
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

// 0 for keys that have no virtual-key code.
USERPROP_RUNTIME_EXPORT std::uint16_t VirtualKeyFromQt(int qtKey);
USERPROP_RUNTIME_EXPORT TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);
USERPROP_RUNTIME_EXPORT TShortCut ShortCutFromKey(std::uint16_t key, TShiftState shift);
