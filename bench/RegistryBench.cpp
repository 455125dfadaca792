// Reading the class registry as an opening does, for registries of many classes and for keys of
// many levels and values: each should cost time in proportion to the file, whatever its shape.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/com/RegistryStorage.h"
#include "platform/com/ServerRegistration.h"
#include "platform/sysutils/DurableFile.h"
#include "platform/sysutils/Exception.h"

namespace {

GUID NumberedGuid(std::uint32_t number) {
  return GUID{number, 0x7C4E, 0x4F92, {0x9F, 0xB7, 0xF1, 0x6B, 0xE2, 0x95, 0x9C, 0xF1}};
}

// What registering `count` servers of one class each writes, as the file holds it.
QByteArray RegistryOfClasses(int count) {
  TRegistryFile registry;
  for (int i = 0; i < count; ++i) {
    TInprocServerInfo server;
    server.modulePath = QStringLiteral("/opt/vendor%1/lib/module.so").arg(i);
    server.classes.push_back({NumberedGuid(std::uint32_t(i)), QStringLiteral("Vendor%1.Object").arg(i),
                              QStringLiteral("Объект поставщика %1").arg(i), tmApartment});
    RegisterInprocServer(registry, server);
  }
  return registry.ToText().toUtf8();
}

QString Header() { return QLatin1String(kRegistryHeader) + QLatin1String("\n\n"); }

// One key of `levels` levels, each segment `width` letters, with a value.
QByteArray DeepKey(int levels, int width) {
  QString path = QStringLiteral("HKEY_CLASSES_ROOT");
  for (int i = 1; i < levels; ++i) path += QLatin1Char('\\') + QString(width, QLatin1Char('K'));
  return (Header() + u'[' + path + QStringLiteral("]\n@=\"x\"\n")).toUtf8();
}

// One key with `count` values of distinct names.
QByteArray ManyValues(int count) {
  QString text = Header() + QStringLiteral("[HKEY_CLASSES_ROOT\\Values]\n");
  for (int i = 0; i < count; ++i) text += QStringLiteral("\"Name%1\"=\"value\"\n").arg(i);
  return text.toUtf8();
}

struct File {
  QTemporaryDir folder;
  QString path = folder.filePath(QStringLiteral("registry.reg"));
  explicit File(const QByteArray& bytes) { WriteFileAtomically(path, bytes); }
};

void Counters(benchmark::State& state, qint64 items, qint64 bytes) {
  state.counters["per_item"] =
      benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * bytes);
}

// An opening: the file read and parsed once, the class of a ProgID looked up and then its module.
void OpenWithClasses(benchmark::State& state) {
  const int count = int(state.range(0));
  const QByteArray bytes = RegistryOfClasses(count);
  const File file(bytes);
  const QString progID = ClassesRootKey(QStringLiteral("Vendor%1.Object\\CLSID").arg(count / 2));
  for (auto _ : state) {
    const TRegistryFile registry = LoadRegistry(file.path);
    const std::optional<QString> clsid = registry.ReadString(progID, QString());
    benchmark::DoNotOptimize(registry.ReadString(
        ClassesRootKey(QStringLiteral("CLSID\\") + *clsid + QStringLiteral("\\InprocServer32")), {}));
  }
  Counters(state, count, bytes.size());
}

void ParseDeepKey(benchmark::State& state) {
  const QByteArray bytes = DeepKey(int(state.range(0)), int(state.range(1)));
  const File file(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(LoadRegistry(file.path));
  Counters(state, state.range(0), bytes.size());
}

// Deeper than a key may be: refused, saying where, in time that grows with the file only.
void RefuseTooDeepKey(benchmark::State& state) {
  const QByteArray bytes = DeepKey(int(state.range(0)), 1);
  const File file(bytes);
  for (auto _ : state) {
    try {
      LoadRegistry(file.path);
      state.SkipWithError("a key deeper than the limit was read");
    } catch (const ERegistryError&) {}
  }
  Counters(state, state.range(0), bytes.size());
}

void ParseManyValues(benchmark::State& state) {
  const QByteArray bytes = ManyValues(int(state.range(0)));
  const File file(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(LoadRegistry(file.path));
  Counters(state, state.range(0), bytes.size());
}

BENCHMARK(OpenWithClasses)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseDeepKey)
    ->Args({128, 1})
    ->Args({512, 1})
    ->Args({512, 100})
    ->Args({512, 1000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseTooDeepKey)->Arg(5000)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseManyValues)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
