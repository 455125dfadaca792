/*
 * Passes the class info of forms, containers, controls and actions to RegisterClass one by one;
 * nothing is registered until RegisterStandardClasses is called.
 */
#include "platform/vcl/FormReader.h"

#include "platform/vcl/ClassInfo.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/LinkLabel.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

// Every class of the control layer that a form description may create by name.
void RegisterStandardClasses() {
  // The list holds pointers because a braced list cannot hold references; each is dereferenced for
  // the call.
  for (const TClassInfo* info :
       {&TForm::StaticClassInfo(), &TFrame::StaticClassInfo(), &TPanel::StaticClassInfo(), &TBevel::StaticClassInfo(),
        &TSplitter::StaticClassInfo(), &TScrollBox::StaticClassInfo(), &TColorBox::StaticClassInfo(),
        &TTreeView::StaticClassInfo(), &TLinkLabel::StaticClassInfo()})
    RegisterClass(*info);
  // TButtonControl and TCustomEdit are not listed: their constructors are protected, so they serve
  // only as bases of the classes here.
  for (const TClassInfo* info :
       {&TLabel::StaticClassInfo(), &TButton::StaticClassInfo(), &TCheckBox::StaticClassInfo(),
        &TRadioButton::StaticClassInfo(), &TEdit::StaticClassInfo(), &TMemo::StaticClassInfo(),
        &TComboBox::StaticClassInfo(), &TActionList::StaticClassInfo(), &TAction::StaticClassInfo()})
    RegisterClass(*info);
}
