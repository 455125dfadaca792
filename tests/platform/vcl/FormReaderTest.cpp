#include <gtest/gtest.h>

#include <cstring>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Resources.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormParser.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"

namespace {

// Has one field and one handler for descriptions to bind. The field is not optional: a description
// without an object named pnlInner is refused, which one of the error cases relies on.
class TProbeForm : public TForm {
  DECLARE_CLASS_INFO()
public:
  using TForm::TForm;
  TFrame* pnlInner = nullptr;
  int created = 0;
  void FormCreate(TObject*) { ++created; }
};

BEGIN_CLASS_INFO(TProbeForm, TForm)
CLASS_FIELD(pnlInner)
CLASS_HANDLER(FormCreate)
END_CLASS_INFO()

class TResourceProbeForm : public TForm {
  DECLARE_CLASS_INFO()
public:
  using TForm::TForm;
};

IMPLEMENT_EMPTY_CLASS_INFO(TResourceProbeForm, TForm)

QString ErrorOf(const QByteArray& text) {
  // A new form each time, so a read that failed halfway leaves nothing behind for the next; the
  // owner frees it on both paths.
  TOwned<TProbeForm> form(new TProbeForm(nullptr));
  try {
    ReadComponentFromText(form.get(), text, QStringLiteral("TPROBE"));
  } catch (const EFormError& e) {
    return e.Message();
  }
  return {};
}

// The probe form with pnlInner and panels inside it, `depth` objects deep, one object per line.
QByteArray NestedDescription(int depth) {
  QByteArray text = "object frm: TProbeForm\n  object pnlInner: TFrame\n";
  for (int level = 3; level <= depth; ++level) text += "object p" + QByteArray::number(level) + ": TPanel\n";
  for (int level = 1; level <= depth; ++level) text += "end\n";
  return text;
}

}  // namespace

TEST(FormParser, ReadsStringsSetsListsAndNesting) {
  const TFormObject root = ParseFormDescription(
      "object f: TForm\n"
      "  Caption = 'Пара''метры'#13#10'x' +\n"
      "    ' y'\n"
      "  Anchors = [akLeft, akRight]\n"
      "  Items.Strings = (\n"
      "    'a'\n"
      "    'b c')\n"
      "  Tag = -$10\n"
      "  object c: TFrame\n"
      "  end\n"
      "end\n",
      QStringLiteral("T"));
  // Four, because the caption continued with "+" on the next line is still one property.
  ASSERT_EQ(root.properties.size(), 4u);
  // The doubled quote gives one quote, #13#10 gives CR LF, and the continued part is joined with
  // nothing in between.
  EXPECT_EQ(root.properties[0].value.text, QStringLiteral("Пара'метры\r\nx y"));
  EXPECT_EQ(root.properties[1].value.items, QStringList({QStringLiteral("akLeft"), QStringLiteral("akRight")}));
  EXPECT_EQ(root.properties[2].value.items, QStringList({QStringLiteral("a"), QStringLiteral("b c")}));
  EXPECT_EQ(root.properties[3].value.integer, -16);
  EXPECT_EQ(root.properties[3].line, 8);
  ASSERT_EQ(root.children.size(), 1u);
  EXPECT_EQ(root.children[0].className, QStringLiteral("TFrame"));
}

// At scale 1.0 the pixel sizes are taken as written. The panel has no size of its own in the text,
// so its 300 by 200 can only come from being aligned to the client area.
TEST(FormReader, BindsFieldsHandlersAndScalesPixels) {
  SetFormScale(1.0);
  TOwned<TProbeForm> form(new TProbeForm(nullptr));
  ReadComponentFromText(form.get(),
                        "object frm: TProbeForm\n"
                        "  ClientWidth = 300\n  ClientHeight = 200\n"
                        "  OnCreate = FormCreate\n"
                        "  object pnlInner: TFrame\n    Align = alClient\n  end\n"
                        "end\n",
                        QStringLiteral("TPROBE"));
  ASSERT_NE(form->pnlInner, nullptr);
  EXPECT_EQ(form->pnlInner->Parent(), form.get());
  EXPECT_EQ(form->pnlInner->Owner(), form.get());
  EXPECT_EQ(form->pnlInner->Width(), 300);
  EXPECT_EQ(form->pnlInner->Height(), 200);
  // The handler bound by name is run from here. A count of 1 also means that reading and this call
  // together did not run it twice.
  form->AfterConstruction();
  EXPECT_EQ(form->created, 1);
}

