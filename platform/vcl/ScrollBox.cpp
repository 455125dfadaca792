#include "platform/vcl/ScrollBox.h"

#include <QApplication>
#include <QChildEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

class ScrollAreaWidget : public QScrollArea {
public:
  ScrollAreaWidget() : QScrollArea(NewControlWidgetParent()) {}
  // Qt lays out the viewport and the bars on the next resize event, which a hidden widget gets
  // only once shown; the box needs the viewport's size at once, shown or not.
  void LayoutNow() { setViewportMargins(viewportMargins()); }
};

ScrollAreaWidget* AreaOf(QWidget* widget) { return static_cast<ScrollAreaWidget*>(widget); }

TScrollBox* EnclosingScrollBox(const TControl* control) {
  for (TControl* c = control ? control->Parent() : nullptr; c; c = c->Parent())
    if (auto* box = dynamic_cast<TScrollBox*>(c)) return box;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QScrollBar* TControlScrollBar::Bar() const {
  auto* area = AreaOf(box_.Widget());
  return orientation_ == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
}

int TControlScrollBar::Range() const {
  const QSize range = box_.Range();
  return orientation_ == Qt::Horizontal ? range.width() : range.height();
}

void TControlScrollBar::SetRange(int range) {
  range_ = std::max(range, 0);
  if (!box_.AutoScroll()) box_.AlignControls();
}

int TControlScrollBar::Position() const { return Bar()->value(); }

void TControlScrollBar::SetPosition(int position) {
  if (box_.Loading()) pendingPosition_ = position;
  Bar()->setValue(position);
}

bool TControlScrollBar::Tracking() const { return Bar()->hasTracking(); }

void TControlScrollBar::SetTracking(bool tracking) { Bar()->setTracking(tracking); }

bool TControlScrollBar::IsScrollBarVisible() const {
  auto* area = AreaOf(box_.Widget());
  const Qt::ScrollBarPolicy policy =
      orientation_ == Qt::Horizontal ? area->horizontalScrollBarPolicy() : area->verticalScrollBarPolicy();
  return policy == Qt::ScrollBarAlwaysOn;
}

// ---------------------------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner, new ScrollAreaWidget) {
  content_ = new QWidget(Widget());
  AreaOf(Widget())->setWidget(content_);
  // Scrolling a page never takes the focus from the control the user is in.
  Widget()->setFocusPolicy(Qt::NoFocus);
  WatchWidget(content_);
  // Tab, Enter and a click all move the focus; wherever it goes, the user sees where he types.
  Connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) { FocusChanged(now); });
  SetBorderStyle(bsSingle);
  SetBounds(0, 0, 185, 41);
}

bool TScrollBox::WidgetEvent(QWidget* widget, QEvent* event) {
  // A child that is not aligned moves without telling its parent, yet changes what there is to
  // scroll, so the box watches the geometry of every widget in the scrolled area itself.
  if (widget == content_) {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (event->type() == QEvent::ChildRemoved) {
        UnwatchWidget(child);
        ScheduleUpdate();
      } else if (child->isWidgetType()) {
        WatchWidget(static_cast<QWidget*>(child));
      }
    }
  } else if (widget != Widget()) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        ScheduleUpdate();
        break;
      default:
        break;
    }
  }
  return TWinControl::WidgetEvent(widget, event);
}

QWidget* TScrollBox::ClientWidget() const { return content_.data(); }

int TScrollBox::ClientWidth() const { return AreaOf(Widget())->viewport()->width(); }

int TScrollBox::ClientHeight() const { return AreaOf(Widget())->viewport()->height(); }

void TScrollBox::SetAutoScroll(bool autoScroll) {
  autoScroll_ = autoScroll;
  AlignControls();
}

void TScrollBox::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  AreaOf(Widget())->setFrameStyle(style == bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
  AlignControls();
}

QSize TScrollBox::ContentExtent() const {
  int stackedHeight = 0, stackedMinWidth = 0;  // top and bottom
  int sideWidth = 0, sideMinHeight = 0;        // left and right
  int clientMinWidth = 0, clientMinHeight = 0;
  int freeWidth = 0, freeHeight = 0;  // not aligned
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    if (!c->Visible()) continue;
    const TSizeConstraints& limits = c->Constraints();
    switch (c->Align()) {
      case alTop:
      case alBottom:
        stackedHeight += c->Height();
        stackedMinWidth = std::max(stackedMinWidth, limits.MinWidth);
        break;
      case alLeft:
      case alRight:
        sideWidth += c->Width();
        sideMinHeight = std::max(sideMinHeight, limits.MinHeight);
        break;
      case alClient:
        // One that scrolls by itself fits into the viewport rather than being scrolled as well.
        if (!c->ConstraintsLimitOwnBounds()) break;
        clientMinWidth = std::max(clientMinWidth, limits.MinWidth);
        clientMinHeight = std::max(clientMinHeight, limits.MinHeight);
        break;
      case alNone:
        freeWidth = std::max(freeWidth, c->Left() + c->Width());
        freeHeight = std::max(freeHeight, c->Top() + c->Height());
        break;
    }
  }
  return QSize(std::max({stackedMinWidth, sideWidth + clientMinWidth, freeWidth}),
               std::max(stackedHeight + std::max(sideMinHeight, clientMinHeight), freeHeight));
}

QSize TScrollBox::Range() const { return autoScroll_ ? ContentExtent() : QSize(horz_.range_, vert_.range_); }

QRect TScrollBox::AlignRect() const {
  // Every layout pass asks for the area first: the moment to fit the scrolled area to the children.
  const_cast<TScrollBox*>(this)->UpdateScrollArea();
  return QRect(QPoint(0, 0), content_ ? content_->size() : QSize());
}

