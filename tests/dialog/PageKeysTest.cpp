// Every real page's user properties: the names it asks the server for are the keys it saves, and
// what it is handed for them is what it saves again, whatever the other pages' keys hold.
#include <gtest/gtest.h>

#include <set>

#include "DialogFixture.h"
#include "host/base/StringValueList.h"
#include "platform/sysutils/StringList.h"

namespace {

std::set<QString> NamesOf(const TStringValueList& values) {
  std::set<QString> names;
  for (int i = 0; i < values.Count(); ++i) names.insert(values.Names(i));
  return names;
}

TEST(PageKeys, EveryPageSavesExactlyTheKeysItAsksForAndKeepsThemThroughALoad) {
  DialogEnvironment env;
  auto dialog = CreateDialog<Tfrm_Pelk2UserProp>();
  // Each page's keys, and every key of the dialog with a value no page would give.
  std::vector<QStringList> keys;
  TStringValueList foreign;
  for (int i = 0; i < dialog->PageCount(); ++i) {
    TStrings names;
    dialog->Pages(i)->GetUserPropNames(names);
    keys.emplace_back();
    for (int n = 0; n < names.Count(); ++n) {
      keys.back() << names[n];
      foreign.SetValue(names[n], QStringLiteral("\u00A7 not a value of this page"));
    }
  }
  for (int i = 0; i < dialog->PageCount(); ++i) {
    TStdUserPropFrame* page = dialog->Pages(i);
    SCOPED_TRACE(page->ClassName().toStdString());
    const std::set<QString> asked(keys[i].begin(), keys[i].end());
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(keys[i].size())) << "a key asked twice";
    // As an opening leaves it when the server holds nothing for it.
    page->SetUserProps(TStringValueList());
    TStringValueList given;
    page->GetUserProps(given);
    EXPECT_EQ(NamesOf(given), asked);

    // Its own values among everybody's: it reads only its own.
    TStringValueList handed;
    for (int n = 0; n < foreign.Count(); ++n) handed.SetValue(foreign.Names(n), foreign.ValueFromIndex(n));
    for (int n = 0; n < given.Count(); ++n) handed.SetValue(given.Names(n), given.ValueFromIndex(n));
    page->SetUserProps(handed);
    TStringValueList again;
    page->GetUserProps(again);
    for (int n = 0; n < given.Count(); ++n)
      EXPECT_EQ(again.Value(given.Names(n)), given.ValueFromIndex(n)) << given.Names(n).toStdString();
  }
}

}  // namespace
