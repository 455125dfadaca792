#pragma once
// How the stores' file speaks to its user: every fault names the file, the line and the key where
// there is one, says what is wrong and what to do. The texts live here, apart from the reading and
// the writing, so that a change to either keeps the words.
#include <QString>

// "Файл …, строка N: <what>. Что сделать: <advice>."
QString FileLineFault(const QString& path, int line, const QString& what, const QString& advice);
// The same for the key of that line whose value is not of its type; `expected` says what would be.
QString FileValueFault(const QString& path, int line, const QString& key, const QString& value, const QString& expected);
// "Файл …: <what>. Что сделать: <advice>."
QString FileFault(const QString& path, const QString& what, const QString& advice);

// What to do about a line the syntax does not allow.
QString FixTheLineAdvice();
// What to do about bytes that are not UTF-8.
QString SaveAsUtf8Advice();

// What a value of each store type must look like.
QString BoolExpected();
QString IntExpected();
QString ColorExpected();
QString StringExpected();
