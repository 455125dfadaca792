#pragma once
// Exchange settings of the ZV format: the incomes and sources rules, moved up into the place of the
// expenses row, which the format does not have.
#include "pages/FKTransferPropFmt_Frame.h"

class Tfr_FKTransferPropZV : public Tfr_FKTransferPropFmt {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_FKTransferPropZV(TComponent* owner) : Tfr_FKTransferPropFmt(owner) {}

protected:
  QString GetFormatCode() const override;
  std::span<const TClassification> GetRuleClassifications() const override;
};
