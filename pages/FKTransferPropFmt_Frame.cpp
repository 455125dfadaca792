#include "pages/FKTransferPropFmt_Frame.h"

#include "host/base/StringValueList.h"
#include "platform/sysutils/Conversions.h"
#include "platform/vcl/StdCtrls.h"

Tfr_FKTransferPropFmt::Tfr_FKTransferPropFmt(TComponent* owner) : TStdUserPropFrame(owner) {}
Tfr_FKTransferPropFmt::~Tfr_FKTransferPropFmt() = default;

void Tfr_FKTransferPropFmt::DeclareBindings(TBindings& bindings) {
  TStdUserPropFrame::DeclareBindings(bindings);
  // A number that names no item leaves the combo with none selected; anything else raises here,
  // before the rules are touched. No item selected goes as "-1", which the next opening reads as
  // "use the default".
  bindings.BindUserProperty(
      GetKOFKPropName(), {cmbExpKOFK},
      [this](const QString& stored) {
        cmbExpKOFK->SetItemIndex(StrToInt(GetUserPropOrDef(stored, GetKOFKPropName())));
      },
      [this] { return IntToStr(cmbExpKOFK->ItemIndex()); });
  for (const TClassification classification : GetRuleClassifications()) BindRule(bindings, classification);
}

void Tfr_FKTransferPropFmt::SetUserProps(const TStringValueList& values) {
  CreateDefParamList();
  // The defaults serve this call only, also when a stored value fails to convert.
  struct ReleaseDefaults {
    Tfr_FKTransferPropFmt& page;
    ~ReleaseDefaults() { page.FreeDefParamList(); }
  } releaseDefaults{*this};
  FillDefParamList();
  TStdUserPropFrame::SetUserProps(values);
}

int Tfr_FKTransferPropFmt::GetDefKOFKIndex() const { return 0; }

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
QString Tfr_FKTransferPropFmt::GetUserPropOrDef(const QString& stored, const QString& name) const {
  if (stored.isEmpty() || stored == u"-1") return defParamList->Value(name);
  return stored;
}

void Tfr_FKTransferPropFmt::FreeDefParamList() { defParamList.reset(); }

// A rule the user never saved, or emptied, keeps the default the description gives the edit; it is
// saved as typed, so an emptied rule goes as the empty string and its default comes back next time.
void Tfr_FKTransferPropFmt::BindRule(TBindings& bindings, TClassification classification) {
  TEdit* edit = RuleEdit(classification);
  bindings.BindUserProperty(
      GetRulePropName(classification), {edit},
      [edit](const QString& stored) {
        if (!stored.isEmpty()) edit->SetText(stored);
      },
      [edit] { return edit->Text(); });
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

IMPLEMENT_EMPTY_CLASS_INFO(Tfr_FKTransferPropFmt, TStdUserPropFrame)
