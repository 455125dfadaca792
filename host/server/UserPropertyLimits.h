#pragma once
// What every server refuses of a save, in the same words on each (the shared server's own functions
// word them alike for a program that calls them directly): a property without a name or beyond the
// limits of ServerRequests.h, and any save in an access mode in which the dialog does not save.
#include <QString>
#include <cstdint>
#include <vector>

#include "host/server/RefAccessMode.h"
#include "host/server/ServerRequests.h"
#include "platform/sysutils/RuntimeExport.h"

// Raises EServerError for the first property whose name is empty, or whose name or value is too
// long, naming it and the limit.
USERPROP_RUNTIME_EXPORT void CheckUserPropertyLimits(const std::vector<UserProperty>& properties);

// A save that would give the user more than kMaxUserPropertiesPerUser properties, at the key that
// would be one too many.
USERPROP_RUNTIME_EXPORT QString TooManyUserPropertiesMessage(const QString& name, std::int64_t userId);

// A save that would give the user more than kMaxUserPropertyBytesPerUser bytes of names and values.
USERPROP_RUNTIME_EXPORT QString TooManyUserPropertyBytesMessage(std::int64_t userId, long long bytes);

// The dialog saves only in access modes 0 and 3 to USERPROP (0 also when none is recorded), and so
// does every server; 1 and 2 only let the user view his properties, and any other mode saves nothing.
USERPROP_RUNTIME_EXPORT bool MaySaveUserProperties(std::int64_t mode);
USERPROP_RUNTIME_EXPORT QString RefusedSaveMessage(std::int64_t userId, std::int64_t mode);

// A save that would change a key the site locked (host/stores/SitePolicies.h), refused whole.
USERPROP_RUNTIME_EXPORT QString LockedKeySaveMessage(const QString& name, const QString& reason);
