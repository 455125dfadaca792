/*
 * Checks the standard controls from two sides. One fixture reads a whole form from a text
 * description and looks at the properties, links and actions that result; the other builds
 * controls in code and drives them both by setters and by simulated keys and clicks. The checks
 * compare what a control answers with what its Qt widget holds, and count handler calls to tell a
 * real change from none. Edits and labels put off work while they are out of sight, so some tests
 * give a visible and a hidden control the same treatment and require the same outcome. Both
 * fixtures set the scale to 1.0 before they build their form, so sizes are plain pixels.
 */
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Receives what kGallery describes. The reader matches object names with the fields registered
// below and event values with the registered handlers, so a new object in the description needs
// both a field and its CLASS_FIELD line before a test can reach it here.
class TGalleryForm : public TForm {
  DECLARE_CLASS_INFO()
public:
  using TForm::TForm;
  TLabel* lblTitle = nullptr;
  TLabel* lblName = nullptr;
  TEdit* edtName = nullptr;
  TEdit* edtPassword = nullptr;
  TCheckBox* chkSave = nullptr;
  TRadioButton* rbFirst = nullptr;
  TRadioButton* rbSecond = nullptr;
  TMemo* memNotes = nullptr;
  TComboBox* cmbKind = nullptr;
  TComboBox* cmbFree = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TActionList* alMain = nullptr;
  TAction* actOK = nullptr;
  TAction* actHidden = nullptr;

  // Shared by the edit, the check box, both radio buttons, the memo and the list combo, so a
  // single number shows whether reading ran a handler of any of them.
  int handlerCalls = 0;
  // Counts runs of the OK action, apart from the change handlers.
  int executed = 0;
  void AnyChange(TObject*) { ++handlerCalls; }
  void actOKExecute(TObject*) { ++executed; }
};

// The two actions are registered like the controls: they stand inside alMain in the description,
// yet they are fields of the form.
BEGIN_CLASS_INFO(TGalleryForm, TForm)
CLASS_FIELD(lblTitle)
CLASS_FIELD(lblName)
CLASS_FIELD(edtName)
CLASS_FIELD(edtPassword)
CLASS_FIELD(chkSave)
CLASS_FIELD(rbFirst)
CLASS_FIELD(rbSecond)
CLASS_FIELD(memNotes)
CLASS_FIELD(cmbKind)
CLASS_FIELD(cmbFree)
CLASS_FIELD(btnOK)
CLASS_FIELD(btnCancel)
CLASS_FIELD(alMain)
CLASS_FIELD(actOK)
CLASS_FIELD(actHidden)
CLASS_HANDLER(AnyChange)
CLASS_HANDLER(actOKExecute)
END_CLASS_INFO()

// One of each class, with the index and text of the list combo written before its items, as the
// platform's designer writes them; every handler that could run while loading is bound.
const char* const kGallery = R"(object frmGallery: TGalleryForm
  ClientWidth = 420
  ClientHeight = 320
  object lblTitle: TLabel
    Left = 8
    Top = 8
    Width = 3
    Height = 3
    Caption = 'Первая строка'#13#10'вторая строка'
  end
  object lblName: TLabel
    Left = 8
    Top = 48
    Width = 120
    Height = 17
    Alignment = taRightJustify
    AutoSize = False
    Caption = '&Имя:'
    FocusControl = edtName
    Transparent = True
    WordWrap = True
  end
  object edtName: TEdit
    Left = 136
    Top = 44
    Width = 150
    Height = 24
    MaxLength = 5
    TabOrder = 0
    Text = 'Длинное имя'
    OnChange = AnyChange
  end
  object edtPassword: TEdit
    Left = 136
    Top = 72
    Width = 150
    Height = 24
    PasswordChar = '*'
    ReadOnly = True
    TabOrder = 1
    Text = 'secret'
  end
  object chkSave: TCheckBox
    Left = 8
    Top = 100
    Width = 150
    Height = 20
    Caption = 'Сохранять'
    Checked = True
    TabOrder = 2
    OnClick = AnyChange
  end
  object rbFirst: TRadioButton
    Left = 8
    Top = 124
    Width = 150
    Height = 20
    Caption = 'Первый'
    Checked = True
    TabOrder = 3
    OnClick = AnyChange
  end
  object rbSecond: TRadioButton
    Left = 8
    Top = 148
    Width = 150
    Height = 20
    Caption = 'Второй'
    Checked = True
    TabOrder = 4
    OnClick = AnyChange
  end
  object memNotes: TMemo
    Left = 200
    Top = 100
    Width = 200
    Height = 80
    Lines.Strings = (
      'a=1'
      'b=2')
    ScrollBars = ssVertical
    TabOrder = 5
    OnChange = AnyChange
  end
  object cmbKind: TComboBox
    Left = 8
    Top = 190
    Width = 145
    Height = 24
    Style = csDropDownList
    ItemIndex = 1
    TabOrder = 6
    Text = 'УФК'
    OnChange = AnyChange
    Items.Strings = (
      'ТОФК'
      'УФК')
  end
  object cmbFree: TComboBox
    Left = 160
    Top = 190
    Width = 145
    Height = 24
    TabOrder = 7
    Text = 'своё'
    Items.Strings = (
      'одно'
      'другое')
  end
  object btnOK: TButton
    Left = 200
    Top = 280
    Width = 99
    Height = 29
    Action = actOK
    Default = True
    ModalResult = 1
    TabOrder = 8
  end
  object btnCancel: TButton
    Left = 305
    Top = 280
    Width = 99
    Height = 29
    Action = actHidden
    Cancel = True
    TabOrder = 9
  end
  object alMain: TActionList
    object actOK: TAction
      Caption = 'OK'
      Hint = 'Закрыть окно с сохранением данных'
      ShortCut = 16467
      OnExecute = actOKExecute
    end
    object actHidden: TAction
      Caption = 'Отмена'
      Enabled = False
      Visible = False
    end
  end
