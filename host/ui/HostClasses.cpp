#include "host/ui/HostClasses.h"

#include "host/ui/ClientTreeView.h"
#include "host/ui/LineGroupBox.h"
#include "host/ui/NumberEdit.h"
#include "host/ui/ReferenceEdit.h"
#include "host/ui/StdForms.h"
#include "platform/vcl/FormReader.h"

namespace {
void RegisterAll() {
  for (const TClassInfo* info : {&TLineGroupBox::StaticClassInfo(), &TNumberEdit::StaticClassInfo(),
                                 &TClientTreeView::StaticClassInfo(), &TReferenceEdit::StaticClassInfo(),
                                 &TStdFrame::StaticClassInfo()})
    RegisterClass(*info);
}
}  // namespace

void RegisterHostControlClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddClassRegistrar(&RegisterAll);
}
