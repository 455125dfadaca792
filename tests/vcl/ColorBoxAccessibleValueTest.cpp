// A screen reader hears a colour box's colour as its value, also when the colour sits in the
// custom entry, whose text only says "Custom...".
#include <QAccessible>
#include <gtest/gtest.h>

#include "platform/vcl/ColorBox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

TEST(ColorBoxAccessibleValue, IsTheColoursNameOrItsRgbValue) {
  constexpr TColorBoxStyle kPage = cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor | cbPrettyNames;
  struct Case {
    const char* what;
    TColorBoxStyle style;
    TColor selected;
    const char* value;
  } const cases[] = {
      {"listed colour", kPage, clBtnFace, "Button Face"},
      {"listed colour, identifiers", kPage & ~cbPrettyNames, clBtnFace, "clBtnFace"},
      {"default colour, not listed", kPage, clDefault, "Default"},
      {"RGB colour, not listed", kPage, 0x00563412, "#123456"},
      {"system colour left out by the style", cbStandardColors | cbCustomColor | cbPrettyNames, clBtnFace, "Button Face"},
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
    EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromLatin1(c.style & cbPrettyNames ? "Red" : "clRed")) << c.what;
  }
}
