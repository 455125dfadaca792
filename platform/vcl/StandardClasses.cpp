#include "platform/vcl/FormReader.h"

#include "platform/vcl/ClassInfo.h"
#include "platform/vcl/Forms.h"

// Every class of the control layer that a form description may create by name.
void RegisterStandardClasses() {
  for (const TClassInfo* info : {&TForm::StaticClassInfo(), &TFrame::StaticClassInfo()}) RegisterClass(*info);
}
