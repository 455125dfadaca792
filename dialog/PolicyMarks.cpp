#include "dialog/PolicyMarks.h"

#include <QApplication>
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

bool IsMark(const QObject* object) {
  return qobject_cast<const QLabel*>(object) && object->objectName() == QStringLiteral("LockMark");
}

bool IsShiftF1(const QKeyEvent& key) { return key.key() == Qt::Key_F1 && key.modifiers() == Qt::ShiftModifier; }

// The widget's own menu, where it has one, with the question below. A memo's menu is asked for on
// its viewport.
void ShowMenu(QObject* watched, const QContextMenuEvent& event, const std::function<void()>& show) {
  QMenu* menu = nullptr;
  if (auto* line = qobject_cast<QLineEdit*>(watched))
    menu = line->createStandardContextMenu();
  else if (auto* text = qobject_cast<QPlainTextEdit*>(watched))
    menu = text->createStandardContextMenu();
  else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched->parent()); memo && memo->viewport() == watched)
    menu = memo->createStandardContextMenu(event.pos());
  else
    menu = new QMenu();
  if (!menu->isEmpty()) menu->addSeparator();
  menu->addAction(TPolicyMarks::MenuText() + QStringLiteral("\tShift+F1"), show);
  menu->exec(event.globalPos());
  delete menu;
}

}  // namespace

// One filter in front of every widget of the application, so that a control's inner widgets, which
// take their context menu themselves, are seen too; it asks for the value only when a menu or
// Shift+F1 is asked for in the dialog's window.
class TPolicyMarks::TRequests : public QObject {
public:
  TRequests(QWidget* window, TOriginOf originOf) : window_(window), originOf_(std::move(originOf)) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::ContextMenu && type != QEvent::KeyPress) return false;
    if (type == QEvent::KeyPress && !IsShiftF1(*static_cast<const QKeyEvent*>(event))) return false;
    if (!watched->isWidgetType() || IsMark(watched)) return false;  // a mark answers for itself
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) return false;
    const std::function<void()> show = originOf_(widget);
    if (!show) return false;
    if (type == QEvent::ContextMenu)
      ShowMenu(watched, *static_cast<const QContextMenuEvent*>(event), show);
    else
      show();
    return true;
  }

private:
  QPointer<QWidget> window_;
  TOriginOf originOf_;
};

TPolicyMarks::TPolicyMarks(QWidget* window, TOriginOf originOf)
    : requests_(std::make_unique<TRequests>(window, std::move(originOf))) {}

TPolicyMarks::~TPolicyMarks() = default;

QString TPolicyMarks::MenuText() { return QStringLiteral("Откуда это значение?"); }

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
    // A widget that goes takes its entry along, so that another made where it was starts clean.
    connect(beside, &QObject::destroyed, this, [this](QObject* gone) { marksBeside_.remove(gone); });
    connect(mark, &QObject::destroyed, this, [this](QObject* gone) { origins_.remove(gone); });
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
    case QEvent::ContextMenu:
      ShowMenu(watched, *static_cast<const QContextMenuEvent*>(event), *origin);
      return true;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (IsShiftF1(*key) || (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier)) {
        (*origin)();
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      (*origin)();
      return true;
    default:
      return false;
  }
}
