// What the binding table adds to a page beyond its values: a control it names that the description
// does not have stops the opening with the page's and the control's names; the table answers which
// control shows which key; a binding tells whether its controls now differ from what they were given.
#include <gtest/gtest.h>

#include "host/stores/ClientParams.h"
#include "pages/StdUserProp_Frame.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/PageHarness.h"

namespace {

class TProbePage : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  using TStdUserPropFrame::TStdUserPropFrame;
  // Read when the bindings are declared, so a test can set it after construction to a name the
  // description does not contain.
  const char* boxName = "chkLog";

protected:
  // Binds one control to a client parameter and one to a plain property, so both kinds of key go
  // through the same table.
  void DeclareBindings(TBindings& bindings) override {
    bindings.Bind(Control<TCheckBox>(boxName), ClientParamKeys::kDocumentLog);
    bindings.Bind(Control<TEdit>("edtName"), QStringLiteral("Probe.Name"));
  }
};
IMPLEMENT_EMPTY_CLASS_INFO(TProbePage, TStdUserPropFrame)

TOwned<TProbePage> ReadProbe(const char* boxName) {
  TOwned<TProbePage> page(new TProbePage(nullptr));
  // Has to be set before anything asks for the bindings, or the table would be declared with the
  // default name.
  page->boxName = boxName;
  ReadComponentFromText(page.get(),
                        "object fr: TProbePage\n"
                        "  object chkLog: TCheckBox\n  end\n"
                        "  object edtName: TEdit\n  end\n"
                        "end\n",
                        QStringLiteral("TPROBEPAGE"));
  return page;
}

TEST(PageBindings, AControlTheDescriptionLacksStopsTheOpeningNamingPageAndControl) {
  // Declared before the page so that the stores are still installed when the page is destroyed.
  client_pages::StoresForTest stores;
  TOwned<TProbePage> page = ReadProbe("chkLgo");
  try {
    // Reading the description with the wrong name succeeds outside the try block; the error is
    // expected only here, on loading.
    page->LoadProps();
    ADD_FAILURE() << "the page loaded without its control";
  } catch (const EFormError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("TProbePage")) && e.Message().contains(QStringLiteral("chkLgo")))
        << e.Message().toStdString();
  }
}

TEST(PageBindings, TheTableAnswersForControlsAndKeysAndTellsWhatChanged) {
  client_pages::StoresForTest stores;
  TOwned<TProbePage> page = ReadProbe("chkLog");
  auto* box = static_cast<TCheckBox*>(page->FindComponent(QStringLiteral("chkLog")));
  auto* edit = static_cast<TEdit*>(page->FindComponent(QStringLiteral("edtName")));
  // Found before LoadProps has run. The pointer is used again after loading, so the table must
  // keep its entries in place through LoadProps and SetUserProps.
  const TBinding* log = page->Bindings().Find(box);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->Key().Path(), QStringLiteral("ClientParams/DocumentLog"));
  EXPECT_EQ(page->Bindings().Find(TValueKey{std::nullopt, QStringLiteral("probe.NAME")}), page->Bindings().Find(edit))
      << "a property's name is found whatever its letter case";
  // Client parameters, unlike properties, are matched by exact letter case, so "documentlog" does
  // not find DocumentLog.
  EXPECT_EQ(page->Bindings().Find(TValueKey{TStoreId::ClientParams, QStringLiteral("documentlog")}), nullptr);

  page->LoadProps();
  TStringValueList values;
  values.SetValue(QStringLiteral("Probe.Name"), QStringLiteral("Иванов"));
  page->SetUserProps(values);
  EXPECT_FALSE(log->Changed());
  box->SetChecked(!box->Checked());
  EXPECT_TRUE(log->Changed());
  // The new stores start with this parameter on, so one toggle gives "false".
  EXPECT_EQ(log->Text(), QStringLiteral("false"));
  box->SetChecked(!box->Checked());
  EXPECT_FALSE(log->Changed()) << "back to what it was given";
  edit->SetText(QStringLiteral("Петров"));
  // Compared with the value handed over by SetUserProps, Иванов, and not with the empty edit of
  // the description.
  EXPECT_TRUE(page->Bindings().Find(edit)->Changed());
}

}  // namespace
