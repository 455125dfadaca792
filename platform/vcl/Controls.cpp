#include "platform/vcl/Controls.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QPalette>
#include <QVariant>
#include <algorithm>

#include "platform/sysutils/Exception.h"
#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

// The control's end of Qt: the filter that hands the events of its widget, and of the widgets it
// watches, to WidgetEvent, and the context of its signal connections. The control owns it, so both
// end with the control rather than with a widget that may outlive it.
class TControlEvents : public QObject {
public:
  explicit TControlEvents(TControl* control) : control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    bool consumed = false;
    RunGuarded([&] { consumed = control_->WidgetEvent(static_cast<QWidget*>(watched), event); });
    return consumed;
  }

private:
  TControl* control_;
};

namespace {
// Every control by its widget. A widget that Qt deleted first leaves its entry until its control
// goes, and the entry then names a control whose widget is gone, which a look-up checks.
QHash<const QWidget*, TControl*>& ControlsByWidget() {
  static QHash<const QWidget*, TControl*> controls;
  return controls;
}
}  // namespace

TControl* FindControl(QWidget* widget) {
  const QHash<const QWidget*, TControl*>& controls = ControlsByWidget();
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (TControl* control = controls.value(w); control && control->Widget() == w) return control;
  return nullptr;
}

namespace {
QPointer<QWidget> placing;

QWidget* UnplacedControls() {
  static QPointer<QWidget> unplaced;
  if (!unplaced) {
    unplaced = new QWidget;
    // Gone with the application, after the forms and controls that it outlives.
    QObject::connect(qApp, &QObject::destroyed, unplaced, [] { delete unplaced.data(); });
  }
  return unplaced;
}
}  // namespace

QWidget* NewControlWidgetParent() { return placing ? placing.data() : UnplacedControls(); }

TPlacingControls::TPlacingControls(TWinControl* parent) : previous_(placing) {
  placing = parent ? parent->ClientWidget() : nullptr;
}

TPlacingControls::~TPlacingControls() { placing = previous_; }

// ---------------------------------------------------------------------------------------------

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget), madeWith_(widget) {
  ControlsByWidget().insert(widget, this);
  events_ = std::make_unique<TControlEvents>(this);
  widget->installEventFilter(events_.get());
  bounds_ = QRect(0, 0, 0, 0);
}

TControl::~TControl() {
  EndEvents();
  MarkDestroying();
  DestroyComponents();
  if (parent_) parent_->RemoveControl(this);
  if (auto entry = ControlsByWidget().find(madeWith_); entry != ControlsByWidget().end() && entry.value() == this)
    ControlsByWidget().erase(entry);
  delete widget_.data();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(this);
  parent_ = parent;
  if (widget_) {
    // A widget made in its place (see TPlacingControls) is left there: moving it is not free.
    QWidget* place = parent ? parent->ClientWidget() : nullptr;
    if (!place || widget_->parentWidget() != place) widget_->setParent(place);
    ApplyBounds();
    ShowWidgetAsControl();
  }
  if (parent) {
    parent->InsertControl(this);
    ApplyColor();
    ApplyHint();
    UpdateAnchorRules();
    RequestParentAlign();
  }
}

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* control = ComponentCast<TWinControl>(parent)) SetParent(control);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Bounds set from outside win over a measurement still owed from before.
  MeasureIfStale();
  // While a description is read, sizes stay as designed so that anchors and alignment start from
  // the design; Loaded applies the constraints.
  if (ConstraintsLimitOwnBounds() && !Loading()) {
    if (constraints_.MinWidth > 0) width = std::max(width, constraints_.MinWidth);
    if (constraints_.MinHeight > 0) height = std::max(height, constraints_.MinHeight);
    if (constraints_.MaxWidth > 0) width = std::min(width, constraints_.MaxWidth);
    if (constraints_.MaxHeight > 0) height = std::min(height, constraints_.MaxHeight);
  }
  const QRect bounds(left, top, std::max(width, 0), std::max(height, 0));
  if (bounds == bounds_) return;
  const bool sizeChanged = bounds.size() != bounds_.size();
  bounds_ = bounds;
  ApplyBounds();
  BoundsChanged(sizeChanged);
  if (parent_ && !parent_->aligning_) {
    UpdateAnchorRules();
    if (align_ != alNone) RequestParentAlign();
  }
}

