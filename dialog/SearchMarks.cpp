/*
 * Draws each search mark through an event filter that is a child object of the widget it watches.
 * Marking clears the old set first, then installs one filter per widget. The child's object name
 * is what tells a marked widget from an unmarked one.
 */
#include "dialog/SearchMarks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

namespace {

const char* const kPainterName = "userprop.searchmark";

// Lets the widget paint itself, then paints the mark over it, within the same paint event.
class TMarkPainter : public QObject {
public:
  explicit TMarkPainter(QWidget* widget) : QObject(widget), widget_(widget) {
    setObjectName(QString::fromLatin1(kPainterName));
    widget->installEventFilter(this);
    widget->update();
  }
  ~TMarkPainter() override {
    if (widget_) widget_->update();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ || event->type() != QEvent::Paint || painting_) return false;
    painting_ = true;
    // The event sent again comes back through this filter, where painting_ lets it pass to the
    // widget. Returning true afterwards keeps the widget from painting over the mark.
    QCoreApplication::sendEvent(widget_, event);
    painting_ = false;
    QPainter painter(widget_);
    const QColor highlight = widget_->palette().color(QPalette::Highlight);
    QColor tint = highlight;
    tint.setAlpha(48);
    painter.fillRect(widget_->rect(), tint);
    painter.setPen(QPen(highlight, 2));
    painter.drawRect(QRectF(widget_->rect()).adjusted(1, 1, -1, -1));
    return true;
  }

private:
  QPointer<QWidget> widget_;
  bool painting_ = false;
};

}  // namespace

void TSearchMarks::Mark(const std::vector<QWidget*>& widgets) {
  Clear();
  // A widget listed twice gets one mark; a second would deepen the tint.
  for (QWidget* widget : widgets)
    if (widget && !IsMarked(widget)) painters_.emplace_back(new TMarkPainter(widget));
}

void TSearchMarks::Clear() {
  // A painter deleted along with its widget has left a null pointer here, and deleting null does
  // nothing.
  for (const QPointer<QObject>& painter : painters_) delete painter.data();
  painters_.clear();
}

bool TSearchMarks::IsMarked(const QWidget* widget) {
  return widget && widget->findChild<QObject*>(QString::fromLatin1(kPainterName), Qt::FindDirectChildrenOnly);
}