TEST(FormReader, ErrorsNameTheResourceAndLine) {
  // Each row pairs a description with a part of the expected message. The row with an unknown
  // handler does supply pnlInner, so the complaint about an unbound field cannot take the place of
  // the one being tested. The unbound field and the missing "end" are expected without a line
  // number.
  const std::pair<const char*, const char*> cases[] = {
      {"object frm: TProbeForm\n  Captoin = 'x'\nend\n", "строка 2: Свойства TProbeForm.Captoin нет"},
      {"object frm: TProbeForm\n  object pnlInner: TNoSuchClass\n  end\nend\n",
       "строка 2: Класс TNoSuchClass не найден"},
      {"object frm: TProbeForm\n  OnCreate = NoSuchHandler\n  object pnlInner: TFrame\n  end\nend\n",
       "строка 2: Метод NoSuchHandler не найден"},
      {"object frm: TProbeForm\nend\n", "для поля pnlInner нет компонента"},
      {"object frm: TProbeForm\n  Visible = 3\nend\n", "строка 2: Недопустимое значение свойства"},
      {"object frm: TProbeForm\n  Caption = 'open\nend\n", "строка 2: Строка не закрыта кавычкой"},
      {"object frm: TProbeForm\n  object pnlInner: TFrame\n", "Ожидается «end»"},
  };
  for (auto [text, expected] : cases) {
    const QString message = ErrorOf(text);
    EXPECT_TRUE(message.contains(QString::fromUtf8(expected))) << text << " -> " << message.toStdString();
    // The unbound field is found by comparing the form's class with what was read, not at a place
    // in the text, so the resource prefix is not required of it.
    if (!QString::fromUtf8(expected).startsWith(u"для поля")) {
      EXPECT_TRUE(message.startsWith(u"Описание формы TPROBE")) << message.toStdString();
    }
  }
}

// A deeper description would exhaust the stack of the reader's recursion; the bound is far past
// any form a person lays out, and the refusal names the line of the first object too deep.
TEST(FormReader, NestingPastTwoHundredFiftySixLevelsIsRefusedWithItsLine) {
  // A null expectation means the description must be accepted: 256 levels is the last depth
  // allowed. The 200000-level row must give the same line as the 257-level one, which shows that
  // reading stops at the first object too deep instead of going down to the bottom.
  const std::pair<int, const char*> cases[] = {
      {256, nullptr},
      {257, "Описание формы TPROBE, строка 257: Объекты вложены глубже 256 уровней"},
      {200000, "Описание формы TPROBE, строка 257: Объекты вложены глубже 256 уровней"},
  };
  for (auto [depth, expected] : cases) {
    EXPECT_EQ(ErrorOf(NestedDescription(depth)).toStdString(), expected ? expected : "") << depth;
  }
}

// A description is read from its entry as it is now: once a binary that holds resources is gone,
// an entry that lies where the gone one did is read for what it says now.
TEST(FormReader, AnEntryWhereAGoneOneLayIsReadAgain) {
  char text[] = "object f: TResourceProbeForm\n  Caption = 'first'\nend\n";
  const ResourceEntry entries[] = {{"TRESOURCEPROBEFORM", text, sizeof text - 1, "probe.form"}};
  const auto captionRead = [] {
    TOwned<TResourceProbeForm> form(new TResourceProbeForm(nullptr));
    ReadComponentResources(form.get());
    return form->Caption();
  };
  {
    const ResourceRegistration registered(entries);
    EXPECT_EQ(captionRead(), QStringLiteral("first"));
    EXPECT_EQ(captionRead(), QStringLiteral("first"));
  }
  std::memcpy(std::strstr(text, "first"), "other", 5);
  const ResourceRegistration registered(entries);
  EXPECT_EQ(captionRead(), QStringLiteral("other"));
}
