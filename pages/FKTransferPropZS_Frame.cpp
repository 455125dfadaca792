/*
 * Supplies the base page with one rule, stored under "Exchange.ZSEXP.ExportKOFK"; the default KOFK
 * index stays the base's 0.
 */
#include "pages/FKTransferPropZS_Frame.h"

QString Tfr_FKTransferPropZS::GetFormatCode() const { return QStringLiteral("ZS"); }

std::span<const Tfr_FKTransferPropZS::TClassification> Tfr_FKTransferPropZS::GetRuleClassifications() const {
  static constexpr TClassification rules[] = {TClassification::Expenses};
  return rules;
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_FKTransferPropZS, Tfr_FKTransferPropFmt)
