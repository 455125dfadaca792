/*
 * Supplies the base page with the code "PP", which gives keys such as "Exchange.PP.ExportKOFK".
 */
#include "pages/FKTransferPropPP_Frame.h"

QString Tfr_FKTransferPropPP::GetFormatCode() const { return QStringLiteral("PP"); }

// 1 is the УФК.
int Tfr_FKTransferPropPP::GetDefKOFKIndex() const { return 1; }

std::span<const Tfr_FKTransferPropPP::TClassification> Tfr_FKTransferPropPP::GetRuleClassifications() const {
  // Static because the returned span only points at the array, which must outlive the call.
  static constexpr TClassification rules[] = {TClassification::Expenses, TClassification::Incomes,
                                              TClassification::Sources};
  return rules;
}

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_FKTransferPropPP, Tfr_FKTransferPropFmt)
