// A form read by anyone names the host's controls: nothing has to ask for them first.
#include <gtest/gtest.h>

#include "host/ui/ClientTreeView.h"
#include "host/ui/LineGroupBox.h"
#include "host/ui/NumberEdit.h"
#include "host/ui/ReferenceEdit.h"
#include "host/ui/StdForms.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"

namespace {

// The root is a plain TForm, so what the reader has to resolve from text are the five child
// classes, each named after the colon.
const char* const kHostControlsForm = R"(object frmHostControls: TForm
  object gbGroup: TLineGroupBox
    Caption = 'Группа'
  end
  object edtNumber: TNumberEdit
  end
  object tvTree: TClientTreeView
  end
  object edtReference: TReferenceEdit
  end
  object frFrame: TStdFrame
  end
end
)";

TEST(HostClasses, AFormNamesTheHostControlsWithoutRegisteringThem) {
  TOwned<TForm> form(new TForm(nullptr));
  ReadComponentFromText(form.get(), kHostControlsForm, QStringLiteral("THOSTCONTROLSFORM"));
  // FindComponent gives a base pointer, or null for an unknown name. The casts below turn null for
  // a missing child as well as for one of another class, so each line checks both that the name
  // was read and that the right class was created.
  const auto found = [&](const char* name) { return form->FindComponent(QString::fromLatin1(name)); };
  EXPECT_TRUE(dynamic_cast<TLineGroupBox*>(found("gbGroup")));
  EXPECT_TRUE(dynamic_cast<TNumberEdit*>(found("edtNumber")));
  EXPECT_TRUE(dynamic_cast<TClientTreeView*>(found("tvTree")));
  EXPECT_TRUE(dynamic_cast<TReferenceEdit*>(found("edtReference")));
  EXPECT_TRUE(dynamic_cast<TStdFrame*>(found("frFrame")));
}

}  // namespace
