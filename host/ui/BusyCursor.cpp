#include "host/ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace {

bool ShowWaitCursor() {
  // Only the GUI thread may change the cursor; a server used by another thread (or without a GUI
  // application at all) keeps nobody at the screen waiting.
  const QCoreApplication* application = QCoreApplication::instance();
  if (!qobject_cast<const QGuiApplication*>(application) || QThread::currentThread() != application->thread())
    return false;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  return true;
}

}  // namespace

TBusyCursor::TBusyCursor() : shown_(ShowWaitCursor()) {}

TBusyCursor::~TBusyCursor() {
  if (shown_) QGuiApplication::restoreOverrideCursor();
}

bool TBusyCursorSign::Show() { return ShowWaitCursor(); }

void TBusyCursorSign::Hide() { QGuiApplication::restoreOverrideCursor(); }
