#pragma once
// A file's bytes exactly as they are on disk, for tests that check what was written or hand a
// reader something written by hand.
#include <QByteArray>
#include <QString>

// Reports a test failure when the file cannot be read, and returns what it could read.
QByteArray ReadBytes(const QString& path);
// Replaces the file's contents; reports a test failure when it cannot be opened.
void WriteBytes(const QString& path, const QByteArray& bytes);
