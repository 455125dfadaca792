#pragma once
// Exchange settings of the PP format: all three code rules; unlike the other formats it exports the
// KOFK for the УФК until the user chooses otherwise.
#include "pages/FKTransferPropFmt_Frame.h"

class Tfr_FKTransferPropPP : public Tfr_FKTransferPropFmt {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_FKTransferPropPP(TComponent* owner) : Tfr_FKTransferPropFmt(owner) {}

protected:
  QString GetFormatCode() const override;
  int GetDefKOFKIndex() const override;
  std::span<const TClassification> GetRuleClassifications() const override;
};
