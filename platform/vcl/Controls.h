#pragma once
// Controls: a TControl is the platform's idea of a control (position, alignment, anchors, own
// visibility and enabled flags, colour) over the Qt widget that shows it.
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/ClassInfo.h"
#include "platform/sysutils/Color.h"

class TWinControl;
class TCustomForm;
class TControlEvents;

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

using TAnchors = std::uint8_t;
inline constexpr TAnchors akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;

struct USERPROP_RUNTIME_EXPORT TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;  // 0: no constraint
};

class USERPROP_RUNTIME_EXPORT TControl : public TComponent {
  DECLARE_CLASS_INFO()
public:
  ~TControl() override;

  QWidget* Widget() const { return widget_; }
  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  void SetParentComponent(TComponent* parent) override;

  int Left() const { return Bounds().x(); }
  int Top() const { return Bounds().y(); }
  int Width() const { return Bounds().width(); }
  int Height() const { return Bounds().height(); }
  QRect BoundsRect() const { return Bounds(); }
  void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
  void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
  void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
  void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
  virtual void SetBounds(int left, int top, int width, int height);
  virtual int ClientWidth() const { return Width(); }
  virtual int ClientHeight() const { return Height(); }
  virtual void SetClientWidth(int value) { SetWidth(value); }
  virtual void SetClientHeight(int value) { SetHeight(value); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  const TSizeConstraints& Constraints() const { return constraints_; }
  void SetConstraints(const TSizeConstraints& constraints);

  // The control's own flag: a control on a hidden parent is still Visible.
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // On screen: visible itself and every parent up to a shown window.
  bool Showing() const;

  // The control's own flag, as Visible; a control is usable only when its parents are enabled too.
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TColor Color() const;
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool parentColor);

  const QString& Hint() const { return hint_; }
  void SetHint(const QString& hint);
  bool ShowHint() const;
  void SetShowHint(bool show);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool parent);

  // A control under the focus that types a dialog key itself (Enter in a memo) keeps it from the
  // form's buttons (KeyPath.h).
  virtual bool WantsSpecialKey(std::uint16_t key) const { return false; }

  virtual QString Caption() const { return caption_; }
  virtual void SetCaption(const QString& caption);
  // What a search finds the control by without the control showing it (`Keywords.Strings` in a
  // description): on a page, each line is one thing in the words a user may type for it.
  const QStringList& Keywords() const;
  void SetKeywords(const QStringList& keywords);

  // The form the control sits on, or null.
  TCustomForm* ParentForm() const;
  virtual bool IsWindowed() const { return false; }

  TNotifyEvent OnClick;
  virtual void Click();
  void Loaded() override;

  // Whether Constraints bound the control's own size; a control that scrolls what does not fit
  // answers false and keeps its constraints for the window that holds it, so that an enclosing
  // scroll box does not scroll it as well.
  virtual bool ConstraintsLimitOwnBounds() const { return true; }

  // Recomputes the position kept for the anchors from the current bounds and parent size.
  void UpdateAnchorRules();
  void ApplyAnchors(int parentWidth, int parentHeight);

protected:
  TControl(TComponent* owner, QWidget* widget);
  // A Qt event on the control's widget, or on a widget it watches (WatchWidget); return true to
  // consume it. An override that means its own widget only checks `widget == Widget()`.
  virtual bool WidgetEvent(QWidget* widget, QEvent* event);
  // Runs a signal of the control's widget, or of a part of it, through a handler that runs guarded
  // (RunGuarded). The connection belongs to the control: from the moment the control is being
  // destroyed the handler no longer runs, and the connection ends before the widget is freed, so
  // that a widget reporting its own teardown never reaches a half-destroyed control.
  template <class Sender, class Signal, class Handler>
  void Connect(Sender* sender, Signal signal, Handler&& handler);
  // Routes another widget's events (a part of the control, a child it lays out) to WidgetEvent.
  void WatchWidget(QWidget* widget);
  // A QObject, because a child being destroyed is no longer a widget when it leaves.
  void UnwatchWidget(QObject* widget);
  // Ends the connections and the watching now: for a destructor that still changes its widget
  // (empties a list) and must not hear the widget report it.
  void EndEvents();
  // After the bounds changed, for containers to lay out their children again.
  virtual void BoundsChanged(bool sizeChanged) {}
  // Where the widget's minimum size comes from (a form's counts its frame).
  virtual void ApplyMinimumSize();
  virtual void ApplyColor();
  void ApplyHint();
  // The widget shown or hidden as the control's Visible and Parent say.
  void ShowWidgetAsControl();
  void RequestParentAlign();
  // The bounds the widget takes, in its parent widget's coordinates.
  virtual void ApplyBounds();
  // A control whose size costs something to work out (a label measuring its text) may put that off
  // while nobody can see it: it marks its bounds stale, and MeasureBounds runs before anybody reads
  // them, in code or on screen. A change that the size depends on measures what is owed first.
  void MarkBoundsStale() { boundsStale_ = true; }
  void MeasureIfStale() {
    if (boundsStale_) MeasureStaleBounds();
  }
  virtual void MeasureBounds() {}

