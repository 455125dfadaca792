#pragma once
// Exchange settings of the ZR format: all three code rules.
#include "pages/FKTransferPropFmt_Frame.h"

class Tfr_FKTransferPropZR : public Tfr_FKTransferPropFmt {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_FKTransferPropZR(TComponent* owner) : Tfr_FKTransferPropFmt(owner) {}

protected:
  QString GetFormatCode() const override;
  std::span<const TClassification> GetRuleClassifications() const override;
};
