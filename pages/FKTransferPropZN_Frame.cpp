#include "pages/FKTransferPropZN_Frame.h"

QString Tfr_FKTransferPropZN::GetFormatCode() const { return QStringLiteral("ZN"); }

std::span<const Tfr_FKTransferPropZN::TClassification> Tfr_FKTransferPropZN::GetRuleClassifications() const {
  static constexpr TClassification rules[] = {TClassification::Expenses};
  return rules;
}

const TClassInfo& Tfr_FKTransferPropZN::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfr_FKTransferPropZN, Tfr_FKTransferPropFmt>(QStringLiteral("Tfr_FKTransferPropZN")).Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_FKTransferPropZN)
