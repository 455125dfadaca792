// What a screen reader hears of the controls whose Qt interfaces would mislead it: a colour box's
// colour as its value, also in the custom entry, whose text only says «Другой…»; radio buttons
// as radio buttons, though the platform groups them itself; and an edit on a page not shown, whose
// text Qt's interface reads from the widget.
#include <QAccessible>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

TEST(ColorBoxAccessibleValue, IsTheColoursNameOrItsRgbValue) {
  constexpr TColorBoxStyle kPage = cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor | cbPrettyNames;
  struct Case {
    const char* what;
    TColorBoxStyle style;
    TColor selected;
    const char* value;
  } const cases[] = {
      {"listed colour", kPage, clBtnFace, "Поверхность кнопки"},
      {"listed colour, identifiers", kPage & ~cbPrettyNames, clBtnFace, "clBtnFace"},
      {"default colour, not listed", kPage, clDefault, "По умолчанию"},
      {"RGB colour, not listed", kPage, 0x00563412, "#123456"},
      {"system colour left out by the style", cbStandardColors | cbCustomColor | cbPrettyNames, clBtnFace,
       "Поверхность кнопки"},
      {"value with no look", kPage, 0x7F000001, "$7F000001"},
  };
  for (const Case& c : cases) {
    TOwned<TForm> form(new TForm(nullptr));
    auto* box = new TColorBox(form.get());
    box->SetParent(form.get());
    box->SetStyle(c.style);
    box->SetSelected(c.selected);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box->Widget());
    EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromUtf8(c.value)) << c.what;
    // Changing the colour changes what is heard.
    box->SetSelected(clRed);
    EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromUtf8(c.style & cbPrettyNames ? "Красный" : "clRed"))
        << c.what;
  }
}

TEST(RadioButtonAccessible, IsARadioButtonThatSaysItsCaptionAndState) {
  TOwned<TForm> form(new TForm(nullptr));
  TRadioButton* buttons[2];
  for (TRadioButton*& button : buttons) {
    button = new TRadioButton(form.get());
    button->SetParent(form.get());
  }
  buttons[0]->SetCaption(QStringLiteral("&Всегда обновлять"));
  buttons[1]->SetCaption(QStringLiteral("Спрашивать"));
  buttons[0]->SetChecked(true);
  form->Show();
  QAccessibleInterface* first = QAccessible::queryAccessibleInterface(buttons[0]->Widget());
  QAccessibleInterface* second = QAccessible::queryAccessibleInterface(buttons[1]->Widget());
  EXPECT_EQ(first->role(), QAccessible::RadioButton);
  EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Всегда обновлять"));
  EXPECT_TRUE(first->state().checked);
  EXPECT_FALSE(second->state().checked);
  // Pressed by a screen reader, the other button takes the group's choice.
  ASSERT_NE(second->actionInterface(), nullptr);
  second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(buttons[1]->Checked());
  EXPECT_FALSE(buttons[0]->Checked());
  EXPECT_TRUE(second->state().checked);
}

// Qt's line edit interface reads the widget, so an edit out of sight gives the widget its text when a
// screen reader comes, and at once while one is on.
TEST(EditAccessibleValue, OutOfSightIsTheTextOnceAScreenReaderIsOn) {
  QPlatformAccessibility* screenReader = QGuiApplicationPrivate::platformIntegration()->accessibility();
  ASSERT_NE(screenReader, nullptr);
  TOwned<TForm> form(new TForm(nullptr));
  auto* page = new TPanel(form.get());
  page->SetParent(form.get());
  page->Hide();
  form->Show();
  auto* before = new TEdit(form.get());
  before->SetParent(page);
  before->SetText(QStringLiteral("C:\\Обмен\\"));
  auto* widget = static_cast<QLineEdit*>(before->Widget());
  EXPECT_EQ(widget->text(), QString()) << "out of sight with no screen reader, the text waits";

  screenReader->setActive(true);
  struct Off {
    QPlatformAccessibility* a;
    ~Off() { a->setActive(false); }
  } off{screenReader};
  EXPECT_EQ(widget->text(), before->Text());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Value), before->Text());

  auto* during = new TEdit(form.get());
  during->SetParent(page);
  during->SetText(QStringLiteral("D:\\Архив\\"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(during->Widget())->text(QAccessible::Value), during->Text());
  EXPECT_FALSE(page->Widget()->isVisible());
}

// A label's caption as a screen reader hears it: one line, no accelerator marks, every run of blanks
// and line breaks one blank, none at the ends; NBSP is a blank too, letters of any script stay.
TEST(AccessibleName, IsTheLabelsCaptionOnOneLineWithoutAccelerators) {
  struct Case {
    const char* caption;  // as a description writes it
    const char* name;
  } const cases[] = {
      {"'&Папка обмена:'", "Папка обмена:"},
      {"'  Срок погашения '#13#10'по договору (дней):  '", "Срок погашения по договору (дней):"},
      {"'Журнал'#13'&&'#10#9'отчёт'", "Журнал & отчёт"},
      {"'Цвет'#160#160'фона'", "Цвет фона"},
      {"'Ёлка'#8195'Ω'", "Ёлка Ω"},
      {"' '#13#10' '", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TOwned<TForm> form(new TForm(nullptr));
    ReadComponentFromText(form.get(),
                          QStringLiteral("object f: TForm\n  object lbl: TLabel\n    Caption = %1\n"
                                         "    FocusControl = edt\n  end\n  object edt: TEdit\n  end\nend\n")
                              .arg(QString::fromUtf8(c.caption))
                              .toUtf8(),
                          QStringLiteral("TACCESSIBLENAME"));
    auto* edit = dynamic_cast<TWinControl*>(form->FindComponent(QStringLiteral("edt")));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(AccessibleName(*edit), QString::fromUtf8(c.name));
  }
}
