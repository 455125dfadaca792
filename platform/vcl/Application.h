#pragma once
// Process-wide settings of the control layer: where exceptions from event handlers go, and how
// design pixels map to the screen.
#include <exception>
#include <functional>

#include "platform/sysutils/RuntimeExport.h"

using TExceptionHandler = std::function<void(const std::exception&)>;

// The host application's handler for exceptions that a handler called from the event loop raised;
// without one they are written to stderr. Returns the previous handler.
USERPROP_RUNTIME_EXPORT TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler);
USERPROP_RUNTIME_EXPORT void HandleException(const std::exception& error);

// Form descriptions are drawn at 120 pixels per inch. The factor follows the screen (the primary
// screen's logical resolution / 120, never below 1, so that text stays readable on common
// 96-dpi screens) unless USERPROP_FORM_SCALE or SetFormScale fixes it.
USERPROP_RUNTIME_EXPORT double FormScale();
USERPROP_RUNTIME_EXPORT void SetFormScale(double scale);

// The font that design sizes assume, scaled like them; set on the application once, by the first
// form, so that every caption fits the place its description gives it.
USERPROP_RUNTIME_EXPORT void EnsurePlatformFont();
