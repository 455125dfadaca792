#pragma once
// What every fuzz target shares: a failed property aborts with its reason (libFuzzer keeps the
// input), and a private folder for the file readers.
#include <QCoreApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "Property broken: %s\n", property);
  std::abort();
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// One folder per process, so that parallel jobs never share a file; removed at exit.
inline const QString& Folder() {
  static const QString folder = [] {
    const QString path = QDir::tempPath() + QStringLiteral("/userprop-fuzz-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(path);
    std::atexit([] { QDir(Folder()).removeRecursively(); });
    return path;
  }();
  return folder;
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
        "the input file can be written");
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  Check(file.open(QIODevice::ReadOnly), "the file can be read back");
  return file.readAll();
}

}  // namespace fuzz
