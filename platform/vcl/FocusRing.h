#pragma once
// The focus shown on every control that takes it: a ring two pixels wide just inside the edge of the
// focused widget (of a list's or a memo's viewport), drawn after the widget has painted itself, in
// the palette's highlight colour made dark or light enough to stand out at least 3:1 from the
// window's, the buttons' and the fields' background. The toolkit's own focus marks are faint in some palettes
// and absent on buttons and trees in others; this one looks the same on every control, in light
// and dark palettes, on every platform plugin. Nothing is added to the widget tree.
#include <QColor>
#include <QPalette>

#include "platform/sysutils/RuntimeExport.h"

// Follows the application's focus from now on; once per process, with the first form.
USERPROP_RUNTIME_EXPORT void InstallFocusRing();

// The ring's colour in this palette.
USERPROP_RUNTIME_EXPORT QColor FocusRingColor(const QPalette& palette);
// The contrast ratio of two colours by their relative luminance (1 to 21).
USERPROP_RUNTIME_EXPORT double ContrastRatio(const QColor& a, const QColor& b);
