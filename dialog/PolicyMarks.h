#pragma once
// What the dialog adds to a bound control for the site's policies: «Откуда это значение?» in its
// context menu and on Shift+F1, and beside a locked one a lock mark that says why and opens the
// same window when clicked, or reached by Tab and given Space or Shift+F1.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QWidget;

class TPolicyMarks : public QObject {
public:
  // What opens the window for the value shown where a context menu or Shift+F1 was asked for (a
  // control's widget or a widget inside it: an edit's own line, a lookup's button); none where no
  // value is shown.
  using TOriginOf = std::function<std::function<void()>(QWidget* widget)>;
  // Every widget of `window` offers the window where `originOf` finds a value. Nothing is added
  // to the controls: the widget's value is looked for when the menu or the key is asked for.
  TPolicyMarks(QWidget* window, TOriginOf originOf);
  ~TPolicyMarks() override;
  // A mark beside `beside`, kept beside it as it moves; its tooltip and description are `text`.
  QLabel* AddLockMark(QWidget* beside, const QString& text, std::function<void()> showOrigin);

  static QString MenuText();  // «Откуда это значение?»

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class TRequests;
  void PlaceMark(QLabel* mark, const QWidget* beside) const;
  std::unique_ptr<TRequests> requests_;
  QHash<QObject*, std::function<void()>> origins_;  // each mark's
  QHash<QObject*, QPointer<QLabel>> marksBeside_;   // the control's widget -> its mark
};
