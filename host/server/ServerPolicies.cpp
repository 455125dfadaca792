/*
 * Fetches the server's policy records and combines them with the workstation's. A host lays them
 * into its stores once, and SessionPolicies then answers from there; otherwise each call reads the
 * files and asks the server again.
 */
#include "host/server/ServerPolicies.h"

#include "host/server/ServerChannel.h"
#include "host/server/ServerProtocol.h"
#include "host/stores/ClientIni.h"
#include "platform/sysutils/Quoting.h"

TSitePolicies LoadServerPolicies() {
  using namespace ServerProtocol;
  const XmlDocument request = NewRequest(kUserProp, kPolicyAction);
  const XmlDocument answer = ParseResultUtf8(ExecXMLUtf8(request.XML().toUtf8()));
  std::vector<TPolicyRecord> records;
  for (const XmlNode& child : answer.DocumentElement().ChildNodes()) {
    const XmlElement element = child.AsElement();
    if (element.TagName() != kPolicy)
      throw EServerError(QStringLiteral("Сервер ответил на запрос политик элементом %1 вместо POLICY. Что сделать: "
                                        "сообщите администратору сервера.")
                             .arg(QuotedInput(element.TagName())));
    TPolicyRecord record;
    record.name = GetStrAttr(element, kName);
    // Anything but "1", a missing attribute included, leaves the rule unlocked.
    record.locked = GetStrAttr(element, kLocked) == QStringLiteral("1");
    record.reason = GetStrAttr(element, kReason);
    record.source = GetStrAttr(element, kSource);
    // The flag decides, not the text, so a rule can carry an empty value.
    if (GetStrAttr(element, kHasValue) == QStringLiteral("1")) record.value = element.Text();
    records.push_back(std::move(record));
  }
  return TSitePolicies::FromRecords(std::move(records));
}

void LayServerPolicies(TClientStores& stores) {
  LaySitePolicies(stores, LoadServerPolicies());
  // Set last: if the request raises, the flag is not set here and SessionPolicies does not take
  // the stores for complete.
  stores.serverPoliciesLaid = true;
}

TSitePolicies SessionPolicies() {
  if (const TClientStores* stores = InstalledClientStores(); stores && stores->serverPoliciesLaid)
    return stores->sitePolicies;
  // The files come first because the server's rules are laid over them.
  TSitePolicies policies = TSitePolicies::ReadSystemFiles();
  policies.LayOver(LoadServerPolicies());
  return policies;
}
