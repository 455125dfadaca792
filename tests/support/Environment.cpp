#include "tests/support/Environment.h"

#include <QtGlobal>

namespace {

void Apply(const char* name, const std::optional<QByteArray>& value) {
  if (value)
    qputenv(name, *value);
  else
    qunsetenv(name);
}

}  // namespace

ScopedEnvironment::~ScopedEnvironment() {
  // Latest first, so that a variable set twice ends as it was before the first.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
}

void ScopedEnvironment::Set(const char* name, const std::optional<QByteArray>& value) {
  saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
  Apply(name, value);
}
