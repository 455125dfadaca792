/*
 * Drives a real form through Qt key events and checks where the focus goes, which handler sees a
 * key and which button or action takes it. The fixture reads the form from text, shows it and
 * waits until its window is active, because the key presses are sent to the focused widget. The
 * form's handlers record what reached them in lists and a counter that the tests read and clear
 * between cases. A replaceable preview callback lets each case decide what the form does with a
 * key before the focused control gets it.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/KeyPath.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/MessageBoxReports.h"

namespace {

// The component pointers are filled by name when the description is read, through the class info
// below. The hidden edit, the disabled edit and the default button have no field here, so tests
// know them by their effect or name alone.
class TKeysForm : public TForm {
  DECLARE_CLASS_INFO()
public:
  using TForm::TForm;
  TEdit* edt1 = nullptr;
  TEdit* edt2 = nullptr;
  TEdit* edt5 = nullptr;
  TMemo* memText = nullptr;
  TButton* btnOther = nullptr;
  TButton* btnCancel = nullptr;
  TAction* actOK = nullptr;

  QStringList clicked;
  int executed = 0;
  // Runs inside FormKeyDown and may clear the key, throw or show a message. Left empty, it lets
  // the key pass unchanged.
  std::function<void(std::uint16_t& key)> preview;
  QList<std::uint16_t> previewed;

  // Shared by the three buttons; the recorded name tells which one was clicked.
  void ButtonClick(TObject* sender) { clicked << static_cast<TComponent*>(sender)->Name(); }
  void actOKExecute(TObject*) { ++executed; }
  void FormKeyDown(TObject*, std::uint16_t& key, TShiftState) {
    // Recorded before the callback runs, so a press counts even if the callback clears the key or
    // throws.
    previewed << key;
    if (preview) preview(key);
  }
};

BEGIN_CLASS_INFO(TKeysForm, TForm)
CLASS_FIELD(edt1)
CLASS_FIELD(edt2)
CLASS_FIELD(edt5)
CLASS_FIELD(memText)
CLASS_FIELD(btnOther)
CLASS_FIELD(btnCancel)
CLASS_FIELD(actOK)
CLASS_HANDLER(ButtonClick)
CLASS_HANDLER(actOKExecute)
CLASS_HANDLER(FormKeyDown)
END_CLASS_INFO()

// The tab order differs from the creation order on purpose: edt5 is created before edt2.
const char* const kKeysForm = R"(object frmKeys: TKeysForm
  ClientWidth = 400
  ClientHeight = 300
  KeyPreview = True
  OnKeyDown = FormKeyDown
  object edt1: TEdit
    Left = 8
    Top = 8
    TabOrder = 0
  end
  object edt5: TEdit
    Left = 8
    Top = 128
    TabOrder = 4
  end
  object edt2: TEdit
    Left = 8
    Top = 38
    TabOrder = 1
  end
  object edtHidden: TEdit
    Left = 8
    Top = 68
    TabOrder = 2
    Visible = False
  end
  object edtDisabled: TEdit
    Left = 8
    Top = 98
    Enabled = False
    TabOrder = 3
  end
  object memText: TMemo
    Left = 200
    Top = 8
    TabOrder = 5
  end
  object btnOther: TButton
    Left = 8
    Top = 260
    Caption = 'Другая'
    TabOrder = 6
    OnClick = ButtonClick
  end
  object btnDefault: TButton
    Left = 100
    Top = 260
    Caption = 'OK'
    Default = True
    TabOrder = 7
    OnClick = ButtonClick
  end
  object btnCancel: TButton
    Left = 200
    Top = 260
    Caption = 'Отмена'
    Cancel = True
    TabOrder = 8
    OnClick = ButtonClick
  end
  object ActionList: TActionList
    object actOK: TAction
      Caption = 'OK'
      ShortCut = 120
      OnExecute = actOKExecute
    end
  end
end
)";

class FocusAndKeys : public testing::Test {
protected:
  void SetUp() override {
    SetFormScale(1.0);
    form.reset(new TKeysForm(nullptr));
    ReadComponentFromText(form.get(), kKeysForm, QStringLiteral("TKEYSFORM"));
    form->Show();
    // Qt gives keyboard focus only in the active window. If activation does not arrive, the fatal
    // assertion in SetUp keeps the test body from running.
    QApplication::setActiveWindow(form->Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
  }
  // A key as the person at the keyboard presses it: to whatever has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The target is looked up at each press, so a press follows the focus moved by the one before.
    // A failed assertion leaves this helper but not the calling test.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
  }
  void Focus(TWinControl* control) {
    control->SetFocus();
    // Checked at once, so a control that refused the focus is reported here rather than as a wrong
    // key result later.
    ASSERT_EQ(form->ActiveControl(), control);
  }
  TOwned<TKeysForm> form;
};

TEST_F(FocusAndKeys, FirstTabStopHasTheFocusOnShow) { EXPECT_EQ(form->ActiveControl(), form->edt1); }

TEST_F(FocusAndKeys, SelectNextSkipsHiddenAndDisabledControlsAndWraps) {
  TKeysForm& f = *form;
  struct Case {
    TWinControl* from;
    bool forward;
    TWinControl* to;
  };
  // Tab order decides, not creation order: edt2 (1) goes to edt5 (4), passing the hidden edit (2)
  // and the disabled one (3). From btnCancel, the last, the search wraps to edt1, and backwards
  // from edt1 it wraps to btnCancel.
  const Case cases[] = {
      {f.edt1, true, f.edt2},       {f.edt2, true, f.edt5},  {f.edt5, true, f.memText},  {f.btnCancel, true, f.edt1},
      {f.edt1, false, f.btnCancel}, {f.edt5, false, f.edt2}, {f.memText, false, f.edt5},
  };
  for (const Case& c : cases) {
    Focus(c.from);
    form->SelectNext(c.from, c.forward, true);
    EXPECT_EQ(form->ActiveControl(), c.to) << c.from->Name().toStdString() << (c.forward ? " forward" : " back");
  }
}

TEST_F(FocusAndKeys, TabAndShiftTabMoveTheFocusInTabOrder) {
  // Starts from edt1, which has the focus since the form was shown.
  Press(Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), form->edt2);
  Press(Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), form->edt5);
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(form->ActiveControl(), form->edt2);
  Focus(form->memText);
  Press(Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), form->btnOther) << "a memo hands Tab on";
  // Still empty, so the memo did not also insert a tab character.
  EXPECT_TRUE(form->memText->Text().isEmpty());
}

// Enter is pressed once in the memo and once on the button. The preview must see both presses in
// each case; whether the memo gets a line and the button a click depends on what the callback did.
TEST_F(FocusAndKeys, KeyPreviewSeesEnterBeforeMemoAndButton) {
  struct Case {
    const char* name;
    std::function<void(std::uint16_t&)> preview;
    bool reachesControl;
  };
  const Case cases[] = {
      {"handler clears Key", [](std::uint16_t& key) { key = 0; }, false},
      {"handler drops the character", [this](std::uint16_t&) { KillMessage(form.get(), WM_CHAR); }, false},
      {"handler leaves the key", [](std::uint16_t&) {}, true},
  };
  for (const Case& c : cases) {
    form->preview = c.preview;
    form->memText->SetText(QString());
    form->clicked.clear();
    form->previewed.clear();

    Focus(form->memText);
    Press(Qt::Key_Return);
    Focus(form->btnOther);
    Press(Qt::Key_Return);

    EXPECT_EQ(form->previewed, (QList<std::uint16_t>{VK_RETURN, VK_RETURN})) << c.name;
    // A break typed into the empty memo counts as one line, an empty memo as none.
    EXPECT_EQ(form->memText->Lines().Count(), c.reachesControl ? 1 : 0) << c.name;
    // Enter on a focused button clicks that button, so btnOther is expected and not the default
    // one.
    EXPECT_EQ(form->clicked, c.reachesControl ? QStringList{QStringLiteral("btnOther")} : QStringList()) << c.name;
  }
}

TEST_F(FocusAndKeys, KeyPreviewSeesEachPressOnceAndARaisingHandlerTakesTheKey) {
  // F5 is a key an edit hands on to its parents; a letter it types itself. While a message box is
  // up, its own key presses come in the middle of the press being previewed.
  struct Case {
    const char* name;
    Qt::Key key;
    std::function<void(std::uint16_t&)> preview;
    std::size_t reports;
    QString typed;
  };
  // Throwing consumes the key, so the letter is reported once and not typed. Calling
  // HandleException directly shows the message but returns normally with the key intact, so the
  // letter still arrives as "x". F5 types nothing in either case; there the check is that the
  // press, passed from the edit to its parents, is not previewed a second time.
  const Case cases[] = {
      {"raises on a letter", Qt::Key_X, [](std::uint16_t&) { throw EConvertError(QStringLiteral("нет")); }, 1, {}},
      {"raises on a key handed on",
       Qt::Key_F5,
       [](std::uint16_t&) { throw EConvertError(QStringLiteral("нет")); },
       1,
       {}},
      {"shows a message and leaves the key",
       Qt::Key_F5,
       [](std::uint16_t&) { HandleException(EConvertError(QStringLiteral("заметка"))); },
       1,
       {}},
      {"shows a message and leaves a letter", Qt::Key_X,
       [](std::uint16_t&) { HandleException(EConvertError(QStringLiteral("заметка"))); }, 1, QStringLiteral("x")},
  };
  for (const Case& c : cases) {
    // A new recorder for each case, so the expected number of reports starts from zero.
    MessageBoxReports reports;
    form->edt2->SetText(QString());
    form->previewed.clear();
    form->preview = c.preview;
    QApplication::setActiveWindow(form->Widget());  // a message box before took the activation
    Focus(form->edt2);
    Press(c.key);
    // Dropped straight after the press so that no later key runs this case's handler.
    form->preview = nullptr;
    EXPECT_EQ(form->previewed, QList<std::uint16_t>{VirtualKeyFromQt(c.key)}) << c.name;
    EXPECT_EQ(reports.reported.size(), c.reports) << c.name;
    EXPECT_EQ(form->edt2->Text(), c.typed) << c.name;
  }
}

// A single-line edit leaves Enter to the default button. A memo keeps it while WantReturns is set,
// and once that is turned off the same key in the same memo clicks the button.
TEST_F(FocusAndKeys, EnterClicksTheDefaultButtonUnlessTheFocusWantsIt) {
  Focus(form->edt2);
  Press(Qt::Key_Return);
  EXPECT_EQ(form->clicked, QStringList{QStringLiteral("btnDefault")});

  // A memo types the line break itself, default button or not.
  form->clicked.clear();
  Focus(form->memText);
  QTest::keyClicks(form->memText->PlainTextEditWidget(), QStringLiteral("a"));
  Press(Qt::Key_Return);
  QTest::keyClicks(form->memText->PlainTextEditWidget(), QStringLiteral("b"));
  // The letter typed after Enter lands on the second line, which shows the break was inserted at
  // the caret and the focus stayed in the memo.
  EXPECT_EQ(form->memText->Text(), QStringLiteral("a\nb"));
  EXPECT_TRUE(form->clicked.isEmpty());

  form->memText->SetWantReturns(false);
  Press(Qt::Key_Return);
  EXPECT_EQ(form->clicked, QStringList{QStringLiteral("btnDefault")});
}

// Esc is pressed in an edit, so the click comes from the button's Cancel setting and not from its
// having the focus. Both flags are set anew in each round, so the hidden case does not carry over
// into the disabled one.
TEST_F(FocusAndKeys, EscClicksTheCancelButtonOnlyWhileItIsUsable) {
  struct Case {
    const char* name;
    bool visible, enabled;
    bool clicks;
  };
  const Case cases[] = {{"usable", true, true, true}, {"hidden", false, true, false}, {"disabled", true, false, false}};
  for (const Case& c : cases) {
    form->clicked.clear();
    form->btnCancel->SetVisible(c.visible);
    form->btnCancel->SetEnabled(c.enabled);
    Focus(form->edt1);
    Press(Qt::Key_Escape);
    EXPECT_EQ(form->clicked, c.clicks ? QStringList{QStringLiteral("btnCancel")} : QStringList()) << c.name;
  }
}

// The action's ShortCut of 120 is the virtual key code of F9 without modifiers. While the action
// is enabled it takes the key ahead of the form's preview and the edit; once disabled it must let
// the same key through to the preview.
TEST_F(FocusAndKeys, ActionShortCutFiresFromInsideAnEdit) {
  Focus(form->edt2);
  QTest::keyClicks(form->edt2->LineEditWidget(), QStringLiteral("12"));
  QTest::keyClick(form->edt2->LineEditWidget(), Qt::Key_F9);
  EXPECT_EQ(form->executed, 1);
  EXPECT_TRUE(form->previewed.isEmpty() || form->previewed.last() != VK_F9) << "a shortcut is not previewed";
  // The shortcut neither typed anything nor disturbed the text already in the edit.
  EXPECT_EQ(form->edt2->Text(), QStringLiteral("12"));

  form->actOK->SetEnabled(false);
  QTest::keyClick(form->edt2->LineEditWidget(), Qt::Key_F9);
  // Still 1 from the first press: the disabled action did not run.
  EXPECT_EQ(form->executed, 1);
  EXPECT_EQ(form->previewed.last(), VK_F9) << "a key no enabled action takes goes on to the form";
}

}  // namespace
