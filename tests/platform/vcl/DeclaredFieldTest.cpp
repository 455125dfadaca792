// A field declared where the class declares its members binds itself when the description is read,
// and every way to get it wrong is an error that names the form and the field, never a null pointer.
#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"
#include "platform/vcl/Field.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

class TFieldForm : public TForm {
  DECLARE_CLASS_INFO()
public:
  using TForm::TForm;
  FIELD(TCheckBox, chkBound);
  FIELD(TCustomEdit, edtAnyEdit);  // a field may name a base of the component's class
};
IMPLEMENT_EMPTY_CLASS_INFO(TFieldForm, TForm)

QString ErrorOf(TFieldForm& form, const QByteArray& text) {
  try {
    ReadComponentFromText(&form, text, QStringLiteral("TFIELDFORM"));
  } catch (const EFormError& e) {
    return e.Message();
  }
  return {};
}

TEST(DeclaredField, BindsByNameAndClassOnceTheDescriptionIsRead) {
  TOwned<TFieldForm> form(new TFieldForm(nullptr));
  EXPECT_EQ(ErrorOf(*form,
                    "object f: TFieldForm\n"
                    "  object chkBound: TCheckBox\n  end\n"
                    "  object edtAnyEdit: TEdit\n  end\n"
                    "end\n"),
            QString());
  EXPECT_EQ(form->chkBound->Name(), QStringLiteral("chkBound"));
  EXPECT_EQ(form->edtAnyEdit.get(), form->FindComponent(QStringLiteral("edtAnyEdit")));
}

TEST(DeclaredField, AMissingOrMistypedComponentAndAnEarlyUseNameTheFormAndTheField) {
  {
    TOwned<TFieldForm> form(new TFieldForm(nullptr));
    const QString error = ErrorOf(*form, "object f: TFieldForm\n  object chkBound: TCheckBox\n  end\nend\n");
    EXPECT_TRUE(error.contains(QStringLiteral("TFieldForm")) && error.contains(QStringLiteral("edtAnyEdit")))
        << error.toStdString();
  }
  {
    TOwned<TFieldForm> form(new TFieldForm(nullptr));
    const QString error = ErrorOf(*form,
                                  "object f: TFieldForm\n"
                                  "  object chkBound: TEdit\n  end\n"
                                  "  object edtAnyEdit: TEdit\n  end\n"
                                  "end\n");
    EXPECT_TRUE(error.contains(QStringLiteral("chkBound")) && error.contains(QStringLiteral("TCheckBox")) &&
                error.contains(QStringLiteral("TEdit")))
        << error.toStdString();
  }
  TOwned<TFieldForm> unread(new TFieldForm(nullptr));
  try {
    unread->chkBound->SetChecked(true);
    ADD_FAILURE() << "a field used before its description was read handed out a component";
  } catch (const EFormError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("chkBound")) && e.Message().contains(QStringLiteral("TFieldForm")))
        << e.Message().toStdString();
  }
}

}  // namespace
