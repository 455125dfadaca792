#pragma once
// Exchange settings of the ZS format: the expenses rule only.
#include "pages/FKTransferPropFmt_Frame.h"

class Tfr_FKTransferPropZS : public Tfr_FKTransferPropFmt {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_FKTransferPropZS(TComponent* owner) : Tfr_FKTransferPropFmt(owner) {}

protected:
  QString GetFormatCode() const override;
  std::span<const TClassification> GetRuleClassifications() const override;
};
