#pragma once
// The embedded server as a back end of the table in host/server/ServerBackends.h: named by the
// absolute path of its file server.db, serving the user the host names.
#include "host/server/ServerBackends.h"

extern const TServerBackend kEmbeddedServerBackend;
