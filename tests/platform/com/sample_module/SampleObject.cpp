/*
 * Implements the sample objects that tests create through the module: a tag kept per object, an
 * edition number telling the two classes apart, and a creation failure that can be requested
 * ahead.
 */
#include "tests/platform/com/sample_module/SampleObject.h"

#include <utility>

#include "platform/com/ComError.h"
#include "tests/platform/com/sample_module/SampleTrace.h"

namespace {
// Shared by the whole module, since the object that requests the failure is not the one that
// suffers it.
constinit HRESULT nextCreationFailure = S_OK;
}

void TSampleObject::Initialize() {
  // The code is cleared before throwing, so one request fails one creation; a success code causes
  // no failure.
  if (const HRESULT code = std::exchange(nextCreationFailure, S_OK); FAILED(code))
    throw EOleSysError(QStringLiteral("Sample object refused to start"), code);
}

HRESULT TSampleObject::GetEdition(std::int32_t* edition) {
  if (edition == nullptr) return E_POINTER;
  *edition = 1;
  return S_OK;
}

HRESULT TSampleObject::SetTag(std::int32_t tag) {
  tag_ = tag;
  return S_OK;
}

HRESULT TSampleObject::GetTag(std::int32_t* tag) {
  if (tag == nullptr) return E_POINTER;
  *tag = tag_;
  return S_OK;
}

HRESULT TSampleObject::FailNextCreation(HRESULT code) {
  nextCreationFailure = code;
  return S_OK;
}

HRESULT TSampleObject::AttachTrace(QStringList* trace) {
  AttachSampleTrace(trace);
  return S_OK;
}

HRESULT TSampleExtendedObject::GetEdition(std::int32_t* edition) {
  if (edition == nullptr) return E_POINTER;
  *edition = 2;
  return S_OK;
}
