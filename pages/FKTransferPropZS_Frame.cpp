#include "pages/FKTransferPropZS_Frame.h"

QString Tfr_FKTransferPropZS::GetFormatCode() const { return QStringLiteral("ZS"); }

std::span<const Tfr_FKTransferPropZS::TClassification> Tfr_FKTransferPropZS::GetRuleClassifications() const {
  static constexpr TClassification rules[] = {TClassification::Expenses};
  return rules;
}

const TClassInfo& Tfr_FKTransferPropZS::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfr_FKTransferPropZS, Tfr_FKTransferPropFmt>(QStringLiteral("Tfr_FKTransferPropZS")).Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_FKTransferPropZS)
