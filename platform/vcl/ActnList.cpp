/*
 * Ties actions to control links and to action lists by plain pointers held on both sides, so
 * whichever side is destroyed first clears the other's pointer. Changes of caption, hint,
 * visibility or enabled state go through Changed to the callbacks of the attached links. A key
 * goes through IsShortCut to Execute and on to OnExecute.
 */
#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/vcl/ClassInfo.h"

TActionLink::~TActionLink() { SetAction(nullptr); }

void TActionLink::SetAction(TAction* action) {
  if (action == action_) return;
  if (action_) {
    auto& links = action_->links_;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  action_ = action;
  if (action_) {
    action_->links_.push_back(this);
    // Unlinking makes no callback, so the control keeps the values it last took.
    if (changed_) changed_(*action_);
  }
}

TAction::TAction(TComponent* owner) : TComponent(owner) {}

TAction::~TAction() {
  SetActionList(nullptr);
  // The controls keep what they took from the action; they only stop following it.
  for (TActionLink* link : links_) link->action_ = nullptr;
}

void TAction::SetActionList(TActionList* list) {
  if (list == actionList_) return;
  if (actionList_) {
    auto& actions = actionList_->actions_;
    actions.erase(std::remove(actions.begin(), actions.end(), this), actions.end());
  }
  actionList_ = list;
  if (list) list->actions_.push_back(this);
}

void TAction::SetParentComponent(TComponent* parent) {
  if (auto* list = dynamic_cast<TActionList*>(parent)) SetActionList(list);
}

void TAction::Changed() {
  // A control may unlink itself while it is told (it is being hidden and freed, say).
  const std::vector<TActionLink*> links = links_;
  // A link that has left links_ may already be destroyed, so its pointer is looked up before it is
  // used.
  for (TActionLink* link : links)
    if (std::find(links_.begin(), links_.end(), link) != links_.end() && link->changed_) link->changed_(*this);
}

void TAction::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed();
}

void TAction::SetHint(const QString& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Changed();
}

// Links are not told: IsShortCut reads the value at each key press.
void TAction::SetShortCut(TShortCut shortCut) { shortCut_ = shortCut; }

void TAction::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed();
}

void TAction::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

bool TAction::Execute() {
  if (!enabled_ || !OnExecute) return false;
  OnExecute(this);
  return true;
}

BEGIN_CLASS_INFO(TAction, TComponent)
    .String(QStringLiteral("Caption"), &TAction::SetCaption)
    .String(QStringLiteral("Hint"), &TAction::SetHint)
    .Int(QStringLiteral("ShortCut"), &TAction::SetShortCutValue)
    .Bool(QStringLiteral("Visible"), &TAction::SetVisible)
    .Bool(QStringLiteral("Enabled"), &TAction::SetEnabled)
    .Event(QStringLiteral("OnExecute"), &TAction::OnExecute) END_CLASS_INFO()

TActionList::TActionList(TComponent* owner) : TBasicActionList(owner) {}

TActionList::~TActionList() {
  // Clears the pointers directly, because SetActionList would erase from actions_ while this loop
  // walks it.
  for (TAction* action : actions_) action->actionList_ = nullptr;
}

bool TActionList::IsShortCut(TShortCut shortCut) {
  // 0 marks an action without a shortcut, so it must match none.
  if (shortCut == 0) return false;
  // Copied: the action that runs may close and free the form, or change the list.
  const std::vector<TAction*> actions = actions_;
  for (TAction* action : actions)
    if (action->ShortCut() == shortCut && action->Enabled()) {
      // The result is ignored: an enabled action without a handler still takes the key. Returning
      // at once leaves the action and the list untouched after a handler that may have freed them.
      action->Execute();
      return true;
    }
  return false;
}

IMPLEMENT_EMPTY_CLASS_INFO(TActionList, TComponent)