void TControl::ApplyBounds() {
  if (widget_) widget_->setGeometry(bounds_);
}

void TControl::MeasureStaleBounds() {
  boundsStale_ = false;
  MeasureBounds();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestParentAlign();
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  UpdateAnchorRules();
}

void TControl::SetConstraints(const TSizeConstraints& constraints) {
  constraints_ = constraints;
  ApplyMinimumSize();
  SetBounds(Left(), Top(), Width(), Height());
}

void TControl::ApplyMinimumSize() {
  if (!widget_) return;
  if (ConstraintsLimitOwnBounds())
    widget_->setMinimumSize(constraints_.MinWidth, constraints_.MinHeight);
  else
    widget_->setMinimumSize(0, 0);
}

void TControl::UpdateAnchorRules() {
  if (!parent_) return;
  anchorRules_.left = Left();
  anchorRules_.top = Top();
  anchorRules_.right = parent_->ClientWidth() - (Left() + Width());
  anchorRules_.bottom = parent_->ClientHeight() - (Top() + Height());
  anchorRules_.valid = true;
}

void TControl::ApplyAnchors(int parentWidth, int parentHeight) {
  // Held by its left and top edges a control stays as it is, whatever its parent's size: its
  // bounds need not even be known.
  if (align_ != alNone || anchors_ == (akLeft | akTop)) return;
  if (!anchorRules_.valid) return UpdateAnchorRules();
  int left = Left(), top = Top(), width = Width(), height = Height();
  if ((anchors_ & akRight) && (anchors_ & akLeft)) {
    left = anchorRules_.left;
    width = parentWidth - anchorRules_.right - left;
  } else if (anchors_ & akRight) {
    left = parentWidth - anchorRules_.right - width;
  }
  if ((anchors_ & akBottom) && (anchors_ & akTop)) {
    top = anchorRules_.top;
    height = parentHeight - anchorRules_.bottom - top;
  } else if (anchors_ & akBottom) {
    top = parentHeight - anchorRules_.bottom - height;
  }
  SetBounds(left, top, width, height);
}

void TControl::RequestParentAlign() {
  if (parent_ && !Destroying()) parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (widget_ && parent_) ShowWidgetAsControl();
  RequestParentAlign();
}

void TControl::ShowWidgetAsControl() {
  if (!visible_ || !parent_) {
    widget_->setVisible(false);
    return;
  }
  // A child that was never hidden on purpose shows with its parent; showing it before then would
  // only cost Qt a round of events for each control as a form is read.
  const QWidget* place = widget_->parentWidget();
  const bool waitsForParent = !widget_->testAttribute(Qt::WA_WState_ExplicitShowHide) && place && !place->isVisible();
  if (widget_->isHidden() && !waitsForParent) widget_->setVisible(true);
}

bool TControl::Showing() const { return widget_ && widget_->isVisible(); }

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_) widget_->setEnabled(enabled);
}

TColor TControl::Color() const { return parentColor_ && parent_ ? parent_->Color() : color_; }

void TControl::SetColor(TColor color) {
  color_ = color;
  colorSet_ = true;
  parentColor_ = false;
  ApplyColor();
}

void TControl::SetParentColor(bool parentColor) {
  parentColor_ = parentColor;
  if (parentColor && parent_) color_ = parent_->Color();
  ApplyColor();
}

void TControl::ApplyColor() {
  if (!widget_) return;
  if (parentColor_) {
    // An empty palette resolves nothing, so the widget shows whatever its parent shows.
    widget_->setPalette(QPalette());
    widget_->setAutoFillBackground(false);
  } else if (colorSet_) {
    QPalette palette = widget_->palette();
    palette.setColor(widget_->backgroundRole(), ColorToQColor(color_, palette.color(widget_->backgroundRole())));
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
  }
}

