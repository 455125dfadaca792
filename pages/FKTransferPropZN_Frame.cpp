/*
 * Supplies the base page with one rule, stored under "Exchange.ZNEXP.ExportKOFK"; the default KOFK
 * index stays the base's 0.
 */
#include "pages/FKTransferPropZN_Frame.h"

QString Tfr_FKTransferPropZN::GetFormatCode() const { return QStringLiteral("ZN"); }

std::span<const Tfr_FKTransferPropZN::TClassification> Tfr_FKTransferPropZN::GetRuleClassifications() const {
  static constexpr TClassification rules[] = {TClassification::Expenses};
  return rules;
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_FKTransferPropZN, Tfr_FKTransferPropFmt)
