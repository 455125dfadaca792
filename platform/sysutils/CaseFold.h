#pragma once
// Names compared as the platform's language compares them, letter case ignored. Qt folds every
// UTF-16 unit through its Unicode tables, some hundreds of instructions for a short name; the names
// of descriptions, properties and stores are nearly always ASCII, folded here directly. The answers
// are Qt's own: any text with a unit outside ASCII is left to Qt.
#include <QString>
#include <QStringView>

#include "platform/sysutils/RuntimeExport.h"

// As QString::toCaseFolded; text already folded is handed back shared, not copied.
USERPROP_RUNTIME_EXPORT QString CaseFolded(const QString& text);
// As QStringView::compare(b, Qt::CaseInsensitive) == 0.
USERPROP_RUNTIME_EXPORT bool SameTextIgnoringCase(QStringView a, QStringView b);
