#pragma once
#include <QString>

struct IClientObject;

// Opens the object's form (its opening sequence runs), selects the tree node with the caption when
// one is given, writes a picture of the whole window to `file`, and closes the form.
void WriteScreenshot(IClientObject& object, const QString& file, const QString& selectCaption);
