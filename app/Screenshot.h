#pragma once
#include <QString>

struct IClientObject;

// Opens the object's form (its opening sequence runs), selects the tree node with the caption when
// one is given, and writes a picture of the whole window to `file`. The form is not closed, so
// nothing of what a dialog keeps at its closing (its window, its page) is written; it goes when
// the object is released.
void WriteScreenshot(IClientObject& object, const QString& file, const QString& selectCaption);
