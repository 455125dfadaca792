/*
 * Runs the window settings page against the parameter store and checks what its five boxes show,
 * accept and write back. Store puts values in, LoadProps carries them to the boxes, SaveProps
 * carries them back, and Stored reads the outcome. Page and helpers meet in the one object
 * ClientParams() returns, so the order matters: fill the store before LoadProps, and read it after
 * SaveProps. The remaining tests cover geometry, tab order and captions.
 */
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include "pages/SystemWindow_Frame.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

// The five boxes in their order on the page, with the store's value each one carries.
struct WindowValues {
  bool alwaysOnTop, showOnStart, showTime, stickBottom, dialogueOnExit;
};

void Store(const WindowValues& v) {
  TClientParams& p = ClientParams();
  p.SetDocumentLogAlwaysOnTop(v.alwaysOnTop);
  p.SetShowDocumentLogOnStart(v.showOnStart);
  p.SetDocumentLogShowTime(v.showTime);
  p.SetStickDocumentLogBottomOnShow(v.stickBottom);
  p.SetShowDialogueOnExit(v.dialogueOnExit);
}

WindowValues Stored() {
  const TClientParams& p = ClientParams();
  return {p.GetDocumentLogAlwaysOnTop(), p.GetShowDocumentLogOnStart(), p.GetDocumentLogShowTime(),
          p.GetStickDocumentLogBottomOnShow(), p.GetShowDialogueOnExit()};
}

// Keeps the field order of WindowValues, because Shown() fills that struct by position from these
// indices. The tab order test expects the same sequence, so moving a name here changes both.
const char* const kBoxes[] = {"chk_DocumentLogAlwaysOnTop", "chk_ShowDocumentLogOnStart", "chk_DocumentLogShowTime",
                              "chk_StickDocumentLogBottomOnShow", "chk_ShowDialogueOnExit"};

// The member stores is constructed after the form and page of the base and destroyed before them.
struct WindowPage : PageOnForm<Tfr_SystemWindow> {
  StoresForTest stores;
  TCheckBox& Box(const char* name) const { return Get<TCheckBox>(name); }
  WindowValues Shown() const {
    return {Box(kBoxes[0]).Checked(), Box(kBoxes[1]).Checked(), Box(kBoxes[2]).Checked(), Box(kBoxes[3]).Checked(),
            Box(kBoxes[4]).Checked()};
  }
  void Click(const char* name) const { ClickIndicator(Box(name)); }
};

// EXPECT rather than ASSERT lets one run report every field that differs.
void ExpectSame(const WindowValues& actual, const WindowValues& expected, const std::string& what) {
  EXPECT_EQ(actual.alwaysOnTop, expected.alwaysOnTop) << what;
  EXPECT_EQ(actual.showOnStart, expected.showOnStart) << what;
  EXPECT_EQ(actual.showTime, expected.showTime) << what;
  EXPECT_EQ(actual.stickBottom, expected.stickBottom) << what;
  EXPECT_EQ(actual.dialogueOnExit, expected.dialogueOnExit) << what;
}

}  // namespace

TEST(SystemWindowPage, ShowsStoredValuesAndWritesEveryBoxBackHiddenAndDisabledOnesIncluded) {
  struct Case {
    WindowValues stored;
    bool stickAvailable;
  };
  // The uniform rows would expose a box stuck at one state; the alternating rows would expose two
  // neighbouring boxes wired to each other's values, since neighbours there differ.
  const Case cases[] = {
      {{true, true, true, true, true}, false},
      {{false, false, false, false, false}, false},
      {{true, false, true, false, true}, true},
      {{false, true, false, true, false}, true},
  };
  for (const Case& c : cases) {
    const std::string what = c.stickAvailable ? "offered" : "not offered";
    // A new page for each row keeps box states of the previous row from passing as loaded ones.
    WindowPage p;
    Store(c.stored);
    ClientParams().StickDocumentLogBottomAvailable = c.stickAvailable;
    p.page->LoadProps();
    // Shown() reads Checked() of the hidden box too, so its value must be loaded even when the
    // user cannot see it.
    ExpectSame(p.Shown(), c.stored, "shown, bottom " + what);
    EXPECT_EQ(p.Box("chk_StickDocumentLogBottomOnShow").Visible(), c.stickAvailable);
    EXPECT_EQ(p.Box("chk_StickDocumentLogBottomOnShow").Showing(), c.stickAvailable);
    EXPECT_FALSE(p.Box("chk_ShowDocumentLogOnStart").Enabled());

    // Every value is written, whatever the store held meanwhile.
    const WindowValues inverted = {!c.stored.alwaysOnTop, !c.stored.showOnStart, !c.stored.showTime,
                                   !c.stored.stickBottom, !c.stored.dialogueOnExit};
    // With the opposite of every value in the store, a box that SaveProps skipped would show up:
    // in the first row the store turns from true to false, and only a write brings true back.
    Store(inverted);
    p.page->SaveProps();
    ExpectSame(Stored(), c.stored, "written back, bottom " + what);
    EXPECT_EQ(ClientParams().StickDocumentLogBottomAvailable, c.stickAvailable) << "only read";
  }
}

