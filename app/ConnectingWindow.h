#pragma once
// While the host connects to the server and the dialog loads the user's settings, the screen is not
// left empty: a small window says «Подключение к серверу…» and names the server, until another
// window of the program (the dialog, or a message) appears, or the scope ends.
#include <QObject>
#include <QPointer>
#include <QString>

#include <QLabel>

class TConnectingWindow : public QObject {
public:
  // Shown and painted before the constructor returns, since what follows blocks the event loop.
  explicit TConnectingWindow(const QString& serverName);
  ~TConnectingWindow() override;
  TConnectingWindow(const TConnectingWindow&) = delete;
  TConnectingWindow& operator=(const TConnectingWindow&) = delete;

  // The window while it is up; null once another window took its place.
  QLabel* Window() const { return window_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Close();
  QPointer<QLabel> window_;
};
