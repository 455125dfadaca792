#include "platform/vcl/KeyPath.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The press whose preview is running, innermost first when a handler's message box previews
// another form's press; KillMessage marks it taken.
struct TPreview {
  TCustomForm* form;
  bool characterKilled = false;
  TPreview* outer;
};
TPreview*& CurrentPreview() {
  static TPreview* current = nullptr;
  return current;
}

bool ForEachOwned(TComponent* owner, const std::function<bool(TComponent*)>& visit) {
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (visit(c) || ForEachOwned(c, visit)) return true;
  }
  return false;
}

bool ForEachChild(TWinControl* parent, const std::function<bool(TControl*)>& visit) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (visit(c)) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && ForEachChild(w, visit)) return true;
  }
  return false;
}

bool RunShortCut(TCustomForm& form, TShortCut shortCut) {
  return ForEachOwned(&form, [shortCut](TComponent* c) {
    auto* list = dynamic_cast<TBasicActionList*>(c);
    return list && list->IsShortCut(shortCut);
  });
}

bool Preview(TCustomForm& form, std::uint16_t key, TShiftState shift) {
  if (!form.KeyPreview() || !form.OnKeyDown) return false;
  TPreview preview{&form, false, CurrentPreview()};
  CurrentPreview() = &preview;
  struct Restore {
    TPreview& preview;
    ~Restore() { CurrentPreview() = preview.outer; }
  } restore{preview};
  form.OnKeyDown(&form, key, shift);
  // On this toolkit a key press and the character it types are one event: dropping the character
  // means the control under the focus does not see this key press at all.
  return preview.characterKilled || key == 0;
}

bool ClickDialogButton(TCustomForm& form, std::uint16_t key) {
  TWinControl* active = form.ActiveControl();
  if (active && active->WantsSpecialKey(key)) return false;
  const bool focusOnButton = dynamic_cast<TButton*>(active) != nullptr;
  return ForEachChild(&form, [&](TControl* c) {
    auto* button = dynamic_cast<TButton*>(c);
    if (!button || !button->CanFocus()) return false;
    const bool acts = key == VK_ESCAPE ? button->Cancel() : button->Focused() || (button->Default() && !focusOnButton);
    if (!acts) return false;
    button->Click();
    return true;
  });
}

// Steps 1 to 4; true when one of them took the key.
bool HandleKeyPress(TCustomForm& form, const QKeyEvent& event) {
  std::uint16_t key = VirtualKeyFromQt(event.key());
  if (key == 0) return false;
  const TShiftState shift = ShiftStateFromQt(event.modifiers());
  if (RunShortCut(form, ShortCutFromKey(key, shift))) return true;
  if (Preview(form, key, shift)) return true;
  if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
    form.SelectNext(form.ActiveControl(), !(shift & ssShift), true);
    return true;
  }
  if ((key == VK_ESCAPE || key == VK_RETURN) && shift == 0) return ClickDialogButton(form, key);
  return false;
}

// Sees every key press of the application before its receiver, so that a form can take keys
// pressed in any of its controls, memos and buttons included.
class TKeyPathFilter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyRelease) Forget(event);
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    const auto& press = *static_cast<const QKeyEvent*>(event);
    if (HandedOn(press, widget)) return false;
    Remember(press, widget);
    // Only the form's own window: a window it opened (a lookup list, a colour dialog) keeps its keys.
    auto* form = dynamic_cast<TCustomForm*>(FindControl(widget->window()));
    if (!form || form->Widget() != widget->window()) return false;
    bool taken = true;  // unless HandleKeyPress returns: a handler that raised has taken the key
    RunGuarded([&] { taken = HandleKeyPress(*form, press); });
    return taken;
  }

private:
  // A press on its way from its first receiver to the parents. Qt builds a press on the stack, so
  // a later press may come at the address of an earlier one; an earlier press still on its way
  // (one whose handler opened a message box) is alive, so no other press shares its address.
  struct TPress {
    const QEvent* event;
    int key;
    Qt::KeyboardModifiers modifiers;
    QPointer<QWidget> firstReceiver;
  };

  bool HandedOn(const QKeyEvent& press, QWidget* widget) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const TPress& p) {
      return p.event == &press && p.key == press.key() && p.modifiers == press.modifiers() && p.firstReceiver &&
             widget != p.firstReceiver && widget->isAncestorOf(p.firstReceiver);
    });
  }
  void Remember(const QKeyEvent& press, QWidget* widget) {
    Forget(&press);
    // Presses are forgotten at their key's release; one whose release went elsewhere is dropped
    // here, beyond any depth of message boxes opened from key handlers.
    if (presses_.size() >= 16) presses_.erase(presses_.begin());
    presses_.push_back({&press, press.key(), press.modifiers(), widget});
  }
  void Forget(const QEvent* event) {
    presses_.erase(
        std::remove_if(presses_.begin(), presses_.end(), [event](const TPress& p) { return p.event == event; }),
        presses_.end());
  }

  std::vector<TPress> presses_;
};

}  // namespace

void InstallKeyPath() {
  static TKeyPathFilter* filter = nullptr;
  if (!filter && qApp) {
    filter = new TKeyPathFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
  }
}

void KillMessage(TWinControl* window, unsigned message) {
  if (message != WM_CHAR || !window) return;
  TCustomForm* form = window->ParentForm();
  for (TPreview* preview = CurrentPreview(); preview; preview = preview->outer)
    if (preview->form == form) {
      preview->characterKilled = true;
      return;
    }
}

void EnterMovesFocus(TCustomForm& form, std::uint16_t Key, TShiftState Shift) {
  if (Key != VK_RETURN || (Shift & ssShift)) return;
  form.SelectNext(form.ActiveControl(), !(Shift & ssCtrl), true);
  KillMessage(&form, WM_CHAR);
}