void TScrollBox::UpdateScrollArea() {
  auto* area = AreaOf(Widget());
  if (!area || !content_) return;
  const QSize range = Range();
  const QSize available = area->contentsRect().size();
  const TFittedTo fitting{range, available, area->style()};
  if (fittedTo_ == fitting) return;
  const int barWidth = area->verticalScrollBar()->sizeHint().width();
  const int barHeight = area->horizontalScrollBar()->sizeHint().height();
  // Each bar takes room from the other direction, so one can make the other necessary.
  bool needVert = range.height() > available.height();
  const bool needHorz = range.width() > available.width() - (needVert ? barWidth : 0);
  if (needHorz && !needVert) needVert = range.height() > available.height() - barHeight;
  area->setHorizontalScrollBarPolicy(needHorz ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(needVert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area->LayoutNow();

  const QSize view = area->viewport()->size();
  content_->resize(std::max(view.width(), range.width()), std::max(view.height(), range.height()));
  auto fit = [](QScrollBar* bar, int content, int visible) {
    bar->setRange(0, std::max(0, content - visible));
    bar->setPageStep(std::max(1, visible));
  };
  fit(area->horizontalScrollBar(), content_->width(), view.width());
  fit(area->verticalScrollBar(), content_->height(), view.height());
  fittedTo_ = fitting;
}

void TScrollBox::FocusChanged(QWidget* now) {
  if (!now || !content_ || !content_->isAncestorOf(now)) return;
  // The innermost box acts for all of them, so that each outer one sees the inner one scrolled.
  const TControl* focused = FindControl(now);
  if (focused != this && EnclosingScrollBox(focused) != this) return;
  // The whole control, not only its text cursor: an edit shows its frame, a lookup edit its button.
  QWidget* shown = focused && focused != this ? focused->Widget() : now;
  for (TScrollBox* box = this; box; box = EnclosingScrollBox(box)) box->ScrollInView(shown);
}

void TScrollBox::ScrollInView(QWidget* widget) {
  UpdateScrollArea();
  auto* area = AreaOf(Widget());
  const QRect rect(widget->mapTo(content_.data(), QPoint(0, 0)), widget->size());
  const QRect visible(-content_->pos(), area->viewport()->size());
  // Just far enough to show it whole, its start first where it is larger than the view.
  auto follow = [](QScrollBar* bar, int start, int end, int viewStart, int viewEnd) {
    if (end - start > viewEnd - viewStart || start < viewStart)
      bar->setValue(start);
    else if (end > viewEnd)
      bar->setValue(bar->value() + end - viewEnd);
  };
  follow(area->horizontalScrollBar(), rect.left(), rect.right(), visible.left(), visible.right());
  follow(area->verticalScrollBar(), rect.top(), rect.bottom(), visible.top(), visible.bottom());
}

void TScrollBox::ScheduleUpdate() {
  if (updateScheduled_ || !content_) return;
  updateScheduled_ = true;
  QMetaObject::invokeMethod(
      content_.data(),
      [this] {
        updateScheduled_ = false;
        RunGuarded([this] { UpdateScrollArea(); });
      },
      Qt::QueuedConnection);
}

void TScrollBox::Loaded() {
  TWinControl::Loaded();
  AlignControls();
  for (TControlScrollBar* bar : {&horz_, &vert_}) {
    if (bar->pendingPosition_) bar->Bar()->setValue(*bar->pendingPosition_);
    bar->pendingPosition_.reset();
  }
}

namespace {
using TBarAccess = TControlScrollBar& (TScrollBox::*)();
const TBarAccess horz = &TScrollBox::HorzScrollBar, vert = &TScrollBox::VertScrollBar;

TPropertySetter BarPixels(TBarAccess bar, void (TControlScrollBar::*set)(int)) {
  return [bar, set](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
    ((static_cast<TScrollBox*>(c)->*bar)().*set)(ClassInfoBuilder<TScrollBox>::ScalePixels(ctx.Int(v), ctx.Scale()));
  };
}

TPropertySetter BarTracking(TBarAccess bar) {
  return [bar](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
    (static_cast<TScrollBox*>(c)->*bar)().SetTracking(ctx.Bool(v));
  };
}
}  // namespace

BEGIN_CLASS_INFO(TScrollBox, TWinControl)
    .Bool(QStringLiteral("AutoScroll"), &TScrollBox::SetAutoScroll)
    .Custom(QStringLiteral("HorzScrollBar.Range"), BarPixels(horz, &TControlScrollBar::SetRange))
    .Custom(QStringLiteral("HorzScrollBar.Position"), BarPixels(horz, &TControlScrollBar::SetPosition))
    .Custom(QStringLiteral("HorzScrollBar.Tracking"), BarTracking(horz))
    .Custom(QStringLiteral("VertScrollBar.Range"), BarPixels(vert, &TControlScrollBar::SetRange))
    .Custom(QStringLiteral("VertScrollBar.Position"), BarPixels(vert, &TControlScrollBar::SetPosition))
    .Custom(QStringLiteral("VertScrollBar.Tracking"), BarTracking(vert))
    .Enum(QStringLiteral("BorderStyle"), &TScrollBox::SetBorderStyle, kBorderStyleNames)
    .Enum(QStringLiteral("BevelInner"), &TScrollBox::SetBevelInner, kBevelCutNames)
    .Enum(QStringLiteral("BevelOuter"), &TScrollBox::SetBevelOuter, kBevelCutNames)
    .Enum(QStringLiteral("BevelKind"), &TScrollBox::SetBevelKind, kBevelKindNames) END_CLASS_INFO()
