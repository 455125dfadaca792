#pragma once
// The records of the lists that lookup edits offer (USERCERT, MSGSITE, ServerProtocol.h), as a
// server's administrator adds them; every back end keeps and answers the same fields.
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

struct USERPROP_RUNTIME_EXPORT UserCertRecord {
  QString serialNumber;
  QString subject;
  QString issuer;
  QString validTo;  // as the certificate gives it, e.g. 2027-03-31
};

struct USERPROP_RUNTIME_EXPORT MessageSiteRecord {
  QString name;
  QString url;
};
