/*
 * Set records a variable's present state and then changes it, and the destructor replays the
 * records; the two byte helpers let tests compare files exactly.
 */
#pragma once
// Sets environment variables for one test and puts the old values back afterwards.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

#include <QtGlobal>

class ScopedEnvironment {
public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    // Backwards, so the oldest value wins: after setting A and then B, the records are (old, A),
    // and replaying gives A, then old.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
  }

  // nullopt unsets the variable.
  void Set(const char* name, const std::optional<QByteArray>& value) {
    // An unset variable is recorded as nullopt, apart from one that is set but empty.
    saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    Apply(name, value);
  }

private:
  static void Apply(const char* name, const std::optional<QByteArray>& value) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  // Names are kept as bare pointers, so they must outlive the object; string literals do.
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}
