#include "host/ui/LineGroupBox.h"

#include <QGroupBox>
#include <QPainter>

#include "platform/vcl/Accessibility.h"

namespace {
// A group box for Qt's sake, so that screen readers meet a grouping named by the caption; it
// draws itself as the host's line.
class LineGroupWidget : public QGroupBox {
public:
  LineGroupWidget() : QGroupBox(NewControlWidgetParent()) {}
  QString caption;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (autoFillBackground()) painter.fillRect(rect(), palette().color(backgroundRole()));
    const QFontMetrics metrics(font());
    const int textWidth = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption) + 4;
    const int lineY = metrics.height() / 2;
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                               : palette().color(QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(textWidth, lineY, width() - 1, lineY);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(textWidth, lineY + 1, width() - 1, lineY + 1);
  }
};
}  // namespace

TLineGroupBox::TLineGroupBox(TComponent* owner) : TWinControl(owner, new LineGroupWidget) {}

void TLineGroupBox::SetCaption(const QString& caption) {
  TWinControl::SetCaption(caption);
  auto* widget = static_cast<LineGroupWidget*>(Widget());
  widget->caption = caption;
  widget->setTitle(caption);
  widget->update();
  // The controls that no label describes are named by this caption.
  if (!Loading()) UpdateAccessibleNames(*this);
}

QRect TLineGroupBox::AlignRect() const {
  const int captionHeight = QFontMetrics(Widget()->font()).height();
  return QRect(0, captionHeight, ClientWidth(), std::max(0, ClientHeight() - captionHeight));
}

IMPLEMENT_EMPTY_CLASS_INFO(TLineGroupBox, TWinControl)
