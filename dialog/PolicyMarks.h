#pragma once
// What the dialog adds to a bound control for the site's policies: «Откуда это значение?» in its
// context menu and on Shift+F1, and beside a locked one a lock mark that says why and opens the
// same window when clicked, or reached by Tab and given Space or Shift+F1.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QLabel;
class QWidget;

class TPolicyMarks : public QObject {
public:
  // The widget and every widget inside it (an edit's own line, a lookup's button) offer the window.
  void Watch(QWidget* widget, std::function<void()> showOrigin);
  // A mark beside `beside`, kept beside it as it moves; its tooltip and description are `text`.
  QLabel* AddLockMark(QWidget* beside, const QString& text, std::function<void()> showOrigin);

  static QString MenuText();  // «Откуда это значение?»

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PlaceMark(QLabel* mark, const QWidget* beside) const;
  QHash<QObject*, std::function<void()>> origins_;
  QHash<QObject*, QPointer<QLabel>> marksBeside_;  // the control's widget -> its mark
};
