#include "pages/FKTransferPropZV_Frame.h"

QString Tfr_FKTransferPropZV::GetFormatCode() const { return QStringLiteral("ZV"); }

std::span<const Tfr_FKTransferPropZV::TClassification> Tfr_FKTransferPropZV::GetRuleClassifications() const {
  static constexpr TClassification rules[] = {TClassification::Incomes, TClassification::Sources};
  return rules;
}

const TClassInfo& Tfr_FKTransferPropZV::StaticClassInfo() {
  static const TClassInfo info =
      ClassInfoBuilder<Tfr_FKTransferPropZV, Tfr_FKTransferPropFmt>(QStringLiteral("Tfr_FKTransferPropZV")).Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(Tfr_FKTransferPropZV)
