/*
 * Runs the client update page on a test form and checks how stored integer codes map to its two
 * groups of radio buttons and back. A test sets codes through UpdaterParams, calls LoadProps to
 * bring them to the page, reads the checked button of a group with CheckedOf, and calls SaveProps
 * to write the choice back. UpdatePage supplies the page and the test stores, so a fresh one is
 * built wherever an earlier load or click would spoil the next case. The two name arrays are
 * shared by the checks and also fix the expected tab order.
 */
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "pages/ClientUpdate_Frame.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

const char* const kCheckButtons[] = {"btnAlwaysUpdate", "btnAskUpdate", "btnDontCheck"};
const char* const kKindButtons[] = {"btnDefault", "btnSharedFolder", "btnAppServer", "btnExPathes"};

struct UpdatePage : PageOnForm<Tfr_ClientUpdate> {
  // Constructed after the PageOnForm base, since bases come before members, and destroyed before
  // it.
  StoresForTest stores;
  explicit UpdatePage(int serverUpdateKind = 0) : stores(serverUpdateKind) {}
  TRadioButton& Button(const char* name) const { return Get<TRadioButton>(name); }
  // The one checked button of a group; empty when none or several are checked.
  template <std::size_t N>
  QString CheckedOf(const char* const (&group)[N]) const {
    QStringList checked;
    for (const char* name : group)
      if (Button(name).Checked()) checked << QString::fromLatin1(name);
    return checked.size() == 1 ? checked.front() : QString();
  }
};

}  // namespace

TEST(ClientUpdatePage, CheckUpdateCodesSelectTheirButtonAndComeBack) {
  // Codes without a button leave the form's choice, which then saves as 1.
  const std::tuple<int, const char*, int> cases[] = {
      {1, "btnAlwaysUpdate", 1}, {2, "btnAskUpdate", 2},    {3, "btnDontCheck", 3},
      {0, "btnAlwaysUpdate", 1}, {7, "btnAlwaysUpdate", 1}, {-1, "btnAlwaysUpdate", 1},
  };
  for (auto [stored, button, saved] : cases) {
    // A new page per case matters: a code without a button would otherwise keep the choice of the
    // case before it, so 0 after 3 would show btnDontCheck.
    UpdatePage p;
    UpdaterParams().SetCheckUpdate(stored);
    p.page->LoadProps();
    EXPECT_EQ(p.CheckedOf(kCheckButtons), QString::fromLatin1(button)) << stored;
    EXPECT_EQ(p.CheckedOf(kKindButtons), QStringLiteral("btnDefault")) << "the other group keeps its own choice";
    // 99 is no result any case expects, so a SaveProps that wrote nothing would be caught.
    UpdaterParams().SetCheckUpdate(99);
    p.page->SaveProps();
    EXPECT_EQ(UpdaterParams().GetCheckUpdate(), saved) << stored;
  }
}

TEST(ClientUpdatePage, UpdateKindCodesSelectTheirButtonAndComeBack) {
  const std::tuple<int, const char*, int> cases[] = {
      {1, "btnSharedFolder", 1}, {2, "btnAppServer", 2}, {3, "btnDefault", 3},
      {4, "btnExPathes", 4},     {0, "btnDefault", 3},   {5, "btnDefault", 3},
  };
  // Here a code without a button falls back on btnDefault, so a stored 0 or 5 is saved as 3, not
  // as the number that was loaded.
  for (auto [stored, button, saved] : cases) {
    UpdatePage p;
    UpdaterParams().Set_UpdateKind(stored);
    p.page->LoadProps();
    EXPECT_EQ(p.CheckedOf(kKindButtons), QString::fromLatin1(button)) << stored;
    EXPECT_EQ(p.CheckedOf(kCheckButtons), QStringLiteral("btnAskUpdate")) << "the store's initial CheckUpdate";
    UpdaterParams().Set_UpdateKind(99);
    p.page->SaveProps();
    EXPECT_EQ(UpdaterParams().Get_UpdateKind(), saved) << stored;
  }
}

TEST(ClientUpdatePage, UnknownCodesKeepWhatTheUserLastChose) {
  UpdatePage p;
  // The clicks move both groups off the buttons they start on; a load that reset unknown codes to
  // the starting choice would pass without them.
  ClickIndicator(p.Button("btnDontCheck"));
  ClickIndicator(p.Button("btnExPathes"));
  UpdaterParams().SetCheckUpdate(7);
  UpdaterParams().Set_UpdateKind(5);
  p.page->LoadProps();
  EXPECT_EQ(p.CheckedOf(kCheckButtons), QStringLiteral("btnDontCheck"));
  EXPECT_EQ(p.CheckedOf(kKindButtons), QStringLiteral("btnExPathes"));
}

