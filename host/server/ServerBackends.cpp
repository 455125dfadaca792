#include "host/server/ServerBackends.h"

#include <iterator>

#include "host/server/SharedServer.h"
#include "host/server/embedded/EmbeddedBackend.h"

namespace {

// Pointers, so that the table is constant-initialised whatever order the back ends' files start in.
// The last one names every text.
const TServerBackend* const kBackends[] = {&kEmbeddedServerBackend, &kSharedServerBackend};

}  // namespace

std::span<const TServerBackend* const> ServerBackends() { return kBackends; }

const TServerBackend& ServerBackendFor(const QString& given) {
  for (const TServerBackend* backend : kBackends)
    if (backend->names(given)) return *backend;
  return *kBackends[std::size(kBackends) - 1];
}
