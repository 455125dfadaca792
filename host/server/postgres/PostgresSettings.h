#pragma once
// What a site may set about the shared server beside its connection string, read from the
// environment as libpq reads its own variables:
//   USERPROP_SERVER_SCHEMA   the schema that holds the tables and functions (userprop)
//   USERPROP_SERVER_TIMEOUT  seconds the program waits at most for the server: to connect, and
//                            for each statement's answer (15)
#include <QString>
#include <chrono>

#include "host/server/postgres/PostgresExport.h"

struct USERPROP_POSTGRES_EXPORT PostgresSettings {
  QString schema = QStringLiteral("userprop");
  std::chrono::milliseconds wait{15000};

  // Raises EServerError naming the variable and what it may be when a value cannot be used.
  static PostgresSettings FromEnvironment();
};
