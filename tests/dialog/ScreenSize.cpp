/*
 * Resizes the primary screen of Qt's offscreen platform by reading the platform's whole
 * configuration, changing its first screen and handing it back. The scope's constructor measures
 * the old size, asks for the new one and measures again; its destructor applies the old size,
 * provided the change took effect.
 */
#include "ScreenSize.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

namespace {

// The screen in its own pixels, as its configuration gives them (QT_SCALE_FACTOR divides what
// the program sees).
QSize NativeSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Seen at a scale factor of 2, a 1920x1080 screen reports 960x540; multiplying by the ratio
  // gives 1920x1080 again.
  return screen->availableGeometry().size() * screen->devicePixelRatio();
}

// The offscreen platform takes a new screen configuration through its native interface.
bool Resize(int width, int height) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native || QGuiApplication::platformName() != u"offscreen") return false;
  using Get = QJsonObject (*)(QPlatformNativeInterface*);
  using Set = void (*)(const QJsonObject&, QPlatformNativeInterface*);
  // The interface returns untyped pointers, so the Get and Set signatures must match the
  // platform's own functions exactly.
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
  return NativeSize() == QSize(width, height);
}

}  // namespace

ScreenSizeScope::ScreenSizeScope(int width, int height) {
  const QSize before = NativeSize();
  width_ = before.width();
  height_ = before.height();
  applied_ = Resize(width, height);
  const QSize now = NativeSize();
  // Measured apart from applied_: a fixed 1920x1080 screen asked for 800x600 is not resized, yet
  // is large enough.
  atLeast_ = now.width() >= width && now.height() >= height;
}

ScreenSizeScope::~ScreenSizeScope() {
  if (applied_) Resize(width_, height_);
}
