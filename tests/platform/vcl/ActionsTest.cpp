/*
 * These tests cover actions linked to a button and actions run by shortcut. The fixture builds a
 * new form, list, action and button before each test, and every action made by NewAction appends
 * its caption to "ran" when it executes, so a test reads from that list what ran and in what
 * order. The form owns the components, but some tests free them early to check that the links
 * between them are undone.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"

namespace {

class Actions : public testing::Test {
protected:
  void SetUp() override {
    SetFormScale(1.0);
    form.reset(new TForm(nullptr));
    form->SetBounds(0, 0, 300, 200);
    list = new TActionList(form.get());
    action = NewAction(QStringLiteral("OK"), VK_F9);
    button = new TButton(form.get());
    button->SetParent(form.get());
  }
  TAction* NewAction(const QString& caption, TShortCut shortCut) {
    auto* a = new TAction(form.get());
    a->SetActionList(list);
    a->SetCaption(caption);
    a->SetShortCut(shortCut);
    // The caption is captured by value, so "ran" shows the name an action was created with even
    // after SetCaption changes it.
    a->OnExecute = [this, caption](TObject* sender) {
      EXPECT_EQ(sender->ClassName(), QStringLiteral("TAction"));
      ran << caption;
    };
    return a;
  }
  TOwned<TForm> form;
  TActionList* list = nullptr;
  TAction* action = nullptr;
  TButton* button = nullptr;
  QStringList ran;
};

TEST_F(Actions, LinkedButtonShowsTheActionAndFollowsItsChanges) {
  action->SetHint(QStringLiteral("Закрыть окно с сохранением данных"));
  button->SetAction(action);
  EXPECT_EQ(button->PushButtonWidget()->text(), QStringLiteral("OK"));
  EXPECT_EQ(button->Hint(), QStringLiteral("Закрыть окно с сохранением данных"));

  action->SetCaption(QStringLiteral("Сохранить"));
  action->SetEnabled(false);
  action->SetVisible(false);
  EXPECT_EQ(button->PushButtonWidget()->text(), QStringLiteral("Сохранить"));
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(button->Visible());

  button->SetAction(nullptr);
  action->SetVisible(true);
  // The button was hidden while linked and stays so, though the action is visible again.
  EXPECT_FALSE(button->Visible()) << "an unlinked button no longer follows";
}

TEST_F(Actions, ClickingTheButtonExecutesTheEnabledAction) {
  button->SetAction(action);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  QTest::mouseClick(button->PushButtonWidget(), Qt::LeftButton);
  EXPECT_EQ(ran, QStringList{QStringLiteral("OK")});

  action->SetEnabled(false);
  QTest::mouseClick(button->PushButtonWidget(), Qt::LeftButton);
  EXPECT_FALSE(action->Execute());
  // Neither the second click nor the direct Execute got through, so the count is still that of the
  // first click.
  EXPECT_EQ(ran.size(), 1);
}

TEST_F(Actions, EitherSideMayBeFreedFirst) {
  button->SetAction(action);
  action->Free();
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_EQ(button->Caption(), QStringLiteral("OK")) << "the button keeps what it took";
  // The action is gone, so this click must not reach it through a stale link.
  button->Click();

  TAction* other = NewAction(QStringLiteral("Другое"), 0);
  button->SetAction(other);
  button->Free();
  other->SetCaption(QStringLiteral("после"));  // must not reach the freed button

  list->Free();
  EXPECT_EQ(other->ActionList(), nullptr);
  // Losing its list does not disable an action; the form still owns it.
  EXPECT_TRUE(other->Execute());
}

TEST_F(Actions, ShortCutRunsTheFirstEnabledActionWithIt) {
  TAction* hidden = NewAction(QStringLiteral("hidden"), scCtrl | 'S');
  hidden->SetVisible(false);
  TAction* disabled = NewAction(QStringLiteral("disabled"), scCtrl | 'S');
  disabled->SetEnabled(false);
  NewAction(QStringLiteral("second Ctrl+S"), scCtrl | 'S');
  TAction* off = NewAction(QStringLiteral("off"), VK_ESCAPE);
  off->SetEnabled(false);
  NewAction(QStringLiteral("no shortcut"), 0);

  struct Case {
    TShortCut pressed;
    bool handled;
    QString runs;
  };
  const Case cases[] = {
      {VK_F9, true, QStringLiteral("OK")},
      {scCtrl | 'S', true, QStringLiteral("hidden")},
      {'S', false, {}},
      {scShift | VK_F9, false, {}},
      {VK_ESCAPE, false, {}},
      {0, false, {}},
  };
  for (const Case& c : cases) {
    ran.clear();
    // Actions are tried in the order they were created. For Ctrl+S the invisible one comes first
    // and runs, since visibility does not matter here. Escape belongs just to a disabled action,
    // and 0 means no shortcut, so it must not match the action created with 0.
    EXPECT_EQ(list->IsShortCut(c.pressed), c.handled) << c.pressed;
    EXPECT_EQ(ran, c.runs.isEmpty() ? QStringList() : QStringList{c.runs}) << c.pressed;
  }

  // With the first Ctrl+S action disabled too, the search must pass over two disabled ones to
  // reach the third.
  hidden->SetEnabled(false);
  ran.clear();
  EXPECT_TRUE(list->IsShortCut(scCtrl | 'S'));
  EXPECT_EQ(ran, QStringList{QStringLiteral("second Ctrl+S")});
}

TEST_F(Actions, ModifiedShortCutFiresFromTheKeyboard) {
  NewAction(QStringLiteral("save"), scCtrl | scShift | 'S');
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  form->Show();
  // Ctrl+S without Shift must not set off the Ctrl+Shift+S action, so "ran" holds one entry after
  // both key presses.
  QTest::keyClick(edit->LineEditWidget(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(edit->LineEditWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ran, QStringList{QStringLiteral("save")});
  EXPECT_TRUE(edit->Text().isEmpty());
}

}  // namespace
