#pragma once
#include "platform/com/ComObject.h"
#include "tests/platform/com/sample_module/SampleInterfaces.h"

// The class the first unit serves.
class TSampleObject : public TComImplements<TComObject, ISampleObject> {
public:
  using TComImplements::TComImplements;

  void Initialize() override;
  HRESULT GetEdition(std::int32_t* edition) override;
  HRESULT SetTag(std::int32_t tag) override;
  HRESULT GetTag(std::int32_t* tag) override;
  HRESULT FailNextCreation(HRESULT code) override;
  HRESULT AttachTrace(QStringList* trace) override;

private:
  std::int32_t tag_ = 0;
};

// The class the second unit serves under the same identity.
class TSampleExtendedObject : public TSampleObject {
public:
  using TSampleObject::TSampleObject;
  HRESULT GetEdition(std::int32_t* edition) override;
};
