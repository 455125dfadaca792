/*
 * Checks which controls SetElementsEnabled changes on a form and how TLineGroupBox lays out a
 * child. Input controls are offered to the optional callback before they change, and clearing
 * allow leaves one as it was. Containers and the form's default and cancel buttons are neither
 * offered nor disabled.
 */
#include <gtest/gtest.h>

#include "host/ui/ElementsEnabled.h"
#include "host/ui/LineGroupBox.h"
#include "host/ui/NumberEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

TEST(SetElementsEnabled, DisablesInputControlsKeepsContainersAndWhatTheFilterKeeps) {
  TOwned<TForm> form(new TForm(nullptr));
  auto* page = new TFrame(form.get());
  page->SetParent(form.get());
  auto* group = new TLineGroupBox(page);
  group->SetParent(page);
  auto* inPage = new TNumberEdit(page);  // owned by the page, as page controls are
  inPage->SetParent(group);
  auto* kept = new TNumberEdit(form.get());
  kept->SetParent(form.get());

  std::vector<TControl*> asked;
  SetElementsEnabled(false, form.get(), [&](TControl* control, bool enabled, bool& allow) {
    EXPECT_FALSE(enabled);
    asked.push_back(control);
    if (control == kept) allow = false;
  });
  EXPECT_FALSE(inPage->Enabled());
  EXPECT_TRUE(kept->Enabled());
  EXPECT_TRUE(page->Enabled());
  EXPECT_TRUE(group->Enabled());
  // The two are inPage and kept. The walk passes through page to reach inPage, yet asks about
  // neither page nor group.
  EXPECT_EQ(asked.size(), 2u);

  // With no callback nothing is held back, so the control disabled above is enabled again.
  SetElementsEnabled(true, form.get());
  EXPECT_TRUE(inPage->Enabled());
}

TEST(SetElementsEnabled, LeavesTheButtonsThatCloseTheFormUsable) {
  // A form shown only for reading must still be closable with the mouse.
  TOwned<TForm> form(new TForm(nullptr));
  auto* other = new TButton(form.get());
  other->SetParent(form.get());
  auto* ok = new TButton(form.get());
  ok->SetParent(form.get());
  // Default and Cancel mark the buttons that Enter and Esc press; these marks are all that sets
  // the two apart from other.
  ok->SetDefault(true);
  auto* cancel = new TButton(form.get());
  cancel->SetParent(form.get());
  cancel->SetCancel(true);

  std::vector<TControl*> asked;
  SetElementsEnabled(false, form.get(), [&](TControl* control, bool, bool&) { asked.push_back(control); });
  EXPECT_FALSE(other->Enabled());
  EXPECT_TRUE(ok->Enabled());
  EXPECT_TRUE(cancel->Enabled());
  EXPECT_EQ(asked, std::vector<TControl*>{other});
}

TEST(LineGroupBox, AlignsChildrenBelowItsCaption) {
  TOwned<TForm> form(new TForm(nullptr));
  auto* group = new TLineGroupBox(form.get());
  group->SetParent(form.get());
  group->SetCaption(QStringLiteral("Журнал обработки"));
  group->SetBounds(0, 0, 200, 100);
  auto* child = new TNumberEdit(form.get());
  child->SetParent(group);
  child->SetAlign(alClient);
  EXPECT_GT(child->Top(), 0);
  // The caption takes its space from the top alone: with a strip of 16, the child would have Top
  // 16 and Height 84.
  EXPECT_EQ(child->Top() + child->Height(), 100);
  EXPECT_EQ(child->Width(), 200);
}