end
)";

// Gives each test a freshly read form, so changes made by one test cannot reach another.
class Gallery : public testing::Test {
protected:
  void SetUp() override {
    SetFormScale(1.0);
    form.reset(new TGalleryForm(nullptr));
    ReadComponentFromText(form.get(), kGallery, QStringLiteral("TGALLERYFORM"));
  }
  TOwned<TGalleryForm> form;
};

TEST_F(Gallery, DescriptionSetsEveryProperty) {
  TGalleryForm& f = *form;
  // Labels: the line break shows, the auto-sized one fits its two lines, the fixed one keeps its size.
  EXPECT_EQ(f.lblTitle->LabelWidget()->text(), QStringLiteral("Первая строка\nвторая строка"));
  // The caption keeps the platform's two-character line break, while the widget was given a plain
  // newline; reading the caption back must not show Qt's form of it.
  EXPECT_EQ(f.lblTitle->Caption(), QStringLiteral("Первая строка\r\nвторая строка"));
  // The description says 3 x 3, but AutoSize is on by default and replaces that with the size the
  // text needs.
  EXPECT_EQ(f.lblTitle->BoundsRect().size(), f.lblTitle->LabelWidget()->sizeHint());
  // More than one and a half line heights can only mean that room was made for the second line.
  EXPECT_GT(f.lblTitle->Height(), f.lblTitle->LabelWidget()->fontMetrics().height() * 3 / 2);
  EXPECT_FALSE(f.lblName->AutoSize());
  EXPECT_EQ(f.lblName->BoundsRect(), QRect(8, 48, 120, 17));
  EXPECT_TRUE(f.lblName->WordWrap() && f.lblName->LabelWidget()->wordWrap());
  EXPECT_TRUE(f.lblName->Transparent());
  EXPECT_TRUE(f.lblName->LabelWidget()->alignment() & Qt::AlignRight);
  // The label stands before the edit in the description, so the name cannot be resolved when it is
  // read; the link has to be made once the edit exists.
  EXPECT_EQ(f.lblName->FocusControl(), f.edtName);
  EXPECT_EQ(f.lblName->LabelWidget()->buddy(), f.edtName->Widget());

  // Edits: the program's text is kept whole although it is longer than MaxLength.
  EXPECT_EQ(f.edtName->MaxLength(), 5);
  // The text has 11 characters against a limit of 5, and the limit is read first.
  EXPECT_EQ(f.edtName->Text(), QStringLiteral("Длинное имя"));
  EXPECT_EQ(f.edtPassword->PasswordChar(), QChar(u'*'));
  // The mask character has to switch the Qt edit to password mode too, while Text still returns
  // the real text.
  EXPECT_EQ(f.edtPassword->LineEditWidget()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.edtPassword->Text(), QStringLiteral("secret"));
  EXPECT_TRUE(f.edtPassword->ReadOnly());

  EXPECT_TRUE(f.chkSave->Checked());
  EXPECT_EQ(f.chkSave->CheckBoxWidget()->text(), QStringLiteral("Сохранять"));
  // Both radio buttons say Checked; the later one wins within their parent.
  EXPECT_FALSE(f.rbFirst->Checked());
  EXPECT_TRUE(f.rbSecond->Checked());

  // The description gives the lines as a list; the widget holds them as one text joined by
  // newlines.
  EXPECT_EQ(f.memNotes->Lines().Strings(), TStrings({QStringLiteral("a=1"), QStringLiteral("b=2")}));
  EXPECT_EQ(f.memNotes->PlainTextEditWidget()->toPlainText(), QStringLiteral("a=1\nb=2"));
  EXPECT_EQ(f.memNotes->ScrollBars(), ssVertical);
  EXPECT_EQ(f.memNotes->PlainTextEditWidget()->lineWrapMode(), QPlainTextEdit::NoWrap);

  EXPECT_EQ(f.cmbKind->Style(), csDropDownList);
  EXPECT_FALSE(f.cmbKind->ComboBoxWidget()->isEditable());
  // The index is read before there are any items, so it has to be kept until the list arrives.
  EXPECT_EQ(f.cmbKind->ItemIndex(), 1);
  EXPECT_EQ(f.cmbKind->Text(), QStringLiteral("УФК"));
  EXPECT_EQ(f.cmbFree->Style(), csDropDown);
  EXPECT_EQ(f.cmbFree->Text(), QStringLiteral("своё"));
  // The text equals neither item, so nothing is selected although the combo shows a text.
  EXPECT_EQ(f.cmbFree->ItemIndex(), -1);
  EXPECT_EQ(f.cmbFree->Items().Count(), 2);

  // Buttons take what their action has; the hidden action's button is hidden.
  EXPECT_EQ(f.btnOK->Action(), f.actOK);
  // The button's own description has neither caption nor hint; both come from the action, which is
  // read after the button.
  EXPECT_EQ(f.btnOK->PushButtonWidget()->text(), QStringLiteral("OK"));
  EXPECT_EQ(f.btnOK->Hint(), QStringLiteral("Закрыть окно с сохранением данных"));
  EXPECT_TRUE(f.btnOK->Default());
  EXPECT_EQ(f.btnOK->ModalResult(), mrOk);
  EXPECT_TRUE(f.btnOK->TabStop());
  EXPECT_TRUE(f.btnCancel->Cancel());
  EXPECT_EQ(f.btnCancel->Caption(), QStringLiteral("Отмена"));
  // Visible and Enabled are false in the action only; the button follows without a line of its
  // own.
  EXPECT_FALSE(f.btnCancel->Visible());
  EXPECT_FALSE(f.btnCancel->Enabled());

  // Actions belong to their list and are owned by the form.
  ASSERT_EQ(f.alMain->ActionCount(), 2);
  // The list keeps the order of the description.
  EXPECT_EQ(f.alMain->Actions(0), f.actOK);
  EXPECT_EQ(f.actOK->ActionList(), f.alMain);
  EXPECT_EQ(f.actOK->Owner(), form.get());
  // The description has 16467, which is 16384 + 83: the Ctrl flag plus the code of the letter S.
  EXPECT_EQ(f.actOK->ShortCut(), scCtrl | 'S');
  EXPECT_FALSE(f.actHidden->Visible());
  EXPECT_FALSE(f.actHidden->Enabled());
}

