#pragma once
// The settings page as the dialog knows it: created with the dialog as owner, placed in the page
// area, and driven through the six operations below in a fixed order (see the dialog). A page knows
// nothing of the dialog, of the server or of other pages.
#include "host/base/StringValueList.h"
#include "host/ui/StdForms.h"
#include "platform/sysutils/StringList.h"

class TStdUserPropFrame : public TStdFrame {
  DECLARE_CLASS_INFO()
public:
  explicit TStdUserPropFrame(TComponent* owner) : TStdFrame(owner) {}

  // Client parameters: from the host's stores into the controls, and back on OK.
  virtual void LoadProps() = 0;
  virtual void SaveProps() = 0;
  // User properties kept on the server. Names are appended, never cleared: the list is shared by
  // every page, and both calls during one load must append the same keys.
  virtual void GetUserPropNames(TStrings& names);
  // The list comes empty; put the current value of each of the page's keys into it.
  virtual void GetUserProps(TStringValueList& values);
  // May hold other pages' keys too; a key the server did not return reads as the empty string.
  virtual void SetUserProps(const TStringValueList& values);
  // Once the dialog has appeared, and at every change of the tree selection, on every page.
  virtual void AfterShow();
};
