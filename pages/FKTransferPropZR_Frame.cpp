#include "pages/FKTransferPropZR_Frame.h"

QString Tfr_FKTransferPropZR::GetFormatCode() const { return QStringLiteral("ZR"); }

std::span<const Tfr_FKTransferPropZR::TClassification> Tfr_FKTransferPropZR::GetRuleClassifications() const {
  static constexpr TClassification rules[] = {TClassification::Expenses, TClassification::Incomes, TClassification::Sources};
  return rules;
}

const TClassInfo& Tfr_FKTransferPropZR::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfr_FKTransferPropZR, Tfr_FKTransferPropFmt>(QStringLiteral("Tfr_FKTransferPropZR")).Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_FKTransferPropZR)
