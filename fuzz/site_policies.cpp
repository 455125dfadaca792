// The site's policy file over any bytes: refused with a message naming the file, or read into
// rules that the stores can always apply: every lock has a reason, every client parameter's value is
// one of its key's type, and the stores read through them load and save.
#include "fuzz/FuzzSupport.h"
#include "host/stores/ClientIni.h"
#include "host/stores/SitePolicies.h"
#include "host/stores/StoreError.h"
#include "platform/sysutils/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString folder = fuzz::Folder();
  const QString path = folder + QStringLiteral("/policy.ini");
  fuzz::WriteFile(path, fuzz::Bytes(data, size));
  TSitePolicies policies;
  try {
    policies = TSitePolicies::ReadFile(path);
  } catch (const EStoreError& error) {
    fuzz::Check(error.Message().contains(path), "a refusal names the file");
    return 0;
  }
  for (const TPolicyRecord& record : policies.Records()) {
    fuzz::Check(!record.locked || !record.reason.trimmed().isEmpty(), "a lock has a reason");
    fuzz::Check(!record.name.endsWith(u'*') || !record.value, "a group has no value");
    const qsizetype slash = record.name.indexOf(u'/');
    if (record.value && slash > 0 && IsClientIniKey(record.name.left(slash), record.name.mid(slash + 1)))
      fuzz::Check(!ClientIniTypeFault(record.name.left(slash), record.name.mid(slash + 1), *record.value),
                  "a client parameter's site value is of its key's type");
    fuzz::Check(
        policies.For(record.name.endsWith(u'*') ? record.name.chopped(1) + u'x' : record.name).locked || !record.locked,
        "a lock holds for the key or group it names");
  }
  std::unique_ptr<TClientStores> stores;
  try {
    stores = LoadClientStores(folder, policies);
  } catch (const EStoreError&) {
    fuzz::Check(false, "the stores load through rules the file reader accepted");
  }
  SaveClientStores(folder, *stores);
  return 0;
}
