#pragma once
// How the stores' file speaks to its user: every fault names the file, the line and the key where
// there is one, says what is wrong and what to do. The texts live here, apart from the reading and
// the writing, so that a change to either keeps the words.
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

// "Файл …, строка N: <what>. Что сделать: <advice>."
USERPROP_RUNTIME_EXPORT QString FileLineFault(const QString& path, int line, const QString& what,
                                              const QString& advice);
// The same for the key of that line whose value is not of its type; `expected` says what would be.
USERPROP_RUNTIME_EXPORT QString FileValueFault(const QString& path, int line, const QString& key, const QString& value,
                                               const QString& expected);
// "Файл …: <what>. Что сделать: <advice>."
USERPROP_RUNTIME_EXPORT QString FileFault(const QString& path, const QString& what, const QString& advice);

// What to do about a line the syntax does not allow.
USERPROP_RUNTIME_EXPORT QString FixTheLineAdvice();
// What to do about bytes that are not UTF-8.
USERPROP_RUNTIME_EXPORT QString SaveAsUtf8Advice();

// What a value of each store type must look like.
USERPROP_RUNTIME_EXPORT QString BoolExpected();
USERPROP_RUNTIME_EXPORT QString IntExpected();
USERPROP_RUNTIME_EXPORT QString ColorExpected();
USERPROP_RUNTIME_EXPORT QString StringExpected();
