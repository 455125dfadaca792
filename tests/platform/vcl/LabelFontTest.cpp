/*
 * Reads small form descriptions and checks what a label makes of Font.Height: a negative value
 * becomes a scaled pixel size, a positive one is refused with an error naming its line.
 */
#include <QLabel>
#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

TEST(LabelFont, ACharacterHeightSetsTheLabelsPixelSizeScaled) {
  // Set before reading, because the reader applies it: 10 * 1.5 = 15 pixels.
  SetFormScale(1.5);
  TOwned<TForm> form(new TForm(nullptr));
  ReadComponentFromText(
      form.get(), "object f: TForm\n  object lbl: TLabel\n    Caption = 'Правило'\n    Font.Height = -10\n  end\nend\n",
      QStringLiteral("TLABELFONT"));
  auto* label = dynamic_cast<TLabel*>(form->FindComponent(QStringLiteral("lbl")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Widget()->font().pixelSize(), 15);
  // The scale outlives the form, so it is put back for later tests.
  SetFormScale(1.0);
}

TEST(LabelFont, APointSizeIsRefusedWithTheLine) {
  TOwned<TForm> form(new TForm(nullptr));
  try {
    ReadComponentFromText(form.get(), "object f: TForm\n  object lbl: TLabel\n    Font.Height = 8\n  end\nend\n",
                          QStringLiteral("TLABELFONT"));
    ADD_FAILURE() << "read";
  } catch (const EFormError& e) {
    EXPECT_TRUE(e.Message().contains(u"строка 3")) << e.what();
  }
}
