#pragma once
// What a screen reader hears from the controls. An input control is named by the label that
// describes it (a label whose FocusControl it is), else by its own caption where it shows none (a
// tree), else by the caption of the group box it sits in. Buttons and check boxes say their own
// caption, which Qt reads as it changes.
#include <QString>
#include <Qt>

#include "platform/sysutils/RuntimeExport.h"

class TControl;
class TWinControl;

// The data role of a list entry under which it keeps its value as a screen reader should hear it,
// where its text does not say it (a colour box's custom entry).
inline constexpr int kAccessibleValueRole = Qt::UserRole + 0x100;

// The name the rule above gives the control; empty where Qt's own (a button's caption) serves.
USERPROP_RUNTIME_EXPORT QString AccessibleName(const TWinControl& control);
// Names the control and every control inside it: once a description has been read, and again
// whenever a caption that names controls changes.
USERPROP_RUNTIME_EXPORT void UpdateAccessibleNames(TControl& root);
// Puts the control layer's own accessible interfaces (combo boxes, radio buttons) before Qt's, and
// has a widget that waits to be filled (TWinControl::MarkWidgetStale) filled before a screen reader
// reads it. Qt puts its own in place when the application starts, so this runs later, when the
// first control that needs it is created.
USERPROP_RUNTIME_EXPORT void InstallControlAccessibility();
