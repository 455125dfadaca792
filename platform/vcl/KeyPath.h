#pragma once
// The path of a key press through a form, all of it in this unit. A press anywhere in a form's
// window is offered, in this order, and goes no further once a step takes it:
//
//   1. Shortcuts: the form's action lists; the first enabled action with the key's shortcut runs
//      (F9 runs OK wherever the focus is) and takes the key. A shortcut is not previewed.
//   2. Key preview: the form's OnKeyDown, when KeyPreview is on (host forms always have it on and
//      call their FormKeyDown). The handler takes the key by setting Key to 0, or by dropping the
//      key's character with KillMessage(form, WM_CHAR); the dialogs' Enter rule, EnterMovesFocus,
//      does the latter.
//   3. Tab and Shift+Tab move the focus in tab order.
//   4. Dialog keys, without modifiers: Esc clicks the form's usable cancel button; Enter clicks the
//      focused button, else the default button while the focus is on no other button; neither
//      when the control with the focus types the key itself (Enter in a memo).
//   5. The control with the focus; when it ignores the key, Qt hands it on to its parents.
//
// Steps 1 to 4 see each press once, at its first receiver: as Qt hands an ignored press on to the
// parents, the form is not offered it again, also when a handler showed a message box (and so
// read other key presses) in between. A handler that raises takes the key: the error goes to
// HandleException once and the press reaches no control.
#include <cstdint>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Keys.h"

class TCustomForm;
class TWinControl;

// What step 1 asks of an action list.
class USERPROP_RUNTIME_EXPORT TBasicActionList : public TComponent {
public:
  using TComponent::TComponent;
  // Runs the action bound to the shortcut, if there is an enabled one; true when one ran.
  virtual bool IsShortCut(TShortCut shortCut) = 0;
};

// Puts the key path in front of every key press of the application; the first form does it.
USERPROP_RUNTIME_EXPORT void InstallKeyPath();

inline constexpr unsigned WM_CHAR = 0x0102;
// Drops the messages of that number waiting for the window. Here only the character of the key
// press that the window's form is previewing can be waiting; dropping it takes the key (step 2).
USERPROP_RUNTIME_EXPORT void KillMessage(TWinControl* window, unsigned message);

// The dialogs' Enter, for their FormKeyDown: Enter moves the focus to the next control that can
// take it, Ctrl+Enter to the previous one, and the Enter reaches no control. Shift+Enter is left
// to the control, so that it is a memo's line break. Key itself is left as it came.
USERPROP_RUNTIME_EXPORT void EnterMovesFocus(TCustomForm& form, std::uint16_t Key, TShiftState Shift);
