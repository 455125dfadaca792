/*
 * Centres a label on the primary screen, processes events until it can be painted, then watches
 * the whole application through an event filter. The first other top-level widget to be shown
 * deletes it.
 */
#include "app/ConnectingWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>

TConnectingWindow::TConnectingWindow(const QString& serverName) {
  window_ = new QLabel(QStringLiteral("Подключение к серверу…\n%1").arg(serverName));
  window_->setWindowTitle(QStringLiteral("Параметры пользователя"));
  window_->setWindowFlag(Qt::WindowStaysOnTopHint);
  window_->setAlignment(Qt::AlignCenter);
  window_->setMargin(24);
  window_->adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
  }
  window_->show();
  // The connection and the load hold the event loop: the window is painted now or not at all.
  QElapsedTimer waited;
  waited.start();
  // Until the window system exposes the window, painting has no effect. The 500 ms cap lets
  // start-up go on where exposure never comes.
  while (window_->windowHandle() && !window_->windowHandle()->isExposed() && waited.elapsed() < 500)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  window_->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  qApp->installEventFilter(this);
}

TConnectingWindow::~TConnectingWindow() { Close(); }

void TConnectingWindow::Close() {
  qApp->removeEventFilter(this);
  // QPointer turns null here, so the destructor's Close after the filter's deletes nothing.
  delete window_;
}

bool TConnectingWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && window_ && watched != window_) {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    // Child widgets send Show events too; isWindow passes them over.
    if (widget && widget->isWindow()) Close();
  }
  return false;
}
