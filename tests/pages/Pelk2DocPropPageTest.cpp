/*
 * Checks a documents page extended by one box for accounting operations, which depends on the box
 * for created documents. The two have different homes: the documents choice lives in the client
 * parameters, the accounting choice in a user property from the server. The tests set the
 * parameter, open the page with a property value, click the boxes, and read back what is saved.
 * They also compare the page with its base form, to show that inherited settings and layout still
 * hold.
 */
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

#include "host/ui/NumberEdit.h"
#include "pages/Pelk2DocProp_Frame.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

const QString kKey = QStringLiteral("pelk.ShowCreatedAccountingOperation");

// What the dialog hands over: the server's answer, other pages' keys included.
TStringValueList Loaded(const std::optional<const char*>& value) {
  TStringValueList values;
  values.SetValue(QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("0"));
  // No value leaves the key out altogether, while an empty string sets it to empty; the page is
  // tested with both.
  if (value) values.SetValue(kKey, QString::fromUtf8(*value));
  values.SetValue(QStringLiteral("Other.Key"), QStringLiteral("1"));
  return values;
}

struct Pelk2Page : PageOnForm<Tfr_Pelk2DocProp> {
  StoresForTest stores;
  TCheckBox& Documents() const { return Get<TCheckBox>("chk_ShowCreatedDocuments"); }
  TCheckBox& Accounting() const { return Get<TCheckBox>("chk_ShowCreatedAccountingOperation"); }
  // The dialog's opening, with the documents page's stored choice and the server's `value`.
  void OpenWith(bool showDocuments, const std::optional<const char*>& value) {
    ClientParams().SetShowCreatedDocuments(showDocuments);
    Open(Loaded(value));
  }
};

struct Reading {
  std::optional<const char*> value;
  // The state expected while documents are shown; with documents hidden the box is unchecked
  // whatever the value.
  bool checked;
};
// Absent, empty or not a number reads as 1; only 1 is checked.
const Reading kReadings[] = {
    {"1", true}, {"0", false}, {"2", false}, {"-1", false}, {"abc", true}, {std::nullopt, true}, {"", true},
};

// The quotes keep an empty value apart from an absent one in a failure message.
std::string Describe(const std::optional<const char*>& value) {
  return value ? std::string("\"") + *value + "\"" : "absent";
}

}  // namespace

TEST(Pelk2DocPropPage, WithDocumentsShownTheBoxFollowsTheProperty) {
  // Both start states of the documents box: the click rule runs during LoadProps only when the
  // stored value differs from the form's, and the end state must not depend on it.
  for (const bool documentsCheckedBefore : {false, true}) {
    for (const Reading& r : kReadings) {
      Pelk2Page p;
      p.Documents().SetChecked(documentsCheckedBefore);
      p.OpenWith(true, r.value);
      EXPECT_TRUE(p.Accounting().Enabled()) << Describe(r.value);
      EXPECT_EQ(p.Accounting().Checked(), r.checked) << Describe(r.value);
      // What is saved comes from the box, not from the loaded text: "2" comes back as "0", and
      // "abc" as "1".
      EXPECT_EQ(p.SavedAlone(kKey), r.checked ? u"1" : u"0") << Describe(r.value);
    }
  }
}

TEST(Pelk2DocPropPage, WithoutDocumentsTheBoxIsOffWhateverThePropertySays) {
  for (const bool documentsCheckedBefore : {false, true}) {
    for (const Reading& r : kReadings) {
      Pelk2Page p;
      p.Documents().SetChecked(documentsCheckedBefore);
      p.OpenWith(false, r.value);
      EXPECT_FALSE(p.Accounting().Enabled()) << Describe(r.value);
      EXPECT_FALSE(p.Accounting().Checked()) << Describe(r.value);
      // Even a loaded "1" is saved as "0" here, because the box was switched off during opening.
      EXPECT_EQ(p.SavedAlone(kKey), u"0") << Describe(r.value);
    }
  }
}

TEST(Pelk2DocPropPage, UserTurningDocumentsOnTurnsAccountingOnAndOffTurnsItOff) {
  Pelk2Page p;
  // Starting from documents shown and a property of 0 leaves the box enabled but unchecked, so a
  // later check mark cannot come from the loaded value.
  p.OpenWith(true, "0");
  ASSERT_FALSE(p.Accounting().Checked());

  ClickIndicator(p.Documents());
  EXPECT_FALSE(p.Accounting().Enabled());
  EXPECT_FALSE(p.Accounting().Checked());
  ClickIndicator(p.Accounting());
  EXPECT_FALSE(p.Accounting().Checked()) << "a disabled box takes no click";
  EXPECT_EQ(p.SavedAlone(kKey), u"0");

  ClickIndicator(p.Documents());
  EXPECT_TRUE(p.Accounting().Enabled());
  EXPECT_TRUE(p.Accounting().Checked()) << "even though the server said 0";
  // Turning documents on sets the box just once; the user can still clear it afterwards.
  ClickIndicator(p.Accounting());
  EXPECT_FALSE(p.Accounting().Checked());

  // The documents box was clicked off and on again, so SaveProps stores true for it while the
  // accounting property stays 0.
  p.page->SaveProps();
  EXPECT_TRUE(ClientParams().GetShowCreatedDocuments());
  EXPECT_EQ(p.SavedAlone(kKey), u"0");
}

