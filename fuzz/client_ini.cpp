// client.ini over any bytes: a file the stores refuse is never written, not even by a save that
// would keep others' keys; a file they read is saved, and from then on load and save are a fixed
// point, byte for byte.
#include "fuzz/FuzzSupport.h"
#include "host/stores/ClientIni.h"
#include "host/stores/StoreError.h"
#include "platform/sysutils/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString folder = fuzz::Folder();
  const QString path = ClientIniPath(folder);
  const QByteArray input = fuzz::Bytes(data, size);
  fuzz::WriteFile(path, input);

  std::unique_ptr<TClientStores> stores;
  try {
    stores = LoadClientStores(folder);
  } catch (const EStoreError&) {
    try {
      const TClientStores initial;
      SaveClientStores(folder, initial);
      fuzz::Check(false, "a save over a refused file is refused");
    } catch (const EStoreError&) {}
    fuzz::Check(fuzz::ReadFile(path) == input, "a refused file is left as it was");
    return 0;
  }
  SaveClientStores(folder, *stores);
  const QByteArray saved = fuzz::ReadFile(path);
  std::unique_ptr<TClientStores> again;
  try {
    again = LoadClientStores(folder);
  } catch (const EStoreError&) {
    fuzz::Check(false, "a saved file loads");
  }
  SaveClientStores(folder, *again);
  fuzz::Check(fuzz::ReadFile(path) == saved, "load and save of a saved file give the same bytes");
  return 0;
}