// Reading sets texts, lines, check marks and an index on controls with bound handlers, and the
// count must still be 0. Afterwards four changes from the program give four calls.
TEST_F(Gallery, ReadingRunsNoHandlerButLaterChangesDo) {
  EXPECT_EQ(form->handlerCalls, 0);
  form->chkSave->SetChecked(false);
  form->edtName->SetText(QStringLiteral("Пётр"));
  form->memNotes->Lines().Add(QStringLiteral("c=3"));
  // Checking the first button unchecks the second, whose OnClick is bound to the same counter; the
  // total of 4 shows that being unchecked does not count.
  form->rbFirst->SetChecked(true);
  EXPECT_EQ(form->handlerCalls, 4);
}

TEST_F(Gallery, ModalResultOfClickedButtonEndsShowModal) {
  // ShowModal does not return until the form is closed, so the click is queued beforehand and runs
  // once the modal loop handles events.
  QTimer::singleShot(0, [this] { QTest::mouseClick(form->btnOK->PushButtonWidget(), Qt::LeftButton); });
  // The click runs the action and also hands the button's ModalResult to the form, which ends the
  // loop with that value and hides the form.
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(form->executed, 1);
  EXPECT_FALSE(form->Visible());
}

// ---------------------------------------------------------------------------------------------

// Where a person clicks a check or radio button: on its indicator, not in the empty space beside the text.
void ClickIndicator(QAbstractButton* button) {
  // Six pixels from the left edge at half the height, so the button needs a size before it is
  // clicked.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Starts with an empty form that is not shown. Tests that depend on visibility or on real focus
// call ShowForm themselves; the others send keys straight to the widget.
class Controls : public testing::Test {
protected:
  void SetUp() override {
    SetFormScale(1.0);
    form.reset(new TForm(nullptr));
    form->SetBounds(0, 0, 400, 300);
  }
  // Waits until the window system has really exposed the window, since showing it only asks for
  // that. The method must return void, as ASSERT_TRUE demands.
  void ShowForm() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  }
  // The form owns the control whatever its parent is, so a control that a test leaves behind goes
  // with the form. Without a parent given, the control is placed on the form itself.
  template <class T>
  T* Make(TWinControl* parent = nullptr) {
    auto* control = new T(form.get());
    control->SetParent(parent ? parent : form.get());
    return control;
  }
  TOwned<TForm> form;
};

TEST_F(Controls, CheckBoxClickRunsOnEveryChangeOfState) {
  struct Case {
    const char* name;
    bool initially;
    std::function<void(TCheckBox*)> act;
    // How often OnClick must run for the one action, whether the program or the user causes it.
    int clicks;
    bool checked;
  };
  const Case cases[] = {
      {"program checks", false, [](TCheckBox* c) { c->SetChecked(true); }, 1, true},
      {"program unchecks", true, [](TCheckBox* c) { c->SetChecked(false); }, 1, false},
      {"program sets the same state", true, [](TCheckBox* c) { c->SetChecked(true); }, 0, true},
      {"mouse click", false, [](TCheckBox* c) { ClickIndicator(c->CheckBoxWidget()); }, 1, true},
      {"Space key", true, [](TCheckBox* c) { QTest::keyClick(c->CheckBoxWidget(), Qt::Key_Space); }, 1, false},
  };
  ShowForm();
  for (const Case& c : cases) {
    auto* box = Make<TCheckBox>();
    box->SetCaption(QString::fromUtf8(c.name));
    box->SetBounds(8, 8, 200, 24);
    // Done before OnClick is assigned, so setting the starting state is not counted.
    box->SetChecked(c.initially);
    int clicks = 0;
    box->OnClick = [&](TObject* sender) {
      EXPECT_EQ(sender, box);
      ++clicks;
    };
    c.act(box);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(box->Checked(), c.checked) << c.name;
    // The boxes share one place on the form, so the old one goes before the next is made.
    box->Free();
  }
}

