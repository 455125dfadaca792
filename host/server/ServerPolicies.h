#pragma once
// The application server's site rules (ServerProtocol.h, action "policy"), asked through the
// installed channel: what a dialog lays over the workstation's own policy files.
#include "host/stores/SitePolicies.h"
#include "platform/sysutils/RuntimeExport.h"

// Raises EServerError when the request fails or the answer is not the protocol's.
USERPROP_RUNTIME_EXPORT TSitePolicies LoadServerPolicies();

// The workstation's files with the server's rules laid over them: what applies in a session.
USERPROP_RUNTIME_EXPORT TSitePolicies SessionPolicies();
