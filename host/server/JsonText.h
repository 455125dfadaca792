#pragma once
// JSON text written straight from UTF-8 values, for the statements that take a save's set as one
// parameter: no document is built first, and the values are copied once.
#include <QByteArray>
#include <QByteArrayView>

#include "platform/sysutils/RuntimeExport.h"

// A JSON string of UTF-8 text, which is copied as it is but for what JSON escapes.
USERPROP_RUNTIME_EXPORT void AppendJsonString(QByteArray& out, QByteArrayView text);
