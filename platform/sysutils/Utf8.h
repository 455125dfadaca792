#pragma once
// UTF-8 decoding that gives back exactly what the bytes say. Qt's usual decoding drops a leading
// byte-order mark and turns bytes that are not UTF-8 into U+FFFD; a stored value read that way and
// written back would silently differ from what was stored.
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "platform/sysutils/RuntimeExport.h"

// The text, a leading U+FEFF included; nullopt when the bytes are not UTF-8.
USERPROP_RUNTIME_EXPORT std::optional<QString> DecodeUtf8Exactly(QByteArrayView bytes);
