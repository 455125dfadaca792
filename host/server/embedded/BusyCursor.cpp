#include "host/server/embedded/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

TBusyCursor::TBusyCursor() {
  // Only the GUI thread may change the cursor; a server used by another thread (or without a GUI
  // application at all) keeps nobody at the screen waiting.
  const QCoreApplication* application = QCoreApplication::instance();
  if (!qobject_cast<const QGuiApplication*>(application) || QThread::currentThread() != application->thread()) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  shown_ = true;
}

TBusyCursor::~TBusyCursor() {
  if (shown_) QGuiApplication::restoreOverrideCursor();
}
