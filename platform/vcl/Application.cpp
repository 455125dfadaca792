/*
 * Holds the process-wide exception handler and form scale, and derives the application font from
 * that scale. The font is set once, so SetFormScale affects it only when called before
 * EnsurePlatformFont takes effect.
 */
#include "platform/vcl/Application.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <algorithm>
#include <QScreen>
#include <cstdio>
#include <optional>

#include "platform/sysutils/Exception.h"

namespace {
TExceptionHandler& Handler() {
  static TExceptionHandler handler;
  return handler;
}
std::optional<double>& FixedScale() {
  static std::optional<double> scale;
  return scale;
}
}  // namespace

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
  // Handed back so that a caller can restore it later.
  TExceptionHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

void HandleException(const std::exception& error) {
  if (Handler()) {
    Handler()(error);
    return;
  }
  std::fprintf(stderr, "%s\n", error.what());
}

double FormScale() {
  if (FixedScale()) return *FixedScale();
  bool ok = false;
  const double fromEnvironment = qEnvironmentVariable("USERPROP_FORM_SCALE").toDouble(&ok);
  if (ok && fromEnvironment > 0) return fromEnvironment;
  // 180 dpi gives 1.5; 96 dpi would give 0.8 and is raised to 1.
  if (QScreen* screen = QGuiApplication::primaryScreen()) return std::max(1.0, screen->logicalDotsPerInch() / 120.0);
  return 1.0;
}

void EnsurePlatformFont() {
  static bool done = false;
  // Without an application done stays false, so a later call tries again.
  if (done || !qApp) return;
  done = true;
  QFont font(QStringLiteral("DejaVu Sans"));
  // Adding 0.5 rounds to the nearest pixel: scale 1.3 gives 15.6, hence 16.
  font.setPixelSize(static_cast<int>(12 * FormScale() + 0.5));
  QApplication::setFont(font);
}

void SetFormScale(double scale) { FixedScale() = scale; }