private:
  friend class TWinControl;
  friend class TCustomForm;
  friend class TControlEvents;
  QObject* EventContext() const;
  const QRect& Bounds() const {
    const_cast<TControl*>(this)->MeasureIfStale();
    return bounds_;
  }
  void MeasureStaleBounds();
  std::unique_ptr<TControlEvents> events_;
  QPointer<QWidget> widget_;
  const QWidget* madeWith_;  // the widget as FindControl knows it, gone or not
  TWinControl* parent_ = nullptr;
  QRect bounds_;
  TAlign align_ = alNone;
  TAnchors anchors_ = akLeft | akTop;
  TSizeConstraints constraints_;
  struct {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool valid = false;
  } anchorRules_;
  bool boundsStale_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = 0xFF00000F;  // clBtnFace
  bool colorSet_ = false;
  bool parentColor_ = false;
  QString hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  QString caption_;
  std::unique_ptr<QStringList> keywords_;  // few controls have any
};

// A control that draws itself and never takes the focus (labels, lines).
class USERPROP_RUNTIME_EXPORT TGraphicControl : public TControl {
  DECLARE_CLASS_INFO()
protected:
  using TControl::TControl;
};

class USERPROP_RUNTIME_EXPORT TWinControl : public TControl {
  DECLARE_CLASS_INFO()
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  bool IsWindowed() const override { return true; }
  // Only holds or scrolls other controls (panels, frames, group boxes, scroll boxes, forms); input
  // controls say false.
  virtual bool IsContainer() const { return false; }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }

  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop);
  // The windowed children in tab order.
  std::vector<TWinControl*> TabList() const;

  // Visible and enabled up to the form, so that the focus can go here.
  virtual bool CanFocus() const;
  virtual void SetFocus();
  bool Focused() const;

  // Lays out the aligned children in the client area, then the anchored ones.
  void AlignControls();
  // Where the children's widgets live (a scroll box's inner area, for instance).
  virtual QWidget* ClientWidget() const { return Widget(); }
  // The area that aligned children share, in the children's coordinates.
  virtual QRect AlignRect() const;

  // A control whose widget costs work to fill (a colour box's entries, an edit's text) may put that
  // off while nobody can see it: it marks its widget stale, and FillWidget runs when the widget is
  // first shown or reached by key, focus, mouse or wheel (from then on it is kept current), or when
  // something reads it. FillStaleWidget fills what waits now, for a reader through the control.
  void FillStaleWidget() const;
  // For a reader of the widget itself (code that holds the widget): fills what waits, and from then
  // on the widget is filled at once, shown or not.
  void KeepWidgetCurrent() const;
  void Loaded() override;

protected:
  TWinControl(TComponent* owner, QWidget* widget);
  void BoundsChanged(bool sizeChanged) override;
  bool WidgetEvent(QWidget* widget, QEvent* event) override;
  void ApplyColor() override;
  // Fills the widget now where it is visible or kept current, or while a screen reader is on (Qt's
  // interfaces read widgets directly), else when it is first needed. Nothing is filled while the
  // control is loading; Loaded fills what is owed.
  void MarkWidgetStale();
  bool WidgetStale() const { return widgetStale_; }
  virtual void FillWidget() {}

private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  std::vector<TControl*> controls_;  // in creation order, which is the z-order
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
  bool aligning_ = false;
  bool widgetStale_ = false;
  bool widgetKeptCurrent_ = false;
};

// Runs a piece of code that Qt called (an event, a signal), handing any exception to the
// application's handler instead of letting it cross Qt's event loop. A template, so that the
// thousands of events of an opening build no function object each.
template <class Action>
void RunGuarded(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}
// The control whose widget is this one or holds it; null for widgets of no control.
USERPROP_RUNTIME_EXPORT TControl* FindControl(QWidget* widget);
// The parent a new control's widget is made with: the place it is about to be put in while a
// TPlacingControls says so, else a hidden widget that keeps it until it is given a parent. A widget
// made without a parent is a window to Qt, which sets it up as one and undoes that when it is placed,
// and one moved from parent to parent is told so at every step: hundreds of times at every opening.
USERPROP_RUNTIME_EXPORT QWidget* NewControlWidgetParent();

// While it lives, controls made are about to be put in `parent` (null: nowhere known yet).
class USERPROP_RUNTIME_EXPORT TPlacingControls {
public:
  explicit TPlacingControls(TWinControl* parent);
  ~TPlacingControls();
  TPlacingControls(const TPlacingControls&) = delete;
  TPlacingControls& operator=(const TPlacingControls&) = delete;

private:
  QPointer<QWidget> previous_;
};

namespace control_detail {
// Callable with exactly the arguments the handler takes, so that Qt passes a signal's leading
// arguments as it does to the handler itself.
template <class Handler>
struct USERPROP_RUNTIME_EXPORT TGuarded {
  const TControl* control;
  Handler handler;
  template <class... Args>
  requires std::invocable<Handler&, Args...>
  void operator()(Args&&... args) {
    if (!control->Destroying()) RunGuarded([&] { handler(std::forward<Args>(args)...); });
  }
};
}  // namespace control_detail

template <class Sender, class Signal, class Handler>
void TControl::Connect(Sender* sender, Signal signal, Handler&& handler) {
  QObject::connect(sender, signal, EventContext(),
                   control_detail::TGuarded<std::decay_t<Handler>>{this, std::forward<Handler>(handler)});
}