// The buttons name no group anywhere: the parent alone decides which ones exclude each other. Two
// frames with two buttons each show that a choice in one leaves the other as it was.
TEST_F(Controls, RadioButtonsFormOneGroupPerParent) {
  auto* groupA = Make<TFrame>();
  auto* groupB = Make<TFrame>();
  groupA->SetBounds(0, 0, 200, 100);
  groupB->SetBounds(0, 100, 200, 100);
  TRadioButton* a[2] = {Make<TRadioButton>(groupA), Make<TRadioButton>(groupA)};
  TRadioButton* b[2] = {Make<TRadioButton>(groupB), Make<TRadioButton>(groupB)};
  for (int i = 0; i < 2; ++i) {
    a[i]->SetBounds(8, 8 + 30 * i, 150, 24);
    b[i]->SetBounds(8, 8 + 30 * i, 150, 24);
  }
  // Watches only the first button of group A, which is checked once and then unchecked by its
  // neighbour; only the first of these may count.
  int clicksA0 = 0;
  a[0]->OnClick = [&](TObject*) { ++clicksA0; };
  ShowForm();

  a[0]->SetChecked(true);
  // Checked after the one in group A and under another parent, so both must stay checked.
  b[1]->SetChecked(true);
  EXPECT_TRUE(a[0]->Checked());
  EXPECT_TRUE(b[1]->Checked());
  EXPECT_EQ(clicksA0, 1);

  ClickIndicator(a[1]->RadioButtonWidget());
  EXPECT_FALSE(a[0]->Checked());
  EXPECT_TRUE(a[1]->Checked());
  EXPECT_TRUE(b[1]->Checked()) << "the other parent's group is independent";
  EXPECT_EQ(clicksA0, 1) << "being unchecked is no click";
  // Only the checked button of a group is reached by Tab.
  EXPECT_FALSE(a[0]->TabStop());
  EXPECT_TRUE(a[1]->TabStop());

  // Clicking the checked button keeps it checked; the program may leave a group with none.
  ClickIndicator(a[1]->RadioButtonWidget());
  EXPECT_TRUE(a[1]->Checked());
  // The program can do what a click cannot: afterwards neither button of the group is checked, and
  // the other one does not step in.
  a[1]->SetChecked(false);
  EXPECT_FALSE(a[0]->Checked() || a[1]->Checked());
  EXPECT_TRUE(b[1]->Checked());
}

// The limit is applied to what the user enters and not to what the program sets. That is why it
// cannot simply be left to QLineEdit's own maxLength, which would cut a programmed text as well.
TEST_F(Controls, EditMaxLengthLimitsTypingButKeepsProgrammedText) {
  auto* edit = Make<TEdit>();
  edit->SetMaxLength(5);
  QLineEdit* line = edit->LineEditWidget();

  // Seven keys with room for five: the last two are dropped.
  QTest::keyClicks(line, QStringLiteral("abcdefg"));
  EXPECT_EQ(edit->Text(), QStringLiteral("abcde"));

  edit->SetText(QStringLiteral("1234567"));
  EXPECT_EQ(edit->Text(), QStringLiteral("1234567"));
  // Puts the cursor behind the text without selecting it, so that a key would add to the text and
  // not replace it.
  line->end(false);
  QTest::keyClick(line, Qt::Key_X);
  EXPECT_EQ(edit->Text(), QStringLiteral("1234567")) << "a text over the limit does not grow";
  // Two deletions bring 7 characters down to 5, which is the limit itself, so the y is still
  // refused. One more makes it 4, and then the z fits.
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClick(line, Qt::Key_Y);
  EXPECT_EQ(edit->Text(), QStringLiteral("12345"));
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClick(line, Qt::Key_Z);
  EXPECT_EQ(edit->Text(), QStringLiteral("1234z"));

  // A paste takes what fits, in front of what follows the cursor.
  edit->SetText(QStringLiteral("ab"));
  line->setCursorPosition(1);
  // Of the limit of 5, two characters are taken, so three of the four inserted ones go in at the
  // cursor and the W is lost; the b behind the cursor stays.
  line->insert(QStringLiteral("XYZW"));
  EXPECT_EQ(edit->Text(), QStringLiteral("aXYZb"));
}

