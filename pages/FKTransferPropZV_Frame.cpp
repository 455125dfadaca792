/*
 * Tells the base page what sets this format apart: its code and the rule classifications it
 * offers, in order.
 */
#include "pages/FKTransferPropZV_Frame.h"

QString Tfr_FKTransferPropZV::GetFormatCode() const { return QStringLiteral("ZV"); }

std::span<const Tfr_FKTransferPropZV::TClassification> Tfr_FKTransferPropZV::GetRuleClassifications() const {
  // Static storage keeps the array alive after the return, since the span only points at it.
  static constexpr TClassification rules[] = {TClassification::Incomes, TClassification::Sources};
  return rules;
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_FKTransferPropZV, Tfr_FKTransferPropFmt)
