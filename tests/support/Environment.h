#pragma once
// Environment variables set for one test: each goes back to what it was (set or not) when the scope
// ends, also when a failure or an exception leaves the test early.
#include <QByteArray>
#include <optional>
#include <utility>
#include <vector>

class ScopedEnvironment {
public:
  ScopedEnvironment() = default;
  // One variable for the scope's whole life.
  ScopedEnvironment(const char* name, const std::optional<QByteArray>& value) { Set(name, value); }
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // nullopt unsets the variable.
  void Set(const char* name, const std::optional<QByteArray>& value);

private:
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};
