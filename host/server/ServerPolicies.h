#pragma once
// The application server's site rules (ServerProtocol.h, action "policy"), asked through the
// installed channel: what a dialog lays over the workstation's own policy files.
#include "host/stores/ClientStores.h"
#include "host/stores/SitePolicies.h"
#include "platform/sysutils/RuntimeExport.h"

// Raises EServerError when the request fails or the answer is not the protocol's.
USERPROP_RUNTIME_EXPORT TSitePolicies LoadServerPolicies();

// The server's rules laid into the stores (LaySitePolicies), as a host does once the server is
// open and before it takes what the stores hold as what it read.
USERPROP_RUNTIME_EXPORT void LayServerPolicies(TClientStores& stores);

// The workstation's files with the server's rules laid over them: what applies in a session. Stores
// installed with the server's rules laid take them from there, read once per session.
USERPROP_RUNTIME_EXPORT TSitePolicies SessionPolicies();
