#include "app/FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class TFirstPaintExit : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || queued_) return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget == nullptr || !widget->window()->isModal()) return false;
    // The window and its children are painted in one pass and then flushed to the window system,
    // before the event loop runs again: a call queued now runs once the frame is out.
    queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [] {
          std::fflush(nullptr);
          std::_Exit(0);
        },
        Qt::QueuedConnection);
    return false;
  }

private:
  bool queued_ = false;
};

}  // namespace

bool ExitAfterFirstPaintWhenAsked() {
  if (qEnvironmentVariable(kExitAfterFirstPaintVariable) != QLatin1String("1")) return false;
  qApp->installEventFilter(new TFirstPaintExit(qApp));
  return true;
}
