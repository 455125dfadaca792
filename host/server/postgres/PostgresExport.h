#pragma once
// What libuserprop_host_postgres.so offers: to the runtime, the one entry it looks up
// (UserPropSharedServerEntry, SharedServer.h); to the tests that link it, the classes marked
// USERPROP_POSTGRES_EXPORT. Everything else is built hidden.
#define USERPROP_POSTGRES_EXPORT __attribute__((visibility("default")))
