#include "pages/FKTransferPropFmt_Frame.h"

#include "host/base/StringValueList.h"
#include "platform/sysutils/Conversions.h"
#include "platform/vcl/StdCtrls.h"

Tfr_FKTransferPropFmt::Tfr_FKTransferPropFmt(TComponent* owner) : TStdUserPropFrame(owner) {}
Tfr_FKTransferPropFmt::~Tfr_FKTransferPropFmt() = default;

void Tfr_FKTransferPropFmt::LoadProps() {}
void Tfr_FKTransferPropFmt::SaveProps() {}

void Tfr_FKTransferPropFmt::GetUserPropNames(TStrings& names) {
  TStdUserPropFrame::GetUserPropNames(names);
  names.Add(GetKOFKPropName());
  GetRuleUserPropNames(names);
}

void Tfr_FKTransferPropFmt::GetUserProps(TStringValueList& values) {
  TStdUserPropFrame::GetUserProps(values);
  // No item selected goes as "-1", which the next opening reads as "use the default".
  values.SetValue(GetKOFKPropName(), IntToStr(cmbExpKOFK->ItemIndex()));
  GetRuleUserProps(values);
}

void Tfr_FKTransferPropFmt::SetUserProps(const TStringValueList& values) {
  TStdUserPropFrame::SetUserProps(values);
  CreateDefParamList();
  // The defaults serve this call only, also when a stored value fails to convert.
  struct ReleaseDefaults {
    Tfr_FKTransferPropFmt& page;
    ~ReleaseDefaults() { page.FreeDefParamList(); }
  } releaseDefaults{*this};
  FillDefParamList();
  // A number that names no item leaves the combo with none selected; anything else raises here,
  // before the rules are touched.
  cmbExpKOFK->SetItemIndex(StrToInt(GetUserPropOrDef(values, GetKOFKPropName())));
  SetRuleUserProps(values);
}

int Tfr_FKTransferPropFmt::GetDefKOFKIndex() const { return 0; }

void Tfr_FKTransferPropFmt::GetRuleUserProps(TStringValueList& values) {
  // As typed: an emptied rule goes as the empty string, and its default comes back next time.
  for (const TClassification classification : GetRuleClassifications())
    values.SetValue(GetRulePropName(classification), RuleEdit(classification)->Text());
}

void Tfr_FKTransferPropFmt::GetRuleUserPropNames(TStrings& names) {
  for (const TClassification classification : GetRuleClassifications()) names.Add(GetRulePropName(classification));
}

std::span<const Tfr_FKTransferPropFmt::TClassification> Tfr_FKTransferPropFmt::GetRuleClassifications() const {
  return {};
}

QString Tfr_FKTransferPropFmt::GetKOFKPropName() const {
  return QStringLiteral("Exchange.") + GetFormatCode() + QStringLiteral(".ExportKOFK");
}

void Tfr_FKTransferPropFmt::CreateDefParamList() { defParamList = std::make_unique<TStringValueList>(); }

void Tfr_FKTransferPropFmt::FillDefParamList() {
  defParamList->SetValue(GetKOFKPropName(), IntToStr(GetDefKOFKIndex()));
}

// "-1" is what a save with no item selected left behind; it means the same as nothing stored.
QString Tfr_FKTransferPropFmt::GetUserPropOrDef(const TStringValueList& values, const QString& name) const {
  const QString value = values.Value(name);
  if (value.isEmpty() || value == u"-1") return defParamList->Value(name);
  return value;
}

void Tfr_FKTransferPropFmt::FreeDefParamList() { defParamList.reset(); }

// A rule the user never saved, or emptied, keeps the default the description gives the edit.
void Tfr_FKTransferPropFmt::SetRuleUserProps(const TStringValueList& values) {
  for (const TClassification classification : GetRuleClassifications()) {
    const QString rule = values.Value(GetRulePropName(classification));
    if (!rule.isEmpty()) RuleEdit(classification)->SetText(rule);
  }
}

// The classification tag follows the format code without a dot; the ".ExportKOFK" ending is the
// keys' historical one, although they hold rule texts.
QString Tfr_FKTransferPropFmt::GetRulePropName(TClassification classification) const {
  const char16_t* tag = u"";
  switch (classification) {
    case TClassification::Expenses:
      tag = u"EXP";
      break;
    case TClassification::Incomes:
      tag = u"INC";
      break;
    case TClassification::Sources:
      tag = u"SRC";
      break;
  }
  return QStringLiteral("Exchange.") + GetFormatCode() + QString::fromUtf16(tag) + QStringLiteral(".ExportKOFK");
}

TEdit* Tfr_FKTransferPropFmt::RuleEdit(TClassification classification) const {
  switch (classification) {
    case TClassification::Expenses:
      return editExpProp;
    case TClassification::Incomes:
      return editIncProp;
    case TClassification::Sources:
      return editSrcProp;
  }
  return nullptr;
}

BEGIN_CLASS_INFO(Tfr_FKTransferPropFmt, TStdUserPropFrame)
CLASS_FIELD(cmbExpKOFK)
CLASS_FIELD(editExpProp)
CLASS_FIELD(editIncProp)
CLASS_FIELD(editSrcProp)
END_CLASS_INFO()