void TControl::SetHint(const QString& hint) {
  hint_ = hint;
  ApplyHint();
}

bool TControl::ShowHint() const { return parentShowHint_ && parent_ ? parent_->ShowHint() : showHint_; }

void TControl::SetShowHint(bool show) {
  showHint_ = show;
  parentShowHint_ = false;
  ApplyHint();
}

void TControl::SetParentShowHint(bool parent) {
  parentShowHint_ = parent;
  ApplyHint();
}

void TControl::ApplyHint() {
  if (!widget_) return;
  // Qt tells the widget of every change of its tip, the same one included.
  const QString tip = ShowHint() ? hint_ : QString();
  if (widget_->toolTip() != tip) widget_->setToolTip(tip);
}

void TControl::SetCaption(const QString& caption) { caption_ = caption; }

TCustomForm* TControl::ParentForm() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (auto* form = ComponentCast<TCustomForm>(const_cast<TControl*>(c))) return form;
  return nullptr;
}

void TControl::Loaded() {
  TComponent::Loaded();
  SetBounds(Left(), Top(), Width(), Height());
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

bool TControl::WidgetEvent(QWidget* widget, QEvent* event) {
  // Stale bounds are measured before the widget is first drawn.
  if (widget == widget_ && event->type() == QEvent::Show) MeasureIfStale();
  return false;
}

QObject* TControl::EventContext() const { return events_.get(); }

void TControl::WatchWidget(QWidget* widget) {
  if (events_ && widget) widget->installEventFilter(events_.get());
}

void TControl::UnwatchWidget(QObject* widget) {
  if (events_ && widget) widget->removeEventFilter(events_.get());
}

void TControl::EndEvents() { events_.reset(); }

namespace {
// `Constraints.MinWidth = 472` and the like: each member set on its own.
template <int TSizeConstraints::*Member>
TPropertySetter ConstraintSetter() {
  return [](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
    auto* control = static_cast<TControl*>(c);
    TSizeConstraints constraints = control->Constraints();
    constraints.*Member = ClassInfoBuilder<TControl>::ScalePixels(ctx.Int(v), ctx.Scale());
    control->SetConstraints(constraints);
  };
}
}  // namespace

const QStringList& TControl::Keywords() const {
  static const QStringList none;
  return keywords_ ? *keywords_ : none;
}

void TControl::SetKeywords(const QStringList& keywords) {
  if (keywords.isEmpty())
    keywords_.reset();
  else
    keywords_ = std::make_unique<QStringList>(keywords);
}

BEGIN_CLASS_INFO(TControl, TComponent)
    .Pixels(QStringLiteral("Left"), &TControl::SetLeft)
    .Pixels(QStringLiteral("Top"), &TControl::SetTop)
    .Pixels(QStringLiteral("Width"), &TControl::SetWidth)
    .Pixels(QStringLiteral("Height"), &TControl::SetHeight)
    .Pixels(QStringLiteral("ClientWidth"), &TControl::SetClientWidth)
    .Pixels(QStringLiteral("ClientHeight"), &TControl::SetClientHeight)
    .Enum(QStringLiteral("Align"), &TControl::SetAlign,
          {{"alNone", alNone},
           {"alTop", alTop},
           {"alBottom", alBottom},
           {"alLeft", alLeft},
           {"alRight", alRight},
           {"alClient", alClient}})
    .Set(QStringLiteral("Anchors"), &TControl::SetAnchors,
         {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}})
    .Custom(QStringLiteral("Constraints.MinWidth"), ConstraintSetter<&TSizeConstraints::MinWidth>())
    .Custom(QStringLiteral("Constraints.MinHeight"), ConstraintSetter<&TSizeConstraints::MinHeight>())
    .Custom(QStringLiteral("Constraints.MaxWidth"), ConstraintSetter<&TSizeConstraints::MaxWidth>())
    .Custom(QStringLiteral("Constraints.MaxHeight"), ConstraintSetter<&TSizeConstraints::MaxHeight>())
    .Bool(QStringLiteral("Visible"), &TControl::SetVisible)
    .Bool(QStringLiteral("Enabled"), &TControl::SetEnabled)
    .Color(QStringLiteral("Color"), &TControl::SetColor)
    .Bool(QStringLiteral("ParentColor"), &TControl::SetParentColor)
    .String(QStringLiteral("Hint"), &TControl::SetHint)
    .Bool(QStringLiteral("ShowHint"), &TControl::SetShowHint)
    .Bool(QStringLiteral("ParentShowHint"), &TControl::SetParentShowHint)
    .String(QStringLiteral("Caption"), &TControl::SetCaption)
    .Custom(QStringLiteral("Keywords.Strings"),
            [](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
              static_cast<TControl*>(c)->SetKeywords(ctx.Items(v, TFormValue::Kind::StringList));
            })
    .Event(QStringLiteral("OnClick"), &TControl::OnClick) END_CLASS_INFO()