TEST(SystemWindowPage, UserChangesTheEnabledBoxesButNotTheDisabledOne) {
  WindowPage p;
  const WindowValues stored = {false, true, false, false, true};
  Store(stored);
  ClientParams().StickDocumentLogBottomAvailable = true;
  p.page->LoadProps();
  for (const char* name : kBoxes) p.Click(name);
  p.page->SaveProps();
  // Four clicks flip their values and the one on the disabled box is lost: {false, true, false,
  // false, true} becomes {true, true, true, true, false}.
  ExpectSame(Stored(), {true, true, true, true, false}, "after a click on every box");
  EXPECT_FALSE(p.Box("chk_ShowDocumentLogOnStart").Enabled()) << "nothing enables it";
}

TEST(SystemWindowPage, HiddenBottomBoxLeavesItsPlaceEmpty) {
  WindowPage p;
  const TLineGroupBox& log = p.Get<TLineGroupBox>("gb_DocumentLog");
  // Measured before LoadProps, since that call applies the hiding.
  const QRect logBefore = log.BoundsRect();
  const QRect exitBefore = p.Get<TLineGroupBox>("gb_DialogueOnExit").BoundsRect();
  ClientParams().StickDocumentLogBottomAvailable = false;
  p.page->LoadProps();
  Render(p.form->Widget(), "SystemWindow_NoStickBottom");
  EXPECT_EQ(log.BoundsRect(), logBefore);
  EXPECT_EQ(p.Get<TLineGroupBox>("gb_DialogueOnExit").BoundsRect(), exitBefore);
  for (const char* name : {"chk_DocumentLogAlwaysOnTop", "chk_ShowDocumentLogOnStart", "chk_DocumentLogShowTime"})
    EXPECT_TRUE(p.Box(name).Showing()) << name;
}

TEST(SystemWindowPage, LayoutIsTidyAndOnlyTheLogGroupStretches) {
  WindowPage p;
  ClientParams().StickDocumentLogBottomAvailable = true;
  p.page->LoadProps();
  EXPECT_EQ(p.page->Constraints().MinWidth, 274);
  EXPECT_EQ(p.page->Constraints().MinHeight, 145);
  ExpectTidyLayout(*p.page);
  Render(p.form->Widget(), "SystemWindow");

  QStringList visited;
  for (TWinControl* control : p.form->TabOrderList())
    if (control->Name().startsWith(u"chk_")) visited << control->Name();
  EXPECT_EQ(visited, QStringList(std::begin(kBoxes), std::end(kBoxes)));

  const int logWidth = p.Get<TLineGroupBox>("gb_DocumentLog").Width();
  const int exitWidth = p.Get<TLineGroupBox>("gb_DialogueOnExit").Width();
  p.page->SetWidth(p.page->Width() + 100);
  EXPECT_EQ(p.Get<TLineGroupBox>("gb_DocumentLog").Width(), logWidth + 100);
  EXPECT_EQ(p.Get<TLineGroupBox>("gb_DialogueOnExit").Width(), exitWidth);
  // At its smallest the page still holds both groups whole.
  p.page->SetBounds(0, 0, 274, 145);
  ExpectTidyLayout(*p.page);
}

TEST(SystemWindowPage, CaptionsAreExactlyTheProductsTexts) {
  WindowPage p;
  // The comparison is exact: the trailing space in the third text is part of the expected caption.
  const std::pair<const char*, const char*> captions[] = {
      {"gb_DocumentLog", "Журнал обработки документов"},
      {"chk_DocumentLogAlwaysOnTop", "держать поверх всех окон"},
      {"chk_ShowDocumentLogOnStart", "показывать на старте "},
      {"chk_DocumentLogShowTime", "отображать время"},
      {"chk_StickDocumentLogBottomOnShow", "держать снизу"},
      {"gb_DialogueOnExit", "Диалоговое окно при выходе"},
      {"chk_ShowDialogueOnExit", "запрашивать подтверждение"},
  };
  for (auto [name, caption] : captions) EXPECT_EQ(p.Get<TControl>(name).Caption(), QString::fromUtf8(caption)) << name;
  // LoadProps has not run here, so this is the state the form itself gives the boxes.
  for (const char* name : kBoxes) EXPECT_FALSE(p.Box(name).Checked()) << name;
}
