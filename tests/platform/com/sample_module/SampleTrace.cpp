/*
 * Events go into a fixed array of 32 pointers and to a list once one is attached; attaching
 * replays the array first, so the list also gets earlier events.
 */
#include "tests/platform/com/sample_module/SampleTrace.h"

#include <array>

namespace {
constinit std::array<const char*, 32> events{};
constinit std::size_t eventCount = 0;
constinit QStringList* attached = nullptr;
}  // namespace

void SampleTrace(const char* event) {
  // The pointer is stored, not the text, so the string must outlive the array's use; a 33rd event
  // is not kept for replay.
  if (eventCount < events.size()) events[eventCount++] = event;
  if (attached != nullptr) attached->append(QString::fromLatin1(event));
}

void AttachSampleTrace(QStringList* trace) {
  attached = trace;
  if (attached == nullptr) return;
  for (std::size_t i = 0; i < eventCount; ++i) attached->append(QString::fromLatin1(events[i]));
}
