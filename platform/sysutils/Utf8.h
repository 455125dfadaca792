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

// One step of decoding: the code point that starts at p and its length in bytes. A surrogate
// written out as three bytes decodes as itself, for the caller to judge; bytes that are no UTF-8
// at all (a stray or missing continuation byte, an overlong form, a number past U+10FFFF) give
// kNotUtf8 with a length of 1.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;
USERPROP_RUNTIME_EXPORT char32_t DecodeUtf8Step(const char* p, const char* end, int& length);

// Whether DecodeUtf8Exactly would take the bytes, without decoding them.
USERPROP_RUNTIME_EXPORT bool IsUtf8Exactly(QByteArrayView bytes);
