#pragma once
// A container that scrolls its children: they live in an area as large as they need (their
// extent, counting the minimum sizes of the aligned ones), seen through the box's viewport.
#include <QPointer>
#include <optional>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Borders.h"
#include "platform/vcl/Controls.h"

class QScrollBar;
class TScrollBox;

// One scroll bar of a scroll box. Range and Position are in pixels of the scrolled area.
class USERPROP_RUNTIME_EXPORT TControlScrollBar {
public:
  // With AutoScroll the range is the children's extent; without, the range set here.
  int Range() const;
  void SetRange(int range);
  int Position() const;
  void SetPosition(int position);
  // Whether the area follows the thumb while it is dragged, or moves when it is let go.
  bool Tracking() const;
  void SetTracking(bool tracking);
  // Shown because the range exceeds what the viewport shows.
  bool IsScrollBarVisible() const;

private:
  friend class TScrollBox;
  TControlScrollBar(TScrollBox& box, Qt::Orientation orientation) : box_(box), orientation_(orientation) {}
  QScrollBar* Bar() const;
  TScrollBox& box_;
  Qt::Orientation orientation_;
  int range_ = 0;
  std::optional<int> pendingPosition_;  // set while loading, before the children give the range
};

class USERPROP_RUNTIME_EXPORT TScrollBox : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TScrollBox(TComponent* owner);
  bool IsContainer() const override { return true; }

  TControlScrollBar& HorzScrollBar() { return horz_; }
  TControlScrollBar& VertScrollBar() { return vert_; }
  const TControlScrollBar& HorzScrollBar() const { return horz_; }
  const TControlScrollBar& VertScrollBar() const { return vert_; }
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool autoScroll);

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  // Kept for descriptions; bevels are drawn only with a BevelKind, which this box does not draw.
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut cut) { bevelInner_ = cut; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut cut) { bevelOuter_ = cut; }
  TBevelKind BevelKind() const { return bevelKind_; }
  void SetBevelKind(TBevelKind kind) { bevelKind_ = kind; }

  // The children's widgets live in the scrolled area; their positions are relative to its origin,
  // whatever the scroll position.
  QWidget* ClientWidget() const override;
  // The visible part: the viewport, without the border and the scroll bars shown.
  int ClientWidth() const override;
  int ClientHeight() const override;
  // Aligned children share the viewport, or more where their minimum sizes need more.
  QRect AlignRect() const override;
  // The box scrolls what does not fit instead of growing past its parent: its Constraints are the
  // room that the window holding it keeps, not a size the box forces on itself.
  bool ConstraintsLimitOwnBounds() const override { return false; }
  // The size the children need: aligned ones by their minimum sizes, the others by their bounds.
  QSize ContentExtent() const;

  void Loaded() override;

protected:
  bool WidgetEvent(QWidget* widget, QEvent* event) override;

private:
  friend class TControlScrollBar;
  // Sizes the scrolled area and shows the scroll bars that the range needs.
  void UpdateScrollArea();
  // The control that took the focus is scrolled into sight: in the innermost box that holds it,
  // then in each box around that one.
  void FocusChanged(QWidget* now);
  void ScrollInView(QWidget* widget);
  void ScheduleUpdate();
  QSize Range() const;

  TControlScrollBar horz_{*this, Qt::Horizontal};
  TControlScrollBar vert_{*this, Qt::Vertical};
  QPointer<QWidget> content_;
  // What the scrolled area was last fitted to: every layout pass asks again, mostly with nothing
  // changed, and fitting costs Qt a layout of the bars and the viewport.
  struct TFittedTo {
    QSize range;
    QSize available;
    const QStyle* style = nullptr;
    bool operator==(const TFittedTo&) const = default;
  };
  std::optional<TFittedTo> fittedTo_;
  bool autoScroll_ = true;
  bool updateScheduled_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvLowered;
  TBevelKind bevelKind_ = bkNone;
};
