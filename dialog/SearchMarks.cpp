/*
 * Draws search marks from the paint event of each found control's parent. Mark gives every such
 * parent one painter object, a child with a fixed object name that filters the parent's events,
 * and hands it the widgets to frame. IsMarked finds the painter again by that name, so it needs no
 * TSearchMarks instance. Clear deletes the painters, whose destructors request the repaint that
 * removes the marks.
 */
#include "dialog/SearchMarks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace {

const char* const kPainterName = "userprop.searchmarks";

// Paints, on a parent, the marks of its marked children: the parent paints itself first, then the
// marks go on top of its background, and the children paint over that afterwards.
class TMarkPainter : public QObject {
public:
  explicit TMarkPainter(QWidget* parent) : QObject(parent), parent_(parent) {
    setObjectName(QString::fromLatin1(kPainterName));
    parent->installEventFilter(this);
  }
  // When the parent itself is being destroyed, parent_ is already null here, so no update reaches
  // a dying widget.
  ~TMarkPainter() override {
    for (const QPointer<QWidget>& child : marked_)
      if (child && parent_) parent_->update(Area(child));
  }

  void Add(QWidget* child) {
    marked_.emplace_back(child);
    parent_->update(Area(child));
  }
  bool Holds(const QWidget* child) const {
    return std::any_of(marked_.begin(), marked_.end(), [&](const QPointer<QWidget>& c) { return c == child; });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The sendEvent below passes through this filter again; painting_ lets that inner event reach
    // the parent instead of recursing without end.
    if (watched != parent_ || event->type() != QEvent::Paint || painting_) return false;
    painting_ = true;
    QCoreApplication::sendEvent(parent_, event);
    painting_ = false;
    QPainter painter(parent_);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor highlight = parent_->palette().color(QPalette::Highlight);
    QColor tint = highlight;
    tint.setAlpha(40);
    for (const QPointer<QWidget>& child : marked_) {
      if (!child || !child->isVisible()) continue;
      // The rectangle lies 2 px outside the control and the pen is 2 px wide, so the line covers 1
      // to 3 px outside, ending at kMargin.
      const QRectF frame = QRectF(child->geometry())
                               .adjusted(-TSearchMarks::kMargin + 1, -TSearchMarks::kMargin + 1,
                                         TSearchMarks::kMargin - 1, TSearchMarks::kMargin - 1);
      painter.setPen(Qt::NoPen);
      painter.setBrush(tint);
      painter.drawRoundedRect(frame, 3, 3);
      painter.setPen(QPen(highlight, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(frame, 3, 3);
    }
    // The parent has already painted; returning false would paint it again over the marks.
    return true;
  }

private:
  static QRect Area(const QWidget* child) {
    return child->geometry().adjusted(-TSearchMarks::kMargin - 1, -TSearchMarks::kMargin - 1, TSearchMarks::kMargin + 1,
                                      TSearchMarks::kMargin + 1);
  }
  QPointer<QWidget> parent_;
  std::vector<QPointer<QWidget>> marked_;
  bool painting_ = false;
};

TMarkPainter* PainterOf(const QWidget* parent) {
  // TMarkPainter has no Q_OBJECT, so findChild cannot select it by type: the cast relies on no
  // other direct child bearing this name.
  return parent ? static_cast<TMarkPainter*>(
                      parent->findChild<QObject*>(QString::fromLatin1(kPainterName), Qt::FindDirectChildrenOnly))
                : nullptr;
}

}  // namespace

void TSearchMarks::Mark(const std::vector<QWidget*>& widgets) {
  Clear();
  for (QWidget* widget : widgets) {
    // A widget listed twice would get its translucent tint twice and look darker.
    if (!widget || !widget->parentWidget() || IsMarked(widget)) continue;
    TMarkPainter* painter = PainterOf(widget->parentWidget());
    if (!painter) {
      painter = new TMarkPainter(widget->parentWidget());
      painters_.emplace_back(painter);
    }
    painter->Add(widget);
  }
}

void TSearchMarks::Clear() {
  for (const QPointer<QObject>& painter : painters_) delete painter.data();
  painters_.clear();
}

bool TSearchMarks::IsMarked(const QWidget* widget) {
  const TMarkPainter* painter = widget ? PainterOf(widget->parentWidget()) : nullptr;
  return painter && painter->Holds(widget);
}