TEST_F(Controls, EditChangeRunsForProgramAndUserButNotForTheSameText) {
  auto* edit = Make<TEdit>();
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetText(QStringLiteral("a"));
  // The second call changes nothing and must not be counted, so the first text and the typed
  // letter make 2.
  edit->SetText(QStringLiteral("a"));
  QTest::keyClick(edit->LineEditWidget(), Qt::Key_B);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(edit->Text(), QStringLiteral("ab"));
}

// An edit on a page not shown keeps the program's text to itself until the page appears (Qt lays
// out a line edit's whole text when it is given one); whoever reads it, before and after, hears what
// an edit given the same text in sight says.
TEST_F(Controls, EditSetOutOfSightAnswersAsOneSetInSight) {
  // The long tail makes this the kind of text whose layout is worth putting off.
  const QString folder = QStringLiteral("C:\\Обмен\\УФК\\Экспорт\\") + QString(2000, u'x');
  // One way of treating an edit; the same steps are applied to a visible and to a hidden one.
  struct Case {
    const char* name;
    std::function<void(TEdit*)> act;
    // Set for selecting, because a selection exists only in the widget; such a case cannot expect
    // the widget to be still empty.
    bool needsTheWidget = false;  // works on the widget's text, which must be there
  };
  const Case cases[] = {
      {"a text", [&](TEdit* e) { e->SetText(folder); }},
      {"two texts",
       [&](TEdit* e) {
         e->SetText(QStringLiteral("a"));
         e->SetText(folder);
       }},
      {"the same text twice",
       [&](TEdit* e) {
         e->SetText(folder);
         e->SetText(folder);
       }},
      {"a text, then none",
       [&](TEdit* e) {
         e->SetText(folder);
         e->SetText(QString());
       }},
      {"a text over the limit",
       [&](TEdit* e) {
         e->SetMaxLength(3);
         e->SetText(QStringLiteral("123456"));
       }},
      {"a password",
       [&](TEdit* e) {
         e->SetPasswordChar(u'*');
         e->SetText(QStringLiteral("secret"));
       }},
      {"a text, all selected",
       [&](TEdit* e) {
         e->SetText(folder);
         e->SelectAll();
       },
       true},
  };
  // One thing that can be read from an edit. QVariant lets texts, numbers and flags go through the
  // same comparison.
  struct Reader {
    const char* name;
    std::function<QVariant(TEdit*)> read;
  };
  // Goes through Widget(), because LineEditWidget() hands a waiting text over to the widget, and
  // the check for an empty widget below would then fail.
  auto line = [](TEdit* e) { return static_cast<QLineEdit*>(e->Widget()); };
  const Reader readers[] = {
      {"Text", [](TEdit* e) { return QVariant(e->Text()); }},
      {"widget's text", [&](TEdit* e) { return QVariant(line(e)->text()); }},
      {"shown text", [&](TEdit* e) { return QVariant(line(e)->displayText()); }},
      {"cursor", [&](TEdit* e) { return QVariant(line(e)->cursorPosition()); }},
      {"selection", [&](TEdit* e) { return QVariant(line(e)->selectedText()); }},
      {"modified", [&](TEdit* e) { return QVariant(line(e)->isModified()); }},
      {"undo", [&](TEdit* e) { return QVariant(line(e)->isUndoAvailable()); }},
      {"screen reader",
       [&](TEdit* e) { return QVariant(QAccessible::queryAccessibleInterface(line(e))->text(QAccessible::Value)); }},
  };
  // The form is shown first, so an edit placed straight on it is in sight when its text is set,
  // while one on a hidden page is not.
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int seenChanges = 0, unseenChanges = 0;
    auto* seen = Make<TEdit>();
    // Assigned before the steps run, so that the changes they make are counted; the hidden edit is
    // treated the same way.
    seen->OnChange = [&](TObject*) { ++seenChanges; };
    c.act(seen);
    auto* page = Make<TPanel>();
    page->Hide();
    auto* unseen = Make<TEdit>(page);
    unseen->OnChange = [&](TObject*) { ++unseenChanges; };
    c.act(unseen);
    // Asked while the page is still hidden: the edit has to answer from the text it keeps, and the
    // check further down shows that asking did not pass the text to the widget.
    EXPECT_EQ(unseen->Text(), seen->Text());
    EXPECT_EQ(unseenChanges, seenChanges) << "a text from the program runs OnChange when it is set";
    // An empty text would look the same whether or not it had been handed over, so it proves
    // nothing here.
    if (!c.needsTheWidget && !seen->Text().isEmpty()) {
      EXPECT_TRUE(line(unseen)->text().isEmpty()) << "the widget got the text before it was shown";
    }

    // Becoming visible is what hands the text over. After that the widget must match in full,
    // including cursor, undo and the modified flag, which a plain late setText could leave
    // different.
    page->Show();
    for (const Reader& r : readers) EXPECT_EQ(r.read(unseen), r.read(seen)) << r.name;
    EXPECT_EQ(unseenChanges, seenChanges) << "reaching the widget is no change";
    // What the user types after it: the same edit, the limit and OnChange included.
    for (TEdit* e : {seen, unseen}) {
      e->SetFocus();
      // Drops any selection and goes to the end, so the key adds a letter even in the case that
      // selected the whole text; over the limit it is refused in both edits.
      line(e)->end(false);
      QTest::keyClick(line(e), Qt::Key_Z);
    }
    EXPECT_EQ(unseen->Text(), seen->Text());
    EXPECT_EQ(unseenChanges, seenChanges);
  }
}

