#pragma once
#include <functional>
// The host framework's bases for forms and frames that a module hands to the host.
#include <QString>
#include <cstdint>
#include <memory>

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

  // An OK's save with one outcome: what the host keeps of it (TSavedCloseHandler) is prepared
  // first, then `commit` runs (the form's own store: the server's transaction), then the host's part
  // is put in place. A failure before `commit` returned saves nothing and the message says so; only
  // a failure of the last step leaves `commit`'s part saved, and the message then says exactly that,
  // naming the file. Raises in both cases, so that the form stays open. saveId (NewSaveId) names
  // this save both in the host's prepared part and in what `commit` stores, so that a crash between
  // the two can be settled by the next opening.
  void SaveWithHost(const QString& saveId, const std::function<void()>& commit);

  // A new save's identifier (NewSaveId) when the host keeps a part of an OK (TSavedCloseHandler),
  // else empty: only a save with two parts needs one.
  static QString HostSaveId();

protected:
  // A form that closes with OK without having saved through SaveWithHost has the host's part saved
  // now, before the form is gone, so a failure leaves the form open to try again or cancel.
  bool CloseQuery() override;

private:
  IClientObject* clientObject_ = nullptr;
  QString initText_;
  bool savedWithHost_ = false;
};

// A new save's identifier: 32 lowercase hex digits, unique to it.
USERPROP_RUNTIME_EXPORT QString NewSaveId();

// The host's part of an OK, ready and not yet visible: destroyed uncommitted, nothing of it is
// written.
class USERPROP_RUNTIME_EXPORT TPreparedHostSave {
public:
  virtual ~TPreparedHostSave() = default;
  // Raises when it could not be put in place.
  virtual void Commit() = 0;
  // The file it puts in place, for a message.
  virtual QString Path() const = 0;
  // True when the file holds the new content although Commit raised (only confirming it on disk
  // failed).
  virtual bool InPlace() const { return false; }
  // The server's commit may or may not have happened: what is ready stays, under the save's
  // identifier, for whoever can later ask the server (the next OK, the next opening).
  virtual void Leave() {}
};

// What the host keeps when a form closes through an OK (ModalResult mrOk): its own stores. prepare
// makes ready all it will write under the save's identifier and returns it (nullptr when nothing
// changed); it raises, having written nothing, when that fails. The host installs one for as long
// as it shows a form (TInstalled<TSavedCloseHandler>::Scope).
struct USERPROP_RUNTIME_EXPORT TSavedCloseHandler {
  std::function<std::unique_ptr<TPreparedHostSave>(const QString& saveId)> prepare;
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
