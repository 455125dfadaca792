#pragma once
// The text form of a form description:
//
//   object fr_DocView: Tfr_DocView          (or `inherited Name: TClass` for a derived class's changes)
//     Caption = 'Текст'#13#10'вторая строка'
//     Constraints.MinWidth = 472
//     Anchors = [akLeft, akTop]
//     Items.Strings = ( 'a' 'b' )
//     object chk: TCheckBox ... end
//   end
#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/ClassInfo.h"

struct USERPROP_RUNTIME_EXPORT TFormProperty {
  QString name;
  TFormValue value;
  int line = 0;
};

struct USERPROP_RUNTIME_EXPORT TFormObject {
  bool inherited = false;  // an existing component of an ancestor's description, changed here
  QString name;
  QString className;
  int line = 0;
  std::vector<TFormProperty> properties;
  std::vector<TFormObject> children;
};

// Objects nest by recursion; descriptions are built in, but the readers take any bytes, and a few
// hundred levels is already far past any form a person would lay out.
inline constexpr int kMaxFormNesting = 256;

// Raises EFormError naming `resourceName` and the line on any syntax error, and on objects nested
// deeper than kMaxFormNesting levels.
USERPROP_RUNTIME_EXPORT TFormObject ParseFormDescription(const QByteArray& text, const QString& resourceName);
