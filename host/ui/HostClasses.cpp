// The host's controls join the classes that form descriptions may name as soon as the runtime is
// loaded, so that whoever reads a form (the module, a test, a fuzzer) finds them without having to
// know that they live a layer above the form reader.
#include "host/ui/ClientTreeView.h"
#include "host/ui/LineGroupBox.h"
#include "host/ui/NumberEdit.h"
#include "host/ui/ReferenceEdit.h"
#include "host/ui/StdForms.h"
#include "platform/vcl/FormReader.h"

namespace {

void RegisterHostControlClasses() {
  for (const TClassInfo* info :
       {&TLineGroupBox::StaticClassInfo(), &TNumberEdit::StaticClassInfo(), &TClientTreeView::StaticClassInfo(),
        &TReferenceEdit::StaticClassInfo(), &TStdFrame::StaticClassInfo()})
    RegisterClass(*info);
}

// Only enters the function: the reader calls it before it reads its first form.
[[maybe_unused]] const bool registered = (AddClassRegistrar(&RegisterHostControlClasses), true);

}  // namespace
