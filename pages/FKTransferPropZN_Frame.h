#pragma once
// Exchange settings of the ZN format: the expenses rule only.
#include "pages/FKTransferPropFmt_Frame.h"

class Tfr_FKTransferPropZN : public Tfr_FKTransferPropFmt {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_FKTransferPropZN(TComponent* owner) : Tfr_FKTransferPropFmt(owner) {}

protected:
  QString GetFormatCode() const override;
  std::span<const TClassification> GetRuleClassifications() const override;
};
