#pragma once
// The settings page as the dialog knows it: created with the dialog as owner, placed in the page
// area, and driven through the six operations below in a fixed order (see the dialog). A page knows
// nothing of the dialog, of the server or of other pages.
//
// A page declares each of its values once, in its binding table (DeclareBindings); the operations
// below do for every binding what it says, in the table's order. A page overrides an operation only
// for what its rules add beyond that, and runs the inherited one for the rest.
#include <memory>
#include <vector>

#include "host/base/StringValueList.h"
#include "host/ui/StdForms.h"
#include "pages/PageBindings.h"
#include "platform/sysutils/StringList.h"
#include "platform/vcl/Field.h"

class TStdUserPropFrame : public TStdFrame {
  DECLARE_CLASS_INFO()
public:
  explicit TStdUserPropFrame(TComponent* owner);
  ~TStdUserPropFrame() override;

  // Client parameters: from the host's stores into the controls, and back on OK.
  virtual void LoadProps();
  virtual void SaveProps();
  // User properties kept on the server. Names are appended, never cleared: the list is shared by
  // every page, and both calls during one load must append the same keys.
  virtual void GetUserPropNames(TStrings& names);
  // The list comes empty; put the current value of each of the page's keys into it.
  virtual void GetUserProps(TStringValueList& values);
  // May hold other pages' keys too; a key the server did not return reads as the empty string.
  virtual void SetUserProps(const TStringValueList& values);
  // Once the dialog has appeared, and at every change of the tree selection, on every page.
  virtual void AfterShow();

  // The page's binding table, declared the first time it is asked for (the description is read by
  // then, so every field is bound).
  const TBindings& Bindings() const;
  // A value the site locked (SitePolicies.h): the page shows it and never saves it.
  void Lock(const TBinding& binding);
  bool IsLocked(const TBinding& binding) const;

protected:
  // Lists the page's bindings; a derived page adds its own after the inherited ones.
  virtual void DeclareBindings(TBindings& bindings);
  // For a page whose values are loaded again from the stores at the first AfterShow after each load
  // (and before the first load): the dialog loads every page as it appears, and the later AfterShow
  // calls, at each change of the tree selection, keep what the user edited. Called by its constructor.
  void ReloadAtFirstAfterShow() { reloadsAtFirstAfterShow_ = reloadPending_ = true; }
  // A control of the page's description by name, for a binding of a control that nothing else of
  // the page's code reads (those are fields). Raises EFormError naming the page and the control when
  // the description has none of that name and class.
  template <class T>
  T& Control(const char* name) const {
    if (auto* control = dynamic_cast<T*>(FindComponent(QLatin1String(name)))) return *control;
    FailNoControl(name);
  }

private:
  [[noreturn]] void FailNoControl(const char* name) const;
  mutable std::unique_ptr<TBindings> bindings_;
  std::vector<const TBinding*> locked_;
  bool reloadsAtFirstAfterShow_ = false;
  bool reloadPending_ = false;
};
