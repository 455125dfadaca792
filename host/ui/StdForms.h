#pragma once
#include <functional>
// The host framework's bases for forms and frames that a module hands to the host.
#include <QString>
#include <cstdint>

#include "platform/sysutils/Installed.h"
#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Forms.h"

struct IClientObject;

// A host form: its create, show, destroy and key-down events go to the virtual handlers below, and
// it sees every key before its controls.
class USERPROP_RUNTIME_EXPORT TStdCustomForm : public TForm {
  DECLARE_CLASS_INFO()
public:
  explicit TStdCustomForm(TComponent* owner);

  // Creates a form of class T with its description read and its FormCreate run.
  template <class T>
  static T* Create(TComponent* owner) {
    return CreateComponent<T>(owner);
  }

  // Called by the host object right after it took the form; `text` is the object's own string.
  virtual void Init(IClientObject* object, const QString& text);
  IClientObject* ClientObject() const { return clientObject_; }
  const QString& InitText() const { return initText_; }

  virtual void FormCreate(TObject* Sender) {}
  virtual void FormShow(TObject* Sender) {}
  virtual void FormDestroy(TObject* Sender) {}
  virtual void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift) {}

protected:
  // Runs the host's handler of a saving close (TSavedCloseHandler) before the form closes with
  // OK: what the host keeps of the form's work is kept before the form is gone, so a failure leaves
  // the form open for the user to try again or cancel.
  bool CloseQuery() override;

private:
  IClientObject* clientObject_ = nullptr;
  QString initText_;
};

// What the host does when a form closes through an OK (ModalResult mrOk): persist its own stores.
// It raises when that fails. The host installs one for as long as it shows a form
// (TInstalled<TSavedCloseHandler>::Scope).
struct USERPROP_RUNTIME_EXPORT TSavedCloseHandler {
  std::function<void()> persist;
};
extern template class TInstalled<TSavedCloseHandler>;

// The frame base of the host: a read-only state and a change notification for its users.
class USERPROP_RUNTIME_EXPORT TStdFrame : public TFrame {
  DECLARE_CLASS_INFO()
public:
  explicit TStdFrame(TComponent* owner) : TFrame(owner) {}
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  TNotifyEvent OnChangeNotify;

private:
  bool readOnly_ = false;
};
