#pragma once
// What every treasury exchange-format page shares: for which of the two treasury bodies the KOFK is
// exported, and the rules by which the value of an analytic code is formed, one per classification
// type. A variant supplies its format code, its default KOFK choice and which rules its format has;
// this page does the rest. Everything here is kept per user on the server.
#include <memory>
#include <span>

#include "pages/StdUserProp_Frame.h"

class TComboBox;
class TEdit;

class Tfr_FKTransferPropFmt : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_FKTransferPropFmt(TComponent* owner);
  ~Tfr_FKTransferPropFmt() override;

  // Raises EConvertError when the stored KOFK choice is not a whole number; the page then keeps
  // its previous choice and its rules as they were.
  void SetUserProps(const TStringValueList& values) override;

protected:
  // The classification types a rule can be for; each has its own row on the page.
  enum class TClassification { Expenses, Incomes, Sources };

  // The two letters of the format, as its keys carry them.
  virtual QString GetFormatCode() const = 0;
  // The combo index that applies while no usable choice is stored.
  virtual int GetDefKOFKIndex() const;
  // The format's rules in the order they are named, saved and loaded; the rows of the others are
  // hidden by the variant's description. One list, so that naming, saving and loading agree.
  virtual std::span<const TClassification> GetRuleClassifications() const;

  QString GetKOFKPropName() const;
  void DeclareBindings(TBindings& bindings) override;

private:
  void CreateDefParamList();
  void FillDefParamList();
  QString GetUserPropOrDef(const QString& stored, const QString& name) const;
  void FreeDefParamList();
  void BindRule(TBindings& bindings, TClassification classification);
  QString GetRulePropName(TClassification classification) const;
  TEdit* RuleEdit(TClassification classification) const;

  FIELD(TComboBox, cmbExpKOFK);
  FIELD(TEdit, editExpProp);
  FIELD(TEdit, editIncProp);
  FIELD(TEdit, editSrcProp);
  // Key -> default value; exists only while SetUserProps runs.
  std::unique_ptr<TStringValueList> defParamList;
};
