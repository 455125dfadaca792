/*
 * Supplies the base page with three rules, handled in the array's order: the keys carry ZREXP,
 * ZRINC, then ZRSRC.
 */
#include "pages/FKTransferPropZR_Frame.h"

QString Tfr_FKTransferPropZR::GetFormatCode() const { return QStringLiteral("ZR"); }

std::span<const Tfr_FKTransferPropZR::TClassification> Tfr_FKTransferPropZR::GetRuleClassifications() const {
  // Static, since the span returned does not own it.
  static constexpr TClassification rules[] = {TClassification::Expenses, TClassification::Incomes,
                                              TClassification::Sources};
  return rules;
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_FKTransferPropZR, Tfr_FKTransferPropFmt)
