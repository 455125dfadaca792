#pragma once
// The host's automation base: the object a module hands to the host, which shows the object's form.
#include <QString>
#include <cstdint>

#include "platform/com/ComObject.h"
#include "platform/sysutils/RuntimeExport.h"

class TStdCustomForm;

// The host's interface of every client object (type library "maincontroller"), no more than a host
// needs to show what the object offers.
struct USERPROP_RUNTIME_EXPORT IClientObject : IUnknown {
  static constexpr IID iid = "{FCB772D7-A6DB-4492-AD72-F520D25AAB32}"_guid;
  // Shows the form modally and returns when it is closed, with the form's modal result.
  virtual HRESULT ShowModal(std::int32_t* modalResult) = 0;
  // Shows the form and returns at once (the opening sequence has then run).
  virtual HRESULT Show() = 0;
  virtual HRESULT Close() = 0;

protected:
  ~IClientObject() = default;
};

inline constexpr GUID LIBID_maincontroller = "{0D9DC269-3797-4586-9097-D2D086BA5FD8}"_guid;

class USERPROP_RUNTIME_EXPORT TClientObject : public TComImplements<TComObject, IClientObject> {
public:
  using TComImplements::TComImplements;
  ~TClientObject() override;

  // Runs InternalInit, once, after creation.
  void Initialize() override;

  HRESULT ShowModal(std::int32_t* modalResult) override;
  HRESULT Show() override;
  HRESULT Close() override;

  // The object owns the form from here on and frees it with itself.
  void set_Form(TStdCustomForm* form);
  TStdCustomForm* Form() const { return form_; }

protected:
  virtual void InternalInit() {}
  // The string a host may give the object; handed unchanged to the form's Init.
  const QString& InitString() const { return initString_; }

private:
  TStdCustomForm* form_ = nullptr;
  QString initString_;
};