// Code that holds the widget reads and changes the text there: an edit out of sight hands it over
// then, and gives it every later text at once.
TEST_F(Controls, EditOutOfSightHandsItsTextToWhoeverAsksForTheWidget) {
  auto* page = Make<TPanel>();
  page->Hide();
  auto* edit = Make<TEdit>(page);
  edit->SetText(QStringLiteral("a"));
  // This request is what moves the kept text into the widget, although the page stays hidden.
  QLineEdit* widget = edit->LineEditWidget();
  EXPECT_EQ(widget->text(), QStringLiteral("a"));
  edit->SetText(QStringLiteral("b"));
  // From now on the widget holds the text, so a pointer taken earlier must see the new one without
  // another request.
  EXPECT_EQ(widget->text(), QStringLiteral("b"));
  // Changed behind the control's back: Text() has to read the widget and must not return the "b"
  // it was given last.
  widget->setText(QStringLiteral("c"));
  EXPECT_EQ(edit->Text(), QStringLiteral("c"));
}

TEST_F(Controls, PasswordEditShowsOnlyTheMaskCharacter) {
  auto* edit = Make<TEdit>();
  edit->SetPasswordChar(u'*');
  QTest::keyClicks(edit->LineEditWidget(), QStringLiteral("secret"));
  EXPECT_EQ(edit->Text(), QStringLiteral("secret"));
  // One mask character for each of the six typed; only the display changes, not the text.
  EXPECT_EQ(edit->LineEditWidget()->displayText(), QStringLiteral("******"));
  // A null character switches masking off, and the text already there becomes readable.
  edit->SetPasswordChar(QChar());
  EXPECT_EQ(edit->LineEditWidget()->displayText(), QStringLiteral("secret"));
}

// The memo's lines are a view of the widget's text: changes made through Lines appear in the
// editor, and what is typed there appears in Lines.
TEST_F(Controls, MemoLinesFollowTheWidgetBothWays) {
  auto* memo = Make<TMemo>();
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };

  memo->Lines().Add(QStringLiteral("a=1"));
  memo->Lines().Add(QStringLiteral("b=2"));
  memo->Lines().Insert(0, QStringLiteral("first"));
  // The lines are now first, a=1, b=2, so index 1 removes a=1.
  memo->Lines().Delete(1);
  EXPECT_EQ(memo->PlainTextEditWidget()->toPlainText(), QStringLiteral("first\nb=2"));

  QPlainTextEdit* editor = memo->PlainTextEditWidget();
  editor->moveCursor(QTextCursor::End);
  // Return at the end of b=2 opens a third line, which the next keys fill.
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClicks(editor, QStringLiteral("c=3"));
  EXPECT_EQ(memo->Lines().Strings(), TStrings({QStringLiteral("first"), QStringLiteral("b=2"), QStringLiteral("c=3")}));
  EXPECT_EQ(memo->Text(), QStringLiteral("first\nb=2\nc=3"));
  // The text of the line list ends its last line with a break too, while the memo's own Text has
  // breaks only between lines.
  EXPECT_EQ(memo->Lines().Text(), QStringLiteral("first\nb=2\nc=3\n"));

  // Whole text with the platform's line breaks; an empty line at the end is a line of its own.
  memo->SetText(QStringLiteral("x\r\n\r\ny\r\n"));
  // The last line break closes the line y and opens no fourth one; the blank line in the middle
  // stays.
  EXPECT_EQ(memo->Lines().Strings(), TStrings({QStringLiteral("x"), QString(), QStringLiteral("y")}));
  // Given as a list, an empty last entry is a line in its own right, so the count is 2 and not 1.
  memo->Lines().Assign(TStrings({QStringLiteral("x"), QString()}));
  EXPECT_EQ(memo->Lines().Count(), 2);

  const int before = changes;
  memo->Lines().Assign(memo->Lines().Strings());
  EXPECT_EQ(changes, before) << "assigning the same lines is no change";
  // Two lines have the indexes 0 and 1, so the count itself is already out of range.
  EXPECT_THROW(memo->Lines()[2], EListError);
  memo->Lines().Clear();
  // An empty Qt document still holds one empty block, which must not be reported as a line.
  EXPECT_EQ(memo->Lines().Count(), 0);
  EXPECT_TRUE(memo->Text().isEmpty());
}