TEST(ClientUpdatePage, TheTwoGroupsAreIndependentForTheUser) {
  UpdatePage p;
  UpdaterParams().SetCheckUpdate(1);
  UpdaterParams().Set_UpdateKind(3);
  p.page->LoadProps();
  // Each click is followed by a look at both groups, because radio buttons sharing one group would
  // uncheck each other.
  ClickIndicator(p.Button("btnAskUpdate"));
  EXPECT_EQ(p.CheckedOf(kCheckButtons), QStringLiteral("btnAskUpdate"));
  EXPECT_EQ(p.CheckedOf(kKindButtons), QStringLiteral("btnDefault"));
  ClickIndicator(p.Button("btnAppServer"));
  EXPECT_EQ(p.CheckedOf(kCheckButtons), QStringLiteral("btnAskUpdate"));
  EXPECT_EQ(p.CheckedOf(kKindButtons), QStringLiteral("btnAppServer"));
  p.page->SaveProps();
  EXPECT_EQ(UpdaterParams().GetCheckUpdate(), 2);
  EXPECT_EQ(UpdaterParams().Get_UpdateKind(), 2);
}

TEST(ClientUpdatePage, ServerSettingChoiceNamesTheServersMethodOncePerLoad) {
  // The server's 4 is folders, while the user's own 4 is the extended list.
  const std::pair<int, const char*> cases[] = {
      {0, "отключено"}, {1, "через общую папку"}, {2, "через сервер"}, {3, "?"}, {4, "через папки"}, {-1, "?"},
      {5, "?"},
  };
  for (auto [serverKind, text] : cases) {
    UpdatePage p(serverKind);
    const QString method = QString::fromUtf8(text);
    // Each load appends to the caption as it stands, so kind 2 ends in ": через сервер" after the
    // first load and in ": через сервер: через сервер" after the second.
    p.page->LoadProps();
    EXPECT_EQ(p.Button("btnDefault").Caption(), QStringLiteral("Согласно настройке сервера: ") + method) << serverKind;
    p.page->LoadProps();
    EXPECT_EQ(p.Button("btnDefault").Caption(),
              QStringLiteral("Согласно настройке сервера: ") + method + QStringLiteral(": ") + method)
        << serverKind;
    EXPECT_EQ(p.Button("btnExPathes").Caption(), QStringLiteral("Через расширенный список"));
  }
}

TEST(ClientUpdatePage, LayoutIsTidyWithTheLongestServerMethodAndStretches) {
  UpdatePage p(1);
  // Kind 1 gives the longest of the method texts, and it reaches the caption only through
  // LoadProps, so the load has to precede the layout check.
  p.page->LoadProps();
  EXPECT_EQ(p.page->Constraints().MinWidth, 0);
  EXPECT_EQ(p.page->Constraints().MinHeight, 0);
  ExpectTidyLayout(*p.page);
  Render(p.form->Widget(), "ClientUpdate");

  QStringList expected, visited;
  for (const char* name : kCheckButtons) expected << QString::fromLatin1(name);
  for (const char* name : kKindButtons) expected << QString::fromLatin1(name);
  for (TWinControl* control : p.form->TabOrderList())
    if (expected.contains(control->Name())) visited << control->Name();
  EXPECT_EQ(visited, expected);

  p.page->SetWidth(p.page->Width() + 120);
  for (const char* name : {"gb_CheckUpdate", "gb_UpdateKind"})
    EXPECT_EQ(p.Get<TLineGroupBox>(name).Width(), p.page->Width() - 16) << name;
}

TEST(ClientUpdatePage, CaptionsAreExactlyTheProductsTexts) {
  UpdatePage p;
  const std::pair<const char*, const char*> captions[] = {
      {"gb_CheckUpdate", "При появлении новых версий файлов:"},
      {"btnAlwaysUpdate", "Всегда обновлять"},
      {"btnAskUpdate", "Спрашивать"},
      {"btnDontCheck", "Не проверять появление новых версий"},
      {"gb_UpdateKind", "Способ обновления"},
      {"btnDefault", "Согласно настройке сервера"},
      {"btnSharedFolder", "Через общую папку"},
      {"btnAppServer", "Через сервер приложения"},
      {"btnExPathes", "Через расширенный список"},
  };
  // No load has run, so btnDefault still has the bare text without a server method.
  for (auto [name, caption] : captions) EXPECT_EQ(p.Get<TControl>(name).Caption(), QString::fromUtf8(caption)) << name;
  EXPECT_EQ(p.CheckedOf(kCheckButtons), QStringLiteral("btnAlwaysUpdate"));
  EXPECT_EQ(p.CheckedOf(kKindButtons), QStringLiteral("btnDefault"));
}
