#include "app/ProgramIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <array>

namespace {

// The sizes app/CMakeLists.txt draws the SVG at.
constexpr std::array kSizes{USERPROP_ICON_SIZES};

// Reads a built-in picture only when a window system asks for it. QIcon's own file engines probe each
// file's format (and load the image plugins) or load an icon-engine plugin when the icon is made,
// which every start would pay for before its window is shown.
class TProgramIconEngine final : public QIconEngine {
public:
  QIconEngine* clone() const override { return new TProgramIconEngine; }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int size : kSizes) sizes.append(QSize(size, size));
    return sizes;
  }

  // Square, and never bigger than the biggest picture, as QIcon promises of a pixmap.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = qMin(qMin(size.width(), size.height()), kSizes.back());
    return QSize(side, side);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const QSize side = actualSize(size, mode, state);
    if (side.isEmpty()) return QPixmap();
    QImage image(QStringLiteral(":/icons/userprop-host/%1.png").arg(NearestDrawnSize(side.width())), "PNG");
    if (image.width() != side.width()) image = image.scaled(side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(image));
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatio(), mode, state));
  }

private:
  // The smallest drawn picture at least as big as asked, so that scaling only shrinks.
  static int NearestDrawnSize(int side) {
    for (int size : kSizes)
      if (size >= side) return size;
    return kSizes.back();
  }
};

}  // namespace

// Built into the program: a window shows it wherever the program was started from, installed or not.
QIcon ProgramIcon() { return QIcon(new TProgramIconEngine); }
