/*
 * Checks the single check box of the document view page, whose value travels as one user property
 * in a string list rather than through a parameter store. SetUserProps brings the loaded list to
 * the box, the box's state is saved as "1" or "0", and GetUserPropNames tells which key the page
 * wants. In the cases tried, only the exact text "0" clears the box.
 */
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

#include "pages/DocView_Frame.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

const QString kKey = QStringLiteral("Documents.ShowDeletedDocuments");

struct DocViewPage : PageOnForm<Tfr_DocView> {
  TCheckBox& Box() const { return Get<TCheckBox>("chkShowDeletedDocuments"); }
};

}  // namespace

TEST(DocViewPage, OnlyAnExactZeroHidesDeletedDocuments) {
  struct Case {
    std::optional<const char*> value;
    bool checked;
  };
  // No trimming and no number parsing: " 0 " and "00" check the box and are then saved as "1", and
  // a missing key does the same.
  const Case cases[] = {
      {"0", false}, {"1", true}, {std::nullopt, true}, {" 0 ", true},
      {"0 ", true}, {"", true},  {"00", true},         {"false", true},
  };
  for (const Case& c : cases) {
    const std::string what = c.value ? std::string("\"") + *c.value + "\"" : "absent";
    DocViewPage p;
    TStringValueList loaded;
    // A foreign key holding "0" shows whether the page reads by name; taking the first entry would
    // clear the box in every case.
    loaded.SetValue(QStringLiteral("pelk.ShowCreatedAccountingOperation"), QStringLiteral("0"));
    if (c.value) loaded.SetValue(kKey, QString::fromUtf8(*c.value));
    p.page->SetUserProps(loaded);
    EXPECT_EQ(p.Box().Checked(), c.checked) << what;
    EXPECT_EQ(p.SavedAlone(kKey), c.checked ? u"1" : u"0") << "OK without changes, " << what;
  }
}

TEST(DocViewPage, UserChoiceIsWhatOkSaves) {
  DocViewPage p;
  EXPECT_FALSE(p.Box().Checked()) << "the form's state until the properties arrive";
  // Before SetUserProps the box is unchecked, whereas a list without the key checks it.
  TStringValueList loaded;
  loaded.SetValue(kKey, QStringLiteral("0"));
  p.page->SetUserProps(loaded);

  ClickIndicator(p.Box());
  EXPECT_EQ(p.SavedAlone(kKey), u"1");
  ClickIndicator(p.Box());
  EXPECT_EQ(p.SavedAlone(kKey), u"0");
}

TEST(DocViewPage, AppendsItsKeyToTheSharedListEachTimeItIsAsked) {
  DocViewPage p;
  TStrings names{QStringLiteral("pelk.ShowCreatedAccountingOperation")};
  p.page->GetUserPropNames(names);
  EXPECT_EQ(names, (TStrings{QStringLiteral("pelk.ShowCreatedAccountingOperation"), kKey}));
  p.page->GetUserPropNames(names);
  EXPECT_EQ(names, (TStrings{QStringLiteral("pelk.ShowCreatedAccountingOperation"), kKey, kKey}));
}

TEST(DocViewPage, OneGroupAcrossThePageWithOneBox) {
  DocViewPage p;
  EXPECT_EQ(p.Get<TLineGroupBox>("gb_Deleted").Caption(), QStringLiteral("Удаленные документы"));
  EXPECT_EQ(p.Box().Caption(), QStringLiteral("Показывать удаленные документы"));
  EXPECT_EQ(p.Box().Parent(), &p.Get<TLineGroupBox>("gb_Deleted"));
  EXPECT_TRUE(p.Box().Enabled());
  EXPECT_EQ(p.page->Constraints().MinWidth, 0);
  EXPECT_EQ(p.page->Constraints().MinHeight, 0);
  ExpectTidyLayout(*p.page);
  Render(p.form->Widget(), "DocView");
  p.page->SetWidth(p.page->Width() + 120);
  EXPECT_EQ(p.Get<TLineGroupBox>("gb_Deleted").Width(), p.page->Width());
}
