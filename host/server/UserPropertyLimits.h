#pragma once
// What every server refuses of a save, in the same words on each (the shared server's own functions
// word them alike for a program that calls them directly): a property beyond the limits of
// ServerRequests.h, and any save of a user who may only view his properties.
#include <QString>
#include <cstdint>
#include <vector>

#include "host/server/RefAccessMode.h"
#include "host/server/ServerRequests.h"
#include "platform/sysutils/RuntimeExport.h"

// Raises EServerError naming the first property whose name or value is too long, and the limit.
USERPROP_RUNTIME_EXPORT void CheckUserPropertyLimits(const std::vector<UserProperty>& properties);

// A save that would give the user more than kMaxUserPropertiesPerUser properties, at the key that
// would be one too many.
USERPROP_RUNTIME_EXPORT QString TooManyUserPropertiesMessage(const QString& name, std::int64_t userId);

// Access modes 1 and 2 to USERPROP only let the user view his properties.
USERPROP_RUNTIME_EXPORT bool IsViewOnlyAccess(std::int64_t mode);
USERPROP_RUNTIME_EXPORT QString ViewOnlySaveMessage(std::int64_t userId, std::int64_t mode);

// A save that would change a key the site locked (host/stores/SitePolicies.h), refused whole.
USERPROP_RUNTIME_EXPORT QString LockedKeySaveMessage(const QString& name, const QString& reason);
