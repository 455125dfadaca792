#pragma once
// What the sample server offers a host: one class with one interface. Shared by the module and the
// tests that load it.
#include <QStringList>
#include <cstdint>

#include "platform/com/ComInterfaces.h"

inline constexpr GUID LIBID_SampleLib = "{35093E68-0F50-4A49-A54C-7BF767E90A56}"_guid;
inline constexpr CLSID CLSID_SampleObject = "{A4806FB5-ECB8-4B34-B3F1-543817F629BB}"_guid;

struct ISampleObject : IUnknown {
  static constexpr IID iid = "{D3ED60DF-75AB-447C-B5B4-CD67D6DA810D}"_guid;

  // 1 from the class the first unit registers, 2 from the class that takes its identity over.
  virtual HRESULT GetEdition(std::int32_t* edition) = 0;
  virtual HRESULT SetTag(std::int32_t tag) = 0;
  virtual HRESULT GetTag(std::int32_t* tag) = 0;
  // The next object the module creates fails in Initialize with an EOleSysError of this code.
  virtual HRESULT FailNextCreation(HRESULT code) = 0;
  // Copies the module's record of unit start-up and finalisation into *trace and keeps adding to
  // it until the module is unloaded or another list (or nullptr) is attached.
  virtual HRESULT AttachTrace(QStringList* trace) = 0;

protected:
  ~ISampleObject() = default;
};
