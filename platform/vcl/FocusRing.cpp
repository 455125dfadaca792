#include "platform/vcl/FocusRing.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

constexpr double kLeastContrast = 3.0;
constexpr int kRingWidth = 2;

// x^2.4 for x in (0.09, 1], the range sRGB's curve takes it to: x² times the fifth root of x², by
// Newton's steps from 1, which come down on it from above. std::pow would do, but it is the one
// function this library takes from libm, whose pages and look-up it costs at every start.
double Power2point4(double x) {
  const double square = x * x;
  double root = 1;
  for (int i = 0; i < 64; ++i) {
    const double fourth = (root * root) * (root * root);
    const double next = (4 * root + square / fourth) / 5;
    if (next >= root) break;
    root = next;
  }
  return square * root;
}

double Luminance(const QColor& color) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : Power2point4((c + 0.055) / 1.055); };
  const QColor rgb = color.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// A list or a memo paints its content on its viewport, which covers all but its frame.
QWidget* PaintedWidget(QWidget* focused) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(focused)) return area->viewport();
  return focused;
}

class TFocusRing : public QObject {
public:
  TFocusRing() {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
    Follow(QApplication::focusWidget());
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != target_ || event->type() != QEvent::Paint || painting_) return false;
    painting_ = true;
    QCoreApplication::sendEvent(target_, event);
    painting_ = false;
    if (!focused_ || !focused_->hasFocus()) return true;
    QPainter painter(target_);
    // One pixel in from the edge, where most controls draw their own frame: the ring then lies on
    // the control's face and background, from which it stands out, and the frame stays as it is.
    const qreal inset = 1 + kRingWidth / 2.0;
    painter.setPen(QPen(FocusRingColor(focused_->palette()), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(target_->rect()).adjusted(inset, inset, -inset, -inset));
    return true;
  }

private:
  void Follow(QWidget* now) {
    if (target_) {
      target_->removeEventFilter(this);
      target_->update();
    }
    focused_ = now;
    target_ = now ? PaintedWidget(now) : nullptr;
    if (target_) {
      target_->installEventFilter(this);
      target_->update();
    }
  }

  QPointer<QWidget> focused_;
  QPointer<QWidget> target_;
  bool painting_ = false;
};

}  // namespace

void InstallFocusRing() {
  static TFocusRing* ring = nullptr;
  if (!ring && qApp) {
    ring = new TFocusRing;
    ring->setParent(qApp);
  }
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor FocusRingColor(const QPalette& palette) {
  // A button's face is drawn a little lighter than its colour in some styles.
  const QColor backgrounds[] = {palette.color(QPalette::Window), palette.color(QPalette::Base),
                                palette.color(QPalette::Button), palette.color(QPalette::Button).lighter(125)};
  const auto enough = [&](const QColor& c) {
    return std::all_of(std::begin(backgrounds), std::end(backgrounds),
                       [&](const QColor& b) { return ContrastRatio(c, b) >= kLeastContrast + 1.5; });
  };
  // On light backgrounds towards black, on dark ones towards white, keeping the highlight's hue
  // for as long as that is enough.
  const QColor toward = Luminance(backgrounds[0]) > 0.4 ? QColor(Qt::black) : QColor(Qt::white);
  const QColor highlight = palette.color(QPalette::Highlight).toRgb();
  QColor color = highlight;
  for (int step = 1; step <= 10 && !enough(color); ++step) {
    const double t = step / 10.0;
    color = QColor::fromRgbF(static_cast<float>(highlight.redF() * (1 - t) + toward.redF() * t),
                             static_cast<float>(highlight.greenF() * (1 - t) + toward.greenF() * t),
                             static_cast<float>(highlight.blueF() * (1 - t) + toward.blueF() * t));
  }
  return color;
}
