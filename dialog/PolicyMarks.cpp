#include "dialog/PolicyMarks.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <algorithm>

namespace {

// A padlock drawn in the label's own text colour at its font's height: the emoji padlock is missing
// from the fonts a workstation may have (DejaVu has none), and an empty box says nothing.
QPixmap LockPicture(const QLabel& label) {
  const int side = std::max(12, label.fontMetrics().height());
  const qreal ratio = label.devicePixelRatioF();
  QPixmap picture(QSize(side, side) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = label.palette().color(QPalette::WindowText);
  const qreal body = side * 0.5, left = side * 0.18, width = side * 0.64;
  painter.setPen(QPen(ink, std::max(1.5, side / 9.0)));
  painter.setBrush(Qt::NoBrush);
  painter.drawArc(QRectF(left + width * 0.2, side * 0.12, width * 0.6, side * 0.66), 0, 180 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawRoundedRect(QRectF(left, body - side * 0.05, width, side * 0.45), side * 0.08, side * 0.08);
  return picture;
}

}  // namespace

QString TPolicyMarks::MenuText() { return QStringLiteral("Откуда это значение?"); }

void TPolicyMarks::Watch(QWidget* widget, std::function<void()> showOrigin) {
  QList<QWidget*> widgets = widget->findChildren<QWidget*>();
  widgets.prepend(widget);
  for (QWidget* each : widgets) {
    if (origins_.contains(each)) continue;
    origins_.insert(each, showOrigin);
    each->installEventFilter(this);
    // A widget that goes takes its entries along, so that another made where it was starts clean.
    connect(each, &QObject::destroyed, this, [this](QObject* gone) {
      origins_.remove(gone);
      marksBeside_.remove(gone);
    });
  }
}

QLabel* TPolicyMarks::AddLockMark(QWidget* beside, const QString& text, std::function<void()> showOrigin) {
  QLabel* mark = marksBeside_.value(beside);
  if (!mark) {
    mark = new QLabel(beside->parentWidget());
    mark->setPixmap(LockPicture(*mark));
    mark->setObjectName(QStringLiteral("LockMark"));
    mark->setAccessibleName(QStringLiteral("Замок"));
    mark->setCursor(Qt::PointingHandCursor);
    // The locked control is disabled and takes no focus; its mark does, right after it in the tab
    // order, so that a keyboard user reaches the window too (Space or Shift+F1).
    mark->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(beside, mark);
    mark->adjustSize();
    marksBeside_.insert(beside, mark);
    beside->installEventFilter(this);
    origins_.insert(mark, std::move(showOrigin));
    mark->installEventFilter(this);
  }
  mark->setToolTip(text);
  mark->setAccessibleDescription(text);
  mark->setVisible(beside->isVisibleTo(beside->parentWidget()));
  PlaceMark(mark, beside);
  return mark;
}

// To the right of the control where its parent has room, else to its left.
void TPolicyMarks::PlaceMark(QLabel* mark, const QWidget* beside) const {
  const QRect area = beside->geometry();
  const int gap = 3;
  int x = area.right() + gap;
  if (x + mark->width() > beside->parentWidget()->width()) x = std::max(0, area.left() - gap - mark->width());
  mark->move(x, area.top() + (area.height() - mark->height()) / 2);
  mark->raise();
}

bool TPolicyMarks::eventFilter(QObject* watched, QEvent* event) {
  if (const QPointer<QLabel> mark = marksBeside_.value(watched)) {
    const auto* beside = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) PlaceMark(mark, beside);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
      mark->setVisible(beside->isVisibleTo(beside->parentWidget()));
  }
  const auto origin = origins_.constFind(watched);
  if (origin == origins_.cend()) return false;
  switch (event->type()) {
    case QEvent::ContextMenu: {
      // The widget's own menu, where it has one, with the question below.
      QMenu* menu = nullptr;
      if (auto* line = qobject_cast<QLineEdit*>(watched))
        menu = line->createStandardContextMenu();
      else if (auto* text = qobject_cast<QPlainTextEdit*>(watched))
        menu = text->createStandardContextMenu();
      else
        menu = new QMenu();
      if (!menu->isEmpty()) menu->addSeparator();
      const std::function<void()> show = *origin;
      menu->addAction(MenuText() + QStringLiteral("\tShift+F1"), show);
      menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
      delete menu;
      return true;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool onMark =
          qobject_cast<QLabel*>(watched) && static_cast<QLabel*>(watched)->objectName() == QStringLiteral("LockMark");
      if ((key->key() == Qt::Key_F1 && key->modifiers() == Qt::ShiftModifier) ||
          (onMark && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier)) {
        (*origin)();
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (qobject_cast<QLabel*>(watched) && static_cast<QLabel*>(watched)->objectName() == QStringLiteral("LockMark")) {
        (*origin)();
        return true;
      }
      return false;
    default:
      return false;
  }
}
