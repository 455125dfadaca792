#pragma once
// Actions: a command with its caption, hint, shortcut, visibility and enabled state, kept once and
// shared by the controls that show it. The form asks its action lists about every key first, so a
// shortcut works wherever the focus is inside the form.
#include <QString>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeyPath.h"

class TAction;
class TActionList;

// What a control holds to follow an action: told of every change of the action's properties, and
// forgotten by it (or forgetting it) when either side is destroyed first.
class USERPROP_RUNTIME_EXPORT TActionLink {
public:
  using TChanged = std::function<void(const TAction& action)>;
  explicit TActionLink(TChanged changed) : changed_(std::move(changed)) {}
  ~TActionLink();
  TActionLink(const TActionLink&) = delete;
  TActionLink& operator=(const TActionLink&) = delete;

  TAction* Action() const { return action_; }
  // Links to the action (null unlinks) and hands its current properties to the control at once.
  void SetAction(TAction* action);

private:
  friend class TAction;
  TAction* action_ = nullptr;
  TChanged changed_;
};

class USERPROP_RUNTIME_EXPORT TAction : public TComponent {
  DECLARE_CLASS_INFO()
public:
  explicit TAction(TComponent* owner);
  ~TAction() override;

  TActionList* ActionList() const { return actionList_; }
  void SetActionList(TActionList* list);
  // A description places an action inside its list; the form still owns it.
  void SetParentComponent(TComponent* parent) override;

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  const QString& Hint() const { return hint_; }
  void SetHint(const QString& hint);
  // 0 means none; otherwise a key code with scShift/scCtrl/scAlt, as descriptions store it.
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);
  void SetShortCutValue(int value) { SetShortCut(static_cast<TShortCut>(value)); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Runs OnExecute when the action is enabled and has a handler; true when it ran.
  bool Execute();
  TNotifyEvent OnExecute;

private:
  friend class TActionLink;
  friend class TActionList;
  void Changed();
  TActionList* actionList_ = nullptr;
  std::vector<TActionLink*> links_;
  QString caption_;
  QString hint_;
  TShortCut shortCut_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
};

class USERPROP_RUNTIME_EXPORT TActionList : public TBasicActionList {
  DECLARE_CLASS_INFO()
public:
  explicit TActionList(TComponent* owner);
  ~TActionList() override;

  int ActionCount() const { return static_cast<int>(actions_.size()); }
  TAction* Actions(int index) const { return actions_.at(static_cast<std::size_t>(index)); }
  // The first enabled action with this shortcut runs; a hidden one too, as on the platform.
  bool IsShortCut(TShortCut shortCut) override;

private:
  friend class TAction;
  std::vector<TAction*> actions_;
};
