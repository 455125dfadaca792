#pragma once
// How a failing comparison shows Qt's strings: as their text, in UTF-8 and quoted, rather than as
// the bytes of the objects. GoogleTest finds PrintTo by argument-dependent lookup, so these stand in
// the namespace of the Qt types (the global one); every test source includes this file first (the
// test programs' compile options say so), so no comparison can miss them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <iosfwd>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
void PrintTo(const QStringList& list, std::ostream* out);