IMPLEMENT_EMPTY_CLASS_INFO(TGraphicControl, TControl)

// ---------------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TWinControl(owner, new QWidget(NewControlWidgetParent())) {}

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {}

TWinControl::~TWinControl() {
  MarkDestroying();
  DestroyComponents();
  // Children owned elsewhere outlive this parent: take their widgets out before ours goes.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  if (auto* windowed = ComponentCast<TWinControl>(control)) tabList_.push_back(windowed);
}

void TWinControl::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
  // A control that goes with its owner (a form or frame closing) is not laid out again child by child.
  const bool goingToo = Destroying() || (Owner() && Owner()->Destroying());
  if (!goingToo) AlignControls();
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

void TWinControl::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  // A control out of the tab order still takes the focus when clicked, as on the platform.
  if (Widget() && Widget()->focusPolicy() != Qt::NoFocus)
    Widget()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

std::vector<TWinControl*> TWinControl::TabList() const { return tabList_; }

bool TWinControl::CanFocus() const {
  TCustomForm* form = ParentForm();
  if (!form || !form->Showing()) return false;
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return Widget() && Widget()->focusPolicy() != Qt::NoFocus;
}

void TWinControl::SetFocus() {
  if (!CanFocus())
    throw EFormError(
        QStringLiteral("Внутренняя ошибка программы: нельзя передать фокус недоступному или невидимому окну"));
  Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
  if (!Widget()) return false;
  QWidget* target = Widget()->focusProxy() ? Widget()->focusProxy() : Widget();
  return Widget()->window()->focusWidget() == target;
}

QRect TWinControl::AlignRect() const { return QRect(0, 0, ClientWidth(), ClientHeight()); }

