#pragma once
// The extended edition's settings: exchange with the treasury office, budgets, loan documents. One
// instance lives for the session (see ClientStores.h).
#include "host/base/StringValueList.h"
#include "host/stores/StoreKey.h"
#include "host/stores/StoreValues.h"
#include "platform/sysutils/Installed.h"
#include "platform/sysutils/RuntimeExport.h"

// Kind, name and initial value of each (see StoreValues.h); the exchange INI files, a list of their
// own, are declared in the class.
#define USERPROP_PELK2_CLIENT_PARAMS(VALUE)                                                      \
  VALUE(String, UFKExportFolder, QString())                                                      \
  VALUE(String, UFKImportFolder, QString())                                                      \
  VALUE(String, UFKBackupFolder, QString())                                                      \
  VALUE(String, ImportCreditFolder, QString())                                                   \
  VALUE(Bool, ImportLog, true)                                                                   \
  VALUE(Bool, DisplayDotInCodes, true)                                                           \
  VALUE(Bool, BudgetEditorLog, true)                                                             \
  VALUE(Bool, NullReceiverAsIncomeForSplitting, false)                                           \
  /* Days ahead of which the warnings come. */                                                   \
  VALUE(Int, LoanDocBackPayWarning, 5)                                                           \
  VALUE(Int, GuaranteeObligationFinishDateWarning, 15)                                           \
  /* Contracts overdue (current) and about to be (warning), and guarantee obligations falling */ \
  /* due: red, fuchsia, yellow, aqua, sky blue. */                                               \
  VALUE(Color, BaseBackpayCurrentColor, 0x000000FF)                                              \
  VALUE(Color, PercentBackpayCurrentColor, 0x00FF00FF)                                           \
  VALUE(Color, BaseBackpayWarningColor, 0x0000FFFF)                                              \
  VALUE(Color, PercentBackpayWarningColor, 0x00FFFF00)                                           \
  VALUE(Color, GuaranteeObligationFinishDateWarningColor, 0x00F0CAA6)

class USERPROP_RUNTIME_EXPORT TPelk2ClientParams {
public:
  TPelk2ClientParams() = default;
  TPelk2ClientParams(const TPelk2ClientParams&) = delete;
  TPelk2ClientParams& operator=(const TPelk2ClientParams&) = delete;
  TPelk2ClientParams(TPelk2ClientParams&&) = default;
  TPelk2ClientParams& operator=(TPelk2ClientParams&&) = default;

  // Name=full path of each exchange INI file. The store keeps its own list: the getter's stays the
  // store's, the setter copies the caller's.
  const TStringValueList& GetExchangeINIFiles() const { return exchangeINIFiles_; }
  void SetExchangeINIFiles(const TStringValueList& value) { exchangeINIFiles_ = value; }

  USERPROP_PELK2_CLIENT_PARAMS(USERPROP_STORE_ACCESSORS)

private:
  TStringValueList exchangeINIFiles_;
  USERPROP_PELK2_CLIENT_PARAMS(USERPROP_STORE_MEMBER)
};

// The instance the host installed; raises EStoreError when there is none.
USERPROP_RUNTIME_EXPORT TPelk2ClientParams& Pelk2ClientParams();
extern template class TInstalled<TPelk2ClientParams>;  // installed for a session by ClientStoresScope

// The key of each value, for what binds a control to it (StoreKey.h).
namespace Pelk2ClientParamKeys {
#define USERPROP_PELK2CLIENTPARAMS_KEY(Kind, Name, initial) \
  USERPROP_STORE_KEY(Pelk2ClientParams, TPelk2ClientParams, Kind, Name)
USERPROP_PELK2_CLIENT_PARAMS(USERPROP_PELK2CLIENTPARAMS_KEY)
#undef USERPROP_PELK2CLIENTPARAMS_KEY
}  // namespace Pelk2ClientParamKeys
