#pragma once
// Process-wide settings of the control layer: where exceptions from event handlers go, and how
// design pixels map to the screen.
#include <exception>
#include <functional>

using TExceptionHandler = std::function<void(const std::exception&)>;

// The host application's handler for exceptions that a handler called from the event loop raised;
// without one they are written to stderr. Returns the previous handler.
TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler);
void HandleException(const std::exception& error);

// Form descriptions are drawn at 120 pixels per inch. The factor follows the screen (the primary
// screen's logical resolution / 120, never below 1, so that text stays readable on common
// 96-dpi screens) unless USERPROP_FORM_SCALE or SetFormScale fixes it.
double FormScale();
void SetFormScale(double scale);

// The font that design sizes assume, scaled like them; set on the application once, by the first
// form, so that every caption fits the place its description gives it.
void EnsurePlatformFont();
