#include "ScreenSize.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

namespace {

// The offscreen platform takes a new screen configuration through its native interface.
bool Resize(int width, int height) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native || QGuiApplication::platformName() != u"offscreen") return false;
  using Get = QJsonObject (*)(QPlatformNativeInterface*);
  using Set = void (*)(const QJsonObject&, QPlatformNativeInterface*);
  auto get = reinterpret_cast<Get>(native->nativeResourceForIntegration("configuration"));
  auto set = reinterpret_cast<Set>(native->nativeResourceForIntegration("setConfiguration"));
  if (!get || !set) return false;
  QJsonObject configuration = get(native);
  QJsonArray screens = configuration[QStringLiteral("screens")].toArray();
  if (screens.isEmpty()) return false;
  QJsonObject screen = screens[0].toObject();
  screen[QStringLiteral("width")] = width;
  screen[QStringLiteral("height")] = height;
  screens[0] = screen;
  configuration[QStringLiteral("screens")] = screens;
  set(configuration, native);
  QCoreApplication::processEvents();
  return QGuiApplication::primaryScreen()->availableGeometry().size() == QSize(width, height);
}

}  // namespace

ScreenSizeScope::ScreenSizeScope(int width, int height) {
  const QSize before = QGuiApplication::primaryScreen()->geometry().size();
  width_ = before.width();
  height_ = before.height();
  applied_ = Resize(width, height);
  const QSize now = QGuiApplication::primaryScreen()->availableGeometry().size();
  atLeast_ = now.width() >= width && now.height() >= height;
}

ScreenSizeScope::~ScreenSizeScope() {
  if (applied_) Resize(width_, height_);
}
