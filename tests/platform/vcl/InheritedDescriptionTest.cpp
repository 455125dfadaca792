// A derived class's description holds only its changes to its ancestor's.
#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The ancestor's own class info lists these four fields, and a derived class gets them filled as
// well without listing them again.
class TInheritBase : public TFrame {
  DECLARE_CLASS_INFO()
public:
  using TFrame::TFrame;
  TPanel* gbTop = nullptr;
  TCheckBox* chkFirst = nullptr;
  TCheckBox* chkHidden = nullptr;
  TCheckBox* chkMoved = nullptr;
};

// Adds one control and one handler to what it inherits. Both must be in its class info, as a
// description finds them by name.
class TInheritDerived : public TInheritBase {
  DECLARE_CLASS_INFO()
public:
  using TInheritBase::TInheritBase;
  TCheckBox* chkAdded = nullptr;
  int clicks = 0;
  void chkFirstClick(TObject*) { ++clicks; }
};

// Its description names a control the ancestor does not have.
class TInheritBroken : public TInheritBase {
  DECLARE_CLASS_INFO()
public:
  using TInheritBase::TInheritBase;
};

// Has no description of its own: it reads its ancestor's.
class TInheritCodeOnly : public TInheritDerived {
  DECLARE_CLASS_INFO()
public:
  using TInheritDerived::TInheritDerived;
};

// Each class names its ancestor here, which links the four classes into the chain that name lookup
// follows.
BEGIN_CLASS_INFO(TInheritBase, TFrame)
CLASS_FIELD(gbTop)
CLASS_FIELD(chkFirst)
CLASS_FIELD(chkHidden)
CLASS_FIELD(chkMoved)
END_CLASS_INFO()

BEGIN_CLASS_INFO(TInheritDerived, TInheritBase)
CLASS_FIELD(chkAdded)
CLASS_HANDLER(chkFirstClick)
END_CLASS_INFO()

IMPLEMENT_EMPTY_CLASS_INFO(TInheritBroken, TInheritBase)

IMPLEMENT_EMPTY_CLASS_INFO(TInheritCodeOnly, TInheritDerived)

}  // namespace

// Runs once for the class with its own changes and once for its descendant without any, and
// expects identical results from both.
TEST(InheritedDescription, ChangesHidesMovesAndAddsOverTheAncestors) {
  SetFormScale(1.0);
  for (bool codeOnly : {false, true}) {
    // Created without an owner, so the holder here is what frees the frame.
    TOwned<TInheritDerived> frame(codeOnly ? CreateComponent<TInheritCodeOnly>(nullptr)
                                           : CreateComponent<TInheritDerived>(nullptr));
    // The name comes from the description that was read, so the code-only class also ends up as
    // InheritDerived.
    EXPECT_EQ(frame->Name(), QStringLiteral("InheritDerived"));
    // The ancestor's height is 200, so this one is a changed value.
    EXPECT_EQ(frame->Height(), 260);
    EXPECT_EQ(frame->gbTop->Height(), 70);
    EXPECT_EQ(frame->gbTop->Caption(), QStringLiteral("Базовая"));  // kept from the ancestor
    EXPECT_FALSE(frame->chkHidden->Visible());
    EXPECT_EQ(frame->chkMoved->Top(), 120);
    EXPECT_EQ(frame->chkMoved->Caption(), QStringLiteral("Сдвигаемый"));
    ASSERT_NE(frame->chkAdded, nullptr);
    // The added control sits inside a panel created by the ancestor's description, yet it is owned
    // by the frame itself.
    EXPECT_EQ(frame->chkAdded->Parent(), frame->gbTop);
    EXPECT_EQ(frame->chkAdded->Owner(), frame.get());
    frame->chkFirst->SetChecked(true);
    // Checking the box from code counts as a click, and exactly one: the handler named in the
    // derived description is attached to the ancestor's control once.
    EXPECT_EQ(frame->clicks, 1);
  }
}

// The ancestor must keep its own height and visible control, and must not know the added one, even
// though derived classes build on the same description.
TEST(InheritedDescription, TheAncestorAloneHasNoneOfTheChanges) {
  TOwned<TInheritBase> frame(CreateComponent<TInheritBase>(nullptr));
  EXPECT_EQ(frame->Height(), 200);
  EXPECT_TRUE(frame->chkHidden->Visible());
  EXPECT_EQ(frame->FindComponent(QStringLiteral("chkAdded")), nullptr);
}

TEST(InheritedDescription, ChangingAControlTheAncestorLacksNamesResourceAndLine) {
  try {
    TOwned<TInheritBroken> frame(CreateComponent<TInheritBroken>(nullptr));
    // Reached only if creation succeeded, which would otherwise let the test pass without checking
    // a message.
    ADD_FAILURE() << "read";
  } catch (const EFormError& e) {
    // The message must name the broken class's own resource and the line inside it, not the
    // ancestor's, since that is where the unknown control is mentioned.
    EXPECT_TRUE(e.Message().contains(u"TINHERITBROKEN")) << e.what();
    EXPECT_TRUE(e.Message().contains(u"строка 2")) << e.what();
    EXPECT_TRUE(e.Message().contains(u"chkNowhere")) << e.what();
  }
}
