#pragma once
// How captions become the text a widget shows: descriptions write line breaks as CR LF, and
// captions that should wrap are broken at blanks to fit the width they have.
#include <QFontMetrics>
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

// CR LF and lone CR become LF, which is what Qt draws as a line break.
USERPROP_RUNTIME_EXPORT QString CaptionLines(const QString& caption);
// `&x` marks an accelerator and `&&` stands for `&`: the text as shown where no accelerator works.
USERPROP_RUNTIME_EXPORT QString WithoutAccelerators(const QString& caption);
// Breaks every line at blanks so that it fits `width`; a word wider than that keeps a line of its own.
USERPROP_RUNTIME_EXPORT QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width);