void TWinControl::AlignControls() {
  if (aligning_ || Destroying()) return;
  aligning_ = true;
  struct Restore {
    bool& flag;
    ~Restore() { flag = false; }
  } restore{aligning_};

  const QRect area = AlignRect();  // a scroll box fits its area to its children here
  // Only a control held by its right or bottom edge moves with the area: the others are not asked
  // for the area's size, which a scroll box reads from its viewport.
  const auto applyAnchors = [this] {
    for (TControl* c : controls_)
      if (c->Align() == alNone && c->Anchors() != (akLeft | akTop)) c->ApplyAnchors(ClientWidth(), ClientHeight());
  };
  // Most containers align none of their controls: they go straight to the anchors.
  if (std::none_of(controls_.begin(), controls_.end(), [](const TControl* c) { return c->Align() != alNone; }))
    return applyAnchors();
  int left = area.left(), top = area.top(), right = area.left() + area.width(), bottom = area.top() + area.height();
  auto aligned = [this](TAlign align) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->Visible() && c->Align() == align) list.push_back(c);
    return list;
  };
  auto byKey = [](auto key) { return [key](TControl* a, TControl* b) { return key(a) < key(b); }; };

  auto tops = aligned(alTop);
  std::stable_sort(tops.begin(), tops.end(), byKey([](TControl* c) { return c->Top(); }));
  for (TControl* c : tops) {
    c->SetBounds(left, top, right - left, c->Height());
    top += c->Height();
  }
  auto bottoms = aligned(alBottom);
  std::stable_sort(bottoms.begin(), bottoms.end(), byKey([](TControl* c) { return -(c->Top() + c->Height()); }));
  for (TControl* c : bottoms) {
    c->SetBounds(left, bottom - c->Height(), right - left, c->Height());
    bottom -= c->Height();
  }
  auto lefts = aligned(alLeft);
  std::stable_sort(lefts.begin(), lefts.end(), byKey([](TControl* c) { return c->Left(); }));
  for (TControl* c : lefts) {
    c->SetBounds(left, top, c->Width(), bottom - top);
    left += c->Width();
  }
  auto rights = aligned(alRight);
  std::stable_sort(rights.begin(), rights.end(), byKey([](TControl* c) { return -(c->Left() + c->Width()); }));
  for (TControl* c : rights) {
    c->SetBounds(right - c->Width(), top, c->Width(), bottom - top);
    right -= c->Width();
  }
  for (TControl* c : aligned(alClient)) c->SetBounds(left, top, right - left, bottom - top);
  applyAnchors();
}

void TWinControl::BoundsChanged(bool sizeChanged) {
  if (sizeChanged) AlignControls();
}

bool TWinControl::WidgetEvent(QWidget* widget, QEvent* event) {
  if (widget == Widget()) {
    switch (event->type()) {
      // Shown, or reached by the keyboard or the mouse before that: what waits must be there first.
      case QEvent::Show:
      case QEvent::KeyPress:
      case QEvent::FocusIn:
      case QEvent::MouseButtonPress:
      case QEvent::Wheel:
        KeepWidgetCurrent();
        break;
      default:
        break;
    }
  }
  if (widget == Widget() && event->type() == QEvent::Resize && !widget->isWindow()) {
    // Qt resized us (a splitter, a scroll area): take the new size as ours and lay out again.
    const QSize size = Widget()->size();
    if (size != BoundsRect().size()) SetBounds(Left(), Top(), size.width(), size.height());
  }
  return TControl::WidgetEvent(widget, event);
}

namespace {
bool FillsAtOnce(const TWinControl& control, bool keptCurrent) {
  return keptCurrent || control.Widget()->isVisible() || QAccessible::isActive();
}
}  // namespace

void TWinControl::MarkWidgetStale() {
  InstallControlAccessibility();
  widgetStale_ = true;
  if (!Loading() && FillsAtOnce(*this, widgetKeptCurrent_)) FillStaleWidget();
}

void TWinControl::FillStaleWidget() const {
  if (!widgetStale_ || Loading()) return;
  auto* self = const_cast<TWinControl*>(this);
  // Not stale while it fills, so that it may read its own entries; still stale if filling failed.
  self->widgetStale_ = false;
  try {
    self->FillWidget();
  } catch (...) {
    self->widgetStale_ = true;
    throw;
  }
}

void TWinControl::KeepWidgetCurrent() const {
  const_cast<TWinControl*>(this)->widgetKeptCurrent_ = true;
  FillStaleWidget();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (widgetStale_ && FillsAtOnce(*this, widgetKeptCurrent_)) FillStaleWidget();
}

void TWinControl::ApplyColor() {
  TControl::ApplyColor();
  for (TControl* c : controls_)
    if (c->ParentColor()) c->SetParentColor(true);
}

BEGIN_CLASS_INFO(TWinControl, TControl)
    .Int(QStringLiteral("TabOrder"), &TWinControl::SetTabOrder)
    .Bool(QStringLiteral("TabStop"), &TWinControl::SetTabStop) END_CLASS_INFO()