TEST(Pelk2DocPropPage, AppendsItsKeyToTheSharedListEachTimeItIsAsked) {
  Pelk2Page p;
  TStrings names{QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("Other.Key")};
  p.page->GetUserPropNames(names);
  EXPECT_EQ(names, (TStrings{QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("Other.Key"), kKey}));
  p.page->GetUserPropNames(names);
  // Two names were there and each call added one, so the second copy of the key sits at index 3.
  EXPECT_EQ(names.Count(), 4);
  EXPECT_EQ(names[3], kKey);
}

TEST(Pelk2DocPropPage, KeepsTheDocumentPagesClientParameters) {
  Pelk2Page p;
  // A negative timeout loads with its edit disabled. Turning the box on and saving stores 30, so
  // the amount survives and the sign carries the on or off state.
  ClientParams().SetDocExecutionTimeout(-30);
  ClientParams().SetRequireConfirmForTackAction(true);
  ClientParams().SetRequireConfirmForAloneAction(false);
  p.page->LoadProps();
  EXPECT_FALSE(p.Get<TNumberEdit>("edtDocAsyncMode").Enabled());
  ClickIndicator(p.Get<TCheckBox>("chk_DocAsyncMode"));
  EXPECT_TRUE(p.Get<TNumberEdit>("edtDocAsyncMode").Enabled()) << "the inherited handler stays bound";
  // The stored value is flipped after loading, so reading true below proves that SaveProps wrote
  // it back from the page.
  ClientParams().SetRequireConfirmForTackAction(false);
  p.page->SaveProps();
  EXPECT_EQ(ClientParams().GetDocExecutionTimeout(), 30);
  EXPECT_TRUE(ClientParams().GetRequireConfirmForTackAction());
  EXPECT_FALSE(ClientParams().GetRequireConfirmForAloneAction());
}

TEST(Pelk2DocPropPage, InformationGrowsByOneRowAndTheGroupsBelowMoveDown) {
  Pelk2Page p;
  // The base form is built beside the page, so positions are compared with its real layout and not
  // with fixed numbers.
  PageOnForm<Tfr_DocProp> base;
  EXPECT_EQ(p.Accounting().Caption(), QStringLiteral("Показывать сформированные бухгалтерские операции"));
  EXPECT_EQ(p.Accounting().Parent(), &p.Get<TLineGroupBox>("gbInformation"));
  EXPECT_FALSE(p.Accounting().Checked());
  EXPECT_TRUE(p.Accounting().Enabled());

  const TControl& documents = p.Documents();
  // The group's extra height must equal the distance between the two boxes, and the groups below
  // must move down by the same amount.
  const int growth = p.Get<TLineGroupBox>("gbInformation").Height() - base.Get<TLineGroupBox>("gbInformation").Height();
  EXPECT_EQ(growth, p.Accounting().Top() - documents.Top()) << "one row";
  EXPECT_EQ(p.Accounting().Left(), documents.Left());
  EXPECT_EQ(p.Get<TLineGroupBox>("gbDocumentLog").BoundsRect(), base.Get<TLineGroupBox>("gbDocumentLog").BoundsRect());
  for (const char* group : {"gbConfirmations", "gbDocProcessing"})
    EXPECT_EQ(p.Get<TLineGroupBox>(group).BoundsRect(),
              base.Get<TLineGroupBox>(group).BoundsRect().translated(0, growth))
        << group;

  QStringList visited;
  for (TWinControl* control : p.form->TabOrderList())
    if (control->Parent() == &p.Get<TLineGroupBox>("gbInformation")) visited << control->Name();
  EXPECT_EQ(visited, (QStringList{"chk_ShowDocNumberIfItIsChangedByServer", "chk_ShowCreatedDocuments",
                                  "chk_ShowCreatedAccountingOperation"}));

  EXPECT_EQ(p.page->Constraints().MinWidth, 472);
  EXPECT_EQ(p.page->Constraints().MinHeight, 311);
  ExpectTidyLayout(*p.page);
  Render(p.form->Widget(), "Pelk2DocProp");

  // At its minimum, with the dependent controls disabled, the page still holds every group whole.
  ClientParams().SetDocExecutionTimeout(-30);
  p.OpenWith(false, "1");
  p.form->SetClientWidth(472);
  p.form->SetClientHeight(311);
  p.page->SetBounds(0, 0, 472, 311);
  ExpectTidyLayout(*p.page);
  Render(p.form->Widget(), "Pelk2DocProp_Minimum");
}
