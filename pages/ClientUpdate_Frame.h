#pragma once
// The user's update policy for the client's files: what to do when new versions appear and by which
// method to update, next to the method that the server prescribes.
#include "pages/StdUserProp_Frame.h"

class TRadioButton;

class Tfr_ClientUpdate : public TStdUserPropFrame {
  DECLARE_CLASS_INFO()
public:
  explicit Tfr_ClientUpdate(TComponent* owner) : TStdUserPropFrame(owner) {}

  // Also names the server's method in the caption of the server-setting choice. It appends to the
  // caption it finds, so every load appends once more; a window is loaded once.
  void LoadProps() override;

protected:
  void DeclareBindings(TBindings& bindings) override;

private:
  QString GetServerUpdateKindText() const;

  FIELD(TRadioButton, btnDefault);
};
