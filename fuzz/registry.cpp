// The class registry file over any bytes, UTF-8 or UTF-16 with its byte order mark: a file that is
// refused is never replaced by an update; a file that is read is saved, and from then on load and
// save are a fixed point, byte for byte, that keeps every key and value.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "platform/com/RegistryStorage.h"
#include "platform/sysutils/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzz::Folder() + QStringLiteral("/registry.reg");
  qputenv(kRegistryEnvironmentVariable, path.toLocal8Bit());
  const QByteArray input = fuzz::Bytes(data, size);
  fuzz::WriteFile(path, input);

  TRegistryFile registry;
  try {
    registry = LoadRegistry(path);
  } catch (const ERegistryError&) {
    try {
      UpdateRegistry(
          [](TRegistryFile& r) { r.WriteString(QStringLiteral("HKEY_CLASSES_ROOT\\Fuzz"), {}, QStringLiteral("x")); });
      fuzz::Check(false, "an update of a refused registry is refused");
    } catch (const ERegistryError&) {}
    fuzz::Check(fuzz::ReadFile(path) == input, "a refused registry is left as it was");
    return 0;
  }
  const QString text = registry.ToText();
  SaveRegistry(path, registry);
  const QByteArray saved = fuzz::ReadFile(path);
  TRegistryFile again;
  try {
    again = LoadRegistry(path);
  } catch (const ERegistryError&) {
    fuzz::Check(false, "a saved registry loads");
  }
  fuzz::Check(again.ToText() == text, "a saved registry reads back with the same keys and values");
  SaveRegistry(path, again);
  fuzz::Check(fuzz::ReadFile(path) == saved, "load and save of a saved registry give the same bytes");
  return 0;
}