// However a separator gets in, by key, clipboard, setter or list, the three ways of reading the
// memo must show two lines and no separator character.
TEST_F(Controls, MemoLineAndParagraphSeparatorsAreLineBreaks) {
  // Qt types U+2028 for Shift+Enter and keeps it inside a line, and a pasted text may carry
  // either separator; each is a line break of the memo's lines.
  struct Case {
    const char* name;
    std::function<void(TMemo&)> enter;
  };
  // Goes through the application's clipboard and Ctrl+V, so the editor's own paste handling is
  // part of what is checked; the former clipboard contents are replaced.
  const auto paste = [](TMemo& memo, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(memo.PlainTextEditWidget(), Qt::Key_V, Qt::ControlModifier);
  };
  const Case cases[] = {
      {"typed with Shift+Enter",
       [](TMemo& memo) {
         QTest::keyClicks(memo.PlainTextEditWidget(), QStringLiteral("a=b"));
         QTest::keyClick(memo.PlainTextEditWidget(), Qt::Key_Return, Qt::ShiftModifier);
         QTest::keyClicks(memo.PlainTextEditWidget(), QStringLiteral("c=d"));
       }},
      {"pasted line separator", [&](TMemo& memo) { paste(memo, QStringLiteral("a=b\u2028c=d")); }},
      {"pasted paragraph separator", [&](TMemo& memo) { paste(memo, QStringLiteral("a=b\u2029c=d")); }},
      {"set by the program", [](TMemo& memo) { memo.SetText(QStringLiteral("a=b\u2028c=d")); }},
      {"added as a line", [](TMemo& memo) { memo.Lines().Add(QStringLiteral("a=b\u2028c=d")); }},
  };
  for (const Case& c : cases) {
    // A fresh memo for each case, since the steps add to whatever text is there.
    auto* memo = Make<TMemo>();
    c.enter(*memo);
    EXPECT_EQ(memo->Lines().Strings(), TStrings({QStringLiteral("a=b"), QStringLiteral("c=d")})) << c.name;
    EXPECT_EQ(memo->Text(), QStringLiteral("a=b\nc=d")) << c.name;
    EXPECT_EQ(memo->Lines().Text(), QStringLiteral("a=b\nc=d\n")) << c.name;
  }
}

TEST_F(Controls, ComboBoxSelectsNothingByItself) {
  auto* combo = Make<TComboBox>();
  combo->SetStyle(csDropDownList);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };

  combo->Items().Add(QStringLiteral("ТОФК"));
  combo->Items().Add(QStringLiteral("УФК"));
  // QComboBox picks the first item added to an empty list that is not editable, so the control has
  // to undo that.
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), QString());

  struct Case {
    int set;
    int expected;
  };
  // With two items only 0 and 1 are valid; anything else clears the selection. The 2 comes right
  // after a valid index, which shows that it clears the selection and is not just ignored.
  for (const Case c : {Case{1, 1}, Case{0, 0}, Case{2, -1}, Case{-1, -1}, Case{-7, -1}}) {
    combo->SetItemIndex(c.set);
    EXPECT_EQ(combo->ItemIndex(), c.expected) << c.set;
  }
  // Written in small letters, it still finds the item in capitals: the search in a list combo
  // ignores case.
  combo->SetText(QStringLiteral("уфк"));
  EXPECT_EQ(combo->ItemIndex(), 1);
  // The selected item moves from index 1 to index 2, which is why the deletion below hits it.
  combo->Items().Insert(0, QStringLiteral("ПП"));
  EXPECT_EQ(combo->Text(), QStringLiteral("УФК")) << "the selection stays on its item";
  combo->Items().Delete(2);
  EXPECT_EQ(combo->ItemIndex(), -1) << "deleting the selected item leaves none selected";
  EXPECT_EQ(changes, 0) << "the program's changes run no OnChange";

  ShowForm();
  // A known starting point, set by the program and not counted; the one change at the end is the
  // key press.
  combo->SetItemIndex(0);
  QTest::keyClick(combo->ComboBoxWidget(), Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
}

TEST_F(Controls, EditableComboKeepsTypedTextWhileItemsChange) {
  auto* combo = Make<TComboBox>();
  // Switching styles back and forth leaves one edit that reports typing once.
  combo->SetStyle(csDropDownList);
  combo->SetStyle(csDropDown);
  combo->SetStyle(csDropDown);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetText(QStringLiteral("сво"));
  // Replaces the whole list while a text that matches no item is in the edit; neither the text nor
  // the missing selection may change.
  combo->Items().Assign(TStrings({QStringLiteral("одно"), QStringLiteral("другое")}));
  EXPECT_EQ(combo->Text(), QStringLiteral("сво"));
  EXPECT_EQ(combo->ItemIndex(), -1);
  // Types a Latin e behind the Cyrillic letters. The count of 1 below fails if switching styles
  // has connected the edit twice.
  QTest::keyClick(combo->ComboBoxWidget()->lineEdit(), Qt::Key_E);
  EXPECT_EQ(combo->Text(), QStringLiteral("своe"));
  EXPECT_EQ(changes, 1);
}

TEST_F(Controls, AutoSizedLabelFollowsItsCaption) {
  auto* label = Make<TLabel>();
  label->SetCaption(QStringLiteral("Короткая"));
  // The yardstick for the rest: a longer caption may change only the width, and a line break must
  // add height.
  const QSize oneLine = label->BoundsRect().size();
  label->SetCaption(QStringLiteral("Короткая подпись длиннее"));
  EXPECT_GT(label->Width(), oneLine.width());
  EXPECT_EQ(label->Height(), oneLine.height());
  label->SetCaption(QStringLiteral("Короткая\r\nподпись"));
  EXPECT_GT(label->Height(), oneLine.height());

  // Wrapping keeps the width and lets the height follow.
  label->SetWordWrap(true);
  label->SetWidth(60);
  label->SetCaption(QStringLiteral("слово слово слово слово слово"));
  EXPECT_EQ(label->Width(), 60);
  // Five words in 60 pixels take more than two lines, so the height has to follow the wrapping.
  EXPECT_GT(label->Height(), 2 * oneLine.height());
}

