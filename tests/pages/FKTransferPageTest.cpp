/*
 * Runs the five format pages through one table, kVariants, so that each test loops over the same
 * expectations for the KOFK choice and the rule edits. A test creates a fresh page, hands it a
 * list of keys and values through Open or SetUserProps, and compares what the controls show and
 * what Ok returns with the list built by Expected. Values have to be handed over first: before
 * that the combo box stands at -1, while the rule edits already hold their defaults. OthersKeys
 * adds foreign keys to the input, so a page reading beyond its own is caught. The last test covers
 * the group page, which takes and gives no values.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "pages/FKTransferPropPP_Frame.h"
#include "pages/FKTransferPropZN_Frame.h"
#include "pages/FKTransferPropZR_Frame.h"
#include "pages/FKTransferPropZS_Frame.h"
#include "pages/FKTransferPropZV_Frame.h"
#include "pages/FKTransferProp_Frame.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/LinkLabel.h"
#include "tests/support/Text.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

// A rule edit holds one of these texts before loading and again when its stored value is absent or
// empty. The expenses rule has its own default, the other two share the second.
const QString kExpensesDefault = QStringLiteral("00000000000000000%КВР%");
const QString kAnalyticGroupDefault = QStringLiteral("00000000000000000%Ан.группа%");

// A format page of any variant on a shown form, driven as the dialog drives it.
struct FormatPage : PageOnForm<TStdUserPropFrame> {
  // Builds the page as its concrete class and then moves it into the common base type. That gives
  // every instantiation the same signature, so a plain function pointer in the variants table can
  // create any of the pages.
  template <class T>
  static FormatPage Of() {
    return FormatPage(PageOnForm<T>());
  }

  TComboBox& Kofk() const { return Get<TComboBox>("cmbExpKOFK"); }
  TEdit& Edit(const char* name) const { return Get<TEdit>(name); }

private:
  template <class T>
  explicit FormatPage(PageOnForm<T>&& shown) : PageOnForm(std::move(shown)) {}
};

// Ties a property key to the edit that shows it. The edit's name also decides the default text,
// through DefaultRule.
struct Rule {
  const char* key;
  const char* edit;
};

// What sets one format apart for these tests. Here defaultIndex counts the combo box items, 0 for
// ТОФК and 1 for УФК, and is expected when the stored choice is absent, empty or -1. Several tests
// take 1 - defaultIndex as the other choice, so it must stay 0 or 1.
struct Variant {
  const char* code;
  FormatPage (*create)();
  const char* kofkKey;
  int defaultIndex;
  std::vector<Rule> rules;  // in the order they are named and saved
};

const Variant kVariants[] = {
    {"ZR",
     &FormatPage::Of<Tfr_FKTransferPropZR>,
     "Exchange.ZR.ExportKOFK",
     0,
     {{"Exchange.ZREXP.ExportKOFK", "editExpProp"},
      {"Exchange.ZRINC.ExportKOFK", "editIncProp"},
      {"Exchange.ZRSRC.ExportKOFK", "editSrcProp"}}},
    {"ZS",
     &FormatPage::Of<Tfr_FKTransferPropZS>,
     "Exchange.ZS.ExportKOFK",
     0,
     {{"Exchange.ZSEXP.ExportKOFK", "editExpProp"}}},
    {"ZN",
     &FormatPage::Of<Tfr_FKTransferPropZN>,
     "Exchange.ZN.ExportKOFK",
     0,
     {{"Exchange.ZNEXP.ExportKOFK", "editExpProp"}}},
    {"ZV",
     &FormatPage::Of<Tfr_FKTransferPropZV>,
     "Exchange.ZV.ExportKOFK",
     0,
     {{"Exchange.ZVINC.ExportKOFK", "editIncProp"}, {"Exchange.ZVSRC.ExportKOFK", "editSrcProp"}}},
    {"PP",
     &FormatPage::Of<Tfr_FKTransferPropPP>,
     "Exchange.PP.ExportKOFK",
     1,
     {{"Exchange.PPEXP.ExportKOFK", "editExpProp"},
      {"Exchange.PPINC.ExportKOFK", "editIncProp"},
      {"Exchange.PPSRC.ExportKOFK", "editSrcProp"}}},
};

// The page area of the extended dialog at its own size: the rule captions need more than the
// page's design width.
const QRect kDialogPageArea(0, 0, 576, 463);

// Includes the edits a format hides, because tests check that those keep their default text too.
const char* const kRuleEdits[] = {"editExpProp", "editIncProp", "editSrcProp"};

// Wrapping the name in QByteArray compares the characters; two const char pointers would compare
// addresses.
QString DefaultRule(const char* edit) {
  return QByteArray(edit) == "editExpProp" ? kExpensesDefault : kAnalyticGroupDefault;
}

// The result points into the variant's own vector, so it is good only as long as that variant
// lives. Null means the format has no rule for this edit and its row is expected to be hidden.
const Rule* RuleOf(const Variant& v, const char* edit) {
  for (const Rule& r : v.rules)
    if (QByteArray(r.edit) == edit) return &r;
  return nullptr;
}

// What the server hands over for the whole dialog: every other format's keys and other pages' keys,
// all with values that would show if a page read a key that is not its own.
TStringValueList OthersKeys(const Variant& own) {
  TStringValueList values;
  values.SetValue(QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("0"));
  for (const Variant& v : kVariants) {
    // Told apart by address, so the argument has to be a reference to an element of kVariants; a
    // copy would get foreign values under its own keys.
    if (&v == &own) continue;
    // The opposite of that format's default. A ZR page that read the ZS key by mistake would show
    // 1 where 0 is expected.
    values.SetValue(Q(v.kofkKey), v.defaultIndex == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    for (const char* tag : {"EXP", "INC", "SRC"})
      values.SetValue(QStringLiteral("Exchange.%1%2.ExportKOFK").arg(Q(v.code), Q(tag)),
                      QStringLiteral("чужое правило"));
  }
  return values;
}

// The list OK gives when the page shows `index` and its rule edits hold `rules` (defaults elsewhere).
TStringValueList Expected(const Variant& v, int index, const std::vector<QString>& rules = {}) {
  TStringValueList expected;
  expected.SetValue(Q(v.kofkKey), QString::number(index));
  // Rules match by position, and positions past the end of the given vector fall back to the
  // default. For ZR with one text given, EXP gets that text while INC and SRC get their defaults.
  for (std::size_t i = 0; i < v.rules.size(); ++i)
    expected.SetValue(Q(v.rules[i].key), i < rules.size() ? rules[i] : DefaultRule(v.rules[i].edit));
  return expected;
}

// Keeps a missing key apart from an empty value in failure messages: absent against a pair of
// quotes.
std::string Describe(const std::optional<const char*>& value) {
  return value ? std::string("\"") + *value + "\"" : "absent";
}

}  // namespace

TEST(FKTransferFormatPages, NameTheKofkKeyThenTheirRulesAfterWhatIsAlreadyListed) {
  for (const Variant& v : kVariants) {
    FormatPage p = v.create();
    TStrings expected{QStringLiteral("Documents.ShowDeletedDocuments"), Q(v.kofkKey)};
    for (const Rule& r : v.rules) expected.Add(Q(r.key));
    TStrings names{QStringLiteral("Documents.ShowDeletedDocuments")};
    // The page must append to the list it is given; replacing its contents would lose the name put
    // there beforehand.
    p.page->GetUserPropNames(names);
    EXPECT_EQ(names, expected) << v.code;
    // The dialog asks twice during one load; the second time appends the same keys again.
    p.page->GetUserPropNames(names);
    // The name listed beforehand is not repeated. For ZR the first call makes 1 + 4 = 5 names and
    // the second adds 4 more, giving 9 = 2 * 5 - 1.
    EXPECT_EQ(names.Count(), 2 * expected.Count() - 1) << v.code;
    EXPECT_EQ(names[names.Count() - 1], expected[expected.Count() - 1]) << v.code;
  }
}

TEST(FKTransferFormatPages, NothingStoredShowsTheFormatsDefaultsAndOkSavesThem) {
  for (const Variant& v : kVariants) {
    FormatPage p = v.create();
    p.Open(OthersKeys(v));
    EXPECT_EQ(p.Kofk().ItemIndex(), v.defaultIndex) << v.code;
    EXPECT_EQ(p.Kofk().Text(), v.defaultIndex == 0 ? QStringLiteral("ТОФК") : QStringLiteral("УФК")) << v.code;
    for (const char* edit : kRuleEdits) EXPECT_EQ(p.Edit(edit).Text(), DefaultRule(edit)) << v.code << " " << edit;
    // Exactly the page's own keys: the format's rules and no key for a hidden row.
    EXPECT_EQ(p.Ok(), Expected(v, v.defaultIndex)) << v.code;
  }
}

TEST(FKTransferFormatPages, UntilThePropertiesArriveNoChoiceIsMadeAndOkWouldSaveMinusOne) {
  for (const Variant& v : kVariants) {
    FormatPage p = v.create();
    // The items are there from the description, but the default index is applied only with the
    // properties. Saving at this point therefore gives -1 for the choice and the default texts for
    // the rules.
    EXPECT_EQ(p.Kofk().ItemIndex(), -1) << v.code;
    EXPECT_EQ(p.Kofk().Items().Items(), (QStringList{QStringLiteral("ТОФК"), QStringLiteral("УФК")})) << v.code;
    EXPECT_EQ(p.Ok(), Expected(v, -1)) << v.code;
  }
}

TEST(FKTransferFormatPages, StoredKofkChoice) {
  struct Case {
    std::optional<const char*> stored;
    std::optional<int> index;  // none: the variant's default
  };
  // Absent, empty and "-1" all mean the variant's default. Other whole numbers are taken as an
  // index, with a sign or leading zero accepted, and one outside the two items leaves nothing
  // chosen, so "2" and "-2" both end as -1 and not as the default.
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"0", 0},
      {"1", 1},
      {"+1", 1},
      {"01", 1},
      {"2", -1},
      {"5", -1},
      {"-2", -1},
      {"2147483647", -1},
  };
  for (const Variant& v : kVariants) {
    for (const Case& c : cases) {
      FormatPage p = v.create();
      TStringValueList loaded = OthersKeys(v);
      if (c.stored) loaded.SetValue(Q(v.kofkKey), Q(*c.stored));
      p.Open(loaded);
      const int index = c.index.value_or(v.defaultIndex);
      EXPECT_EQ(p.Kofk().ItemIndex(), index) << v.code << " " << Describe(c.stored);
      // Ok must report the index shown and not the stored text, so "01" is saved as "1" and "5" as
      // "-1".
      EXPECT_EQ(p.Ok().Value(Q(v.kofkKey)), QString::number(index)) << v.code << " " << Describe(c.stored);
    }
  }
}

TEST(FKTransferFormatPages, AChoiceNamingNoItemIsSavedAsMinusOneAndTheNextOpeningTakesTheDefault) {
  for (const Variant& v : kVariants) {
    // Two openings in a row: "5" names no item and is saved as "-1", which the next page reads as
    // a request for the default. The value thus changes meaning on its way through a save, to 0
    // for ZR and to 1 for PP.
    FormatPage first = v.create();
    TStringValueList loaded;
    loaded.SetValue(Q(v.kofkKey), QStringLiteral("5"));
    first.Open(loaded);
    const TStringValueList saved = first.Ok();
    EXPECT_EQ(saved.Value(Q(v.kofkKey)), u"-1") << v.code;

    FormatPage next = v.create();
    next.Open(saved);
    EXPECT_EQ(next.Kofk().ItemIndex(), v.defaultIndex) << v.code;
  }
}

TEST(FKTransferFormatPages, AStoredChoiceThatIsNoWholeNumberRaisesAndLeavesThePageAsItWas) {
  // No blanks are trimmed: " -1" is neither the "-1" that means "default" nor a number.
  const char* const notNumbers[] = {"abc", "1.5", "1,0", " 1", "1 ", " -1", "-1 ", "ТОФК", "2147483648", "0x1"};
  for (const Variant& v : kVariants) {
    for (const char* stored : notNumbers) {
      FormatPage p = v.create();
      TStringValueList loaded;
      loaded.SetValue(Q(v.kofkKey), Q(stored));
      for (const Rule& r : v.rules) loaded.SetValue(Q(r.key), QStringLiteral("свое правило"));
      try {
        // Called directly so that the exception reaches this handler and its exact message can be
        // compared.
        p.page->SetUserProps(loaded);
        ADD_FAILURE() << v.code << " \"" << stored << "\" did not raise";
      } catch (const EConvertError& error) {
        EXPECT_EQ(
            error.Message(),
            QString::fromUtf8("'%1' — не целое число: нужно целое число от -2147483648 до 2147483647").arg(Q(stored)))
            << v.code;
      }
      // The choice has to be converted before anything is shown. Were the rules written first, the
      // edits would hold the loaded text here although the call failed.
      EXPECT_EQ(p.Kofk().ItemIndex(), -1) << v.code << " \"" << stored << "\"";
      for (const char* edit : kRuleEdits)
        EXPECT_EQ(p.Edit(edit).Text(), DefaultRule(edit)) << v.code << " \"" << stored << "\"";
    }
  }

  // A page that already showed a choice keeps it, and the next opening works as if nothing happened.
  FormatPage p = kVariants[0].create();
  TStringValueList loaded;
  loaded.SetValue(Q(kVariants[0].kofkKey), QStringLiteral("1"));
  p.page->SetUserProps(loaded);
  loaded.SetValue(Q(kVariants[0].kofkKey), QStringLiteral("один"));
  EXPECT_THROW(p.page->SetUserProps(loaded), EConvertError);
  EXPECT_EQ(p.Kofk().ItemIndex(), 1);
  loaded.SetValue(Q(kVariants[0].kofkKey), QStringLiteral("-1"));
  p.page->SetUserProps(loaded);
  // ZR is the first variant and its default is 0, so the earlier choice of 1 must give way once
  // "-1" is accepted.
  EXPECT_EQ(p.Kofk().ItemIndex(), 0) << "the defaults of the failed call are gone, the new ones apply";
}

TEST(FKTransferFormatPages, StoredRulesAreShownAsStoredAndOkSavesThemBackUnchanged) {
  for (const Variant& v : kVariants) {
    FormatPage p = v.create();
    TStringValueList loaded = OthersKeys(v);
    // The choice that is not the default, so a page ignoring the stored value would fail. The rule
    // texts begin and end with a blank to show that nothing is trimmed.
    const int index = 1 - v.defaultIndex;
    loaded.SetValue(Q(v.kofkKey), QString::number(index));
    // Every tag for this format, also those the format has no rule for: a hidden row is not loaded.
    for (const char* tag : {"EXP", "INC", "SRC"})
      loaded.SetValue(QStringLiteral("Exchange.%1%2.ExportKOFK").arg(Q(v.code), Q(tag)),
                      QStringLiteral(" %1 %Код% ").arg(Q(tag)));
    loaded.SetValue(Q(v.rules.back().key), QStringLiteral("-1"));  // only the KOFK value has a substitute

    p.Open(loaded);
    std::vector<QString> shown;
    for (const char* edit : kRuleEdits) {
      const Rule* rule = RuleOf(v, edit);
      // A row without a rule must still show its default, although the list holds a value under
      // the key that such a rule would have.
      const QString expected = rule ? loaded.Value(Q(rule->key)) : DefaultRule(edit);
      EXPECT_EQ(p.Edit(edit).Text(), expected) << v.code << " " << edit;
    }
    for (const Rule& r : v.rules) shown.push_back(loaded.Value(Q(r.key)));
    EXPECT_EQ(p.Ok(), Expected(v, index, shown)) << v.code;
  }
}

TEST(FKTransferFormatPages, WhatTheUserPicksAndTypesIsSavedAsIsAndAnEmptiedRuleComesBackAsTheDefault) {
  for (const Variant& v : kVariants) {
    FormatPage p = v.create();
    p.Open(TStringValueList());
    ASSERT_EQ(p.Kofk().ItemIndex(), v.defaultIndex) << v.code;

    QComboBox* combo = p.Kofk().ComboBoxWidget();
    combo->setFocus();
    // One step towards the other item: down from 0 to 1, or up from 1 to 0 for PP.
    QTest::keyClick(combo, v.defaultIndex == 0 ? Qt::Key_Down : Qt::Key_Up);
    const int picked = 1 - v.defaultIndex;
    EXPECT_EQ(p.Kofk().ItemIndex(), picked) << v.code;

    // The first rule typed anew, the last one emptied (for one-rule formats, the same edit twice).
    QLineEdit* first = p.Edit(v.rules.front().edit).LineEditWidget();
    first->setFocus();
    // Selects the whole text so that typing replaces the default and is not added to it.
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    Type(first, QStringLiteral("12345%КВСР%"));
    std::vector<QString> typed{QStringLiteral("12345%КВСР%")};
    if (v.rules.size() > 1) {
      // Rules between the first and the last stay untouched and are expected at their defaults. ZR
      // expects typed, default, empty; ZV, with two rules, typed and empty; ZS and ZN only the
      // typed text.
      for (std::size_t i = 1; i + 1 < v.rules.size(); ++i) typed.push_back(DefaultRule(v.rules[i].edit));
      QLineEdit* last = p.Edit(v.rules.back().edit).LineEditWidget();
      last->setFocus();
      QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(last, Qt::Key_Backspace);
      typed.push_back(QString());
    }
    const TStringValueList saved = p.Ok();
    // The emptied rule is saved as an empty string, not as the default; the default returns only
    // when the next page loads that empty value.
    EXPECT_EQ(saved, Expected(v, picked, typed)) << v.code;

    FormatPage next = v.create();
    next.Open(saved);
    EXPECT_EQ(next.Kofk().ItemIndex(), picked) << v.code;
    EXPECT_EQ(next.Edit(v.rules.front().edit).Text(), QStringLiteral("12345%КВСР%")) << v.code;
    EXPECT_EQ(next.Edit(v.rules.back().edit).Text(), v.rules.size() > 1 ? DefaultRule(v.rules.back().edit) : typed[0])
        << v.code << ": an emptied rule is shown as the default";
  }
}

TEST(FKTransferFormatPages, EachVariantShowsTheRowsOfItsRulesOnlyAndInTheirPlaces) {
  struct Place {
    const char* name;
    int left, top;
  };
  const Place base[] = {{"lblExpKOFK", 0, 0},   {"cmbExpKOFK", 0, 16},  {"lblPropExp", 0, 43},
                        {"editExpProp", 0, 62}, {"lblPropInc", 0, 89},  {"editIncProp", 0, 108},
                        {"lblPropSrc", 0, 135}, {"editSrcProp", 0, 154}};
  // ZV has no expenses row, so its other two rows move up by 46: editIncProp from 108 to 62,
  // editSrcProp from 154 to 108. Controls not listed here keep their base place, the hidden
  // expenses row included.
  const Place movedUp[] = {
      {"lblPropInc", 3, 43}, {"editIncProp", 0, 62}, {"lblPropSrc", 3, 89}, {"editSrcProp", 0, 108}};
  const std::pair<const char*, const char*> rows[] = {
      {"lblPropExp", "editExpProp"}, {"lblPropInc", "editIncProp"}, {"lblPropSrc", "editSrcProp"}};
  const char* const captions[] = {"Расходы", "Доходы", "Источники"};

  for (const Variant& v : kVariants) {
    FormatPage p = v.create();
    EXPECT_EQ(p.page->ClassInfo().Parent()->Name(), u"Tfr_FKTransferPropFmt") << v.code;
    EXPECT_EQ(Control<TLabel>(p.page, "lblExpKOFK").Caption(), QStringLiteral("Выгружать КОФК"));
    for (int i = 0; i < 3; ++i) {
      const auto& [label, edit] = rows[i];
      const bool hasRule = RuleOf(v, edit) != nullptr;
      EXPECT_EQ(Control<TLabel>(p.page, label).Visible(), hasRule) << v.code << " " << label;
      EXPECT_EQ(p.Edit(edit).Visible(), hasRule) << v.code << " " << edit;
      EXPECT_EQ(Control<TLabel>(p.page, label).Caption(),
                QStringLiteral("Правило формирования значения аналитического кода с типом классификации \"%1\"")
                    .arg(Q(captions[i])));
      EXPECT_EQ(p.Edit(edit).Width(), 249);
    }
    EXPECT_EQ(p.Kofk().Width(), 145);
    EXPECT_EQ(p.Kofk().Style(), csDropDownList) << "the choice is one of the two bodies, nothing typed";

    for (const Place& place : base) {
      const Place* where = &place;
      if (QByteArray(v.code) == "ZV")
        for (const Place& moved : movedUp)
          if (QByteArray(moved.name) == place.name) where = &moved;
      const TControl& control = Control<TControl>(p.page, place.name);
      EXPECT_EQ(control.Left(), where->left) << v.code << " " << place.name;
      EXPECT_EQ(control.Top(), where->top) << v.code << " " << place.name;
    }

    // The form's tab order reduced to visible direct children of the page. It must run from the
    // combo box through the rule edits in the order in which their keys are saved.
    QStringList visited;
    for (TWinControl* control : p.form->TabOrderList())
      if (control->Parent() == p.page && control->Visible()) visited << control->Name();
    QStringList expected{QStringLiteral("cmbExpKOFK")};
    for (const Rule& r : v.rules) expected << Q(r.edit);
    EXPECT_EQ(visited, expected) << v.code;

    // Shown as the extended dialog shows it, filling its page area, with the defaults loaded.
    p.form->SetClientWidth(kDialogPageArea.width());
    // The form grows along with the page, and the layout is checked only after that, since the
    // rule captions do not fit the design width.
    p.form->SetClientHeight(kDialogPageArea.height());
    p.page->SetBounds(0, 0, kDialogPageArea.width(), kDialogPageArea.height());
    p.Open(TStringValueList());
    ExpectTidyLayout(*p.page);
    Render(p.form->Widget(), (std::string("FKTransferProp") + v.code).c_str());
  }
}

// Its only control is the text that links to the five formats: no setting of its own.
TEST(FKTransferGroupPage, HoldsOnlyItsLinksAndNamesTakesAndGivesNothing) {
  PageOnForm<Tfr_FKTransferProp> p;
  EXPECT_EQ(p.page->ComponentCount(), 1);
  ASSERT_EQ(p.page->ControlCount(), 1);
  EXPECT_NE(dynamic_cast<TLinkLabel*>(p.page->Controls(0)), nullptr);

  p.page->LoadProps();
  EXPECT_EQ(p.Names({QStringLiteral("Documents.ShowDeletedDocuments")}),
            TStrings{QStringLiteral("Documents.ShowDeletedDocuments")});
  TStringValueList loaded;
  // A value that makes the ZR page raise EConvertError. Here it must pass unnoticed, because the
  // group page reads no key.
  loaded.SetValue(QStringLiteral("Exchange.ZR.ExportKOFK"), QStringLiteral("abc"));
  p.page->SetUserProps(loaded);
  p.page->AfterShow();
  EXPECT_EQ(p.Ok().Count(), 0);
  Render(p.form->Widget(), "FKTransferProp");
}