// A label nobody can see measures its caption later; whatever happens to it meanwhile, it ends up as
// a label on screen that measured at once does.
TEST_F(Controls, LabelOutOfSightEndsAsOneMeasuredAtOnce) {
  const QString caption = QStringLiteral("Показывать всплывающие подсказки");
  struct Case {
    const char* name;
    // Runs the same steps on each of three labels: one in sight, one hidden and asked for its
    // bounds, one hidden and then shown.
    std::function<void(TLabel*)> act;
  };
  // The steps after the caption are those that could go wrong if measuring came too late. With
  // auto size switched off, for example, the label must keep the size of the first caption,
  // although the short one has replaced it by the time anybody looks.
  const Case cases[] = {
      {"caption", [&](TLabel* l) { l->SetCaption(caption); }},
      {"caption, then bounds",
       [&](TLabel* l) {
         l->SetCaption(caption);
         l->SetBounds(5, 6, 40, 30);
       }},
      {"caption, then moved",
       [&](TLabel* l) {
         l->SetCaption(caption);
         l->SetLeft(30);
       }},
      {"caption, then no auto size",
       [&](TLabel* l) {
         l->SetCaption(caption);
         l->SetAutoSize(false);
         l->SetCaption(QStringLiteral("Да"));
       }},
      {"caption, then wrapping",
       [&](TLabel* l) {
         l->SetCaption(caption);
         l->SetWordWrap(true);
       }},
      {"right-justified, then caption",
       [&](TLabel* l) {
         l->SetAlignment(taRightJustify);
         l->SetLeft(200);
         l->SetCaption(caption);
       }},
      {"caption, then right-justified",
       [&](TLabel* l) {
         l->SetCaption(caption);
         l->SetAlignment(taRightJustify);
         l->SetCaption(QStringLiteral("Да"));
       }},
  };
  ShowForm();
  for (const Case& c : cases) {
    auto* seen = Make<TLabel>();
    c.act(seen);
    auto* page = Make<TPanel>();
    page->Hide();
    auto* unseen = Make<TLabel>(page);
    c.act(unseen);
    // Asked while the page is hidden: the question itself has to bring the measuring about.
    EXPECT_EQ(unseen->BoundsRect(), seen->BoundsRect()) << c.name;

    // Shown without anybody asking first: measured before it is drawn.
    auto* later = Make<TLabel>(page);
    c.act(later);
    page->Show();
    // The widget's geometry is read before BoundsRect, because asking the label for its bounds
    // could itself cause the measuring that showing the page should have done.
    EXPECT_EQ(later->LabelWidget()->geometry(), seen->LabelWidget()->geometry()) << c.name;
    EXPECT_EQ(later->BoundsRect(), seen->BoundsRect()) << c.name;
  }
}

TEST_F(Controls, LabelAcceleratorNeedsAFocusControl) {
  auto* label = Make<TLabel>();
  label->SetCaption(QStringLiteral("&Имя && фамилия"));
  // Without a control to go to, the accelerator mark is removed and the doubled one becomes a
  // single sign, as QLabel handles these marks only when it has a buddy.
  EXPECT_EQ(label->LabelWidget()->text(), QStringLiteral("Имя & фамилия"));

  auto* edit = Make<TEdit>();
  label->SetFocusControl(edit);
  // With a focus control the caption goes to Qt unchanged, which then does the same work itself.
  EXPECT_EQ(label->LabelWidget()->text(), QStringLiteral("&Имя && фамилия"));
  // The label only refers to the edit and does not own it, so it has to forget it here; otherwise
  // the pointer would lead to a freed object.
  edit->Free();
  EXPECT_EQ(label->FocusControl(), nullptr);
}

// A Qt check box does not wrap its text, so the control puts line breaks into what it gives the
// widget and leaves Caption as it was set.
TEST_F(Controls, WrappingButtonCaptionBreaksAtBlanks) {
  auto* box = Make<TCheckBox>();
  box->SetWordWrap(true);
  box->SetBounds(0, 0, 120, 40);
  box->SetCaption(QStringLiteral("Показывать \"не заданного получателя\" как нераспределенные доходы"));
  const QString shown = box->CheckBoxWidget()->text();
  EXPECT_GT(shown.count(u'\n'), 0);
  // Turning the breaks back into blanks gives the caption again, so each break took the place of
  // one blank and no word was split. The copy is needed because replace changes the string it is
  // called on.
  EXPECT_EQ(QString(shown).replace(u'\n', u' '), box->Caption());
  // A change of width has to wrap the caption anew; at 2000 pixels it fits on one line and no
  // break may be left over.
  box->SetWidth(2000);
  EXPECT_EQ(box->CheckBoxWidget()->text(), box->Caption());
}

}  // namespace
