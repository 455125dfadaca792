#include "app/HostSession.h"

#include <cstdio>

#include "host/server/SaveRecord.h"
#include "host/server/ServerBackends.h"
#include "host/server/ServerPolicies.h"
#include "host/server/ServerProtocol.h"
#include "host/session/Session.h"
#include "host/stores/ClientIni.h"
#include "host/ui/BusyCursor.h"
#include "host/ui/ClientObject.h"
#include "host/ui/StdForms.h"
#include "platform/com/ComError.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

namespace {

TOpenedServer OpenServer(const DataFolder& folder, const SessionServer& choice) {
  const QString given = choice.given.isEmpty() ? folder.ServerDatabase() : choice.given;
  return ServerBackendFor(given).open(given, choice.userId);
}

// What an opening or a save settled of an OK that a crash cut short, one line each.
void ReportSettled(const TSettledClientIni& settled) {
  for (const QString& line : settled.lines) std::fprintf(stderr, "userprop-host: %s\n", line.toLocal8Bit().constData());
}

}  // namespace

struct HostSession::Parts {
  Parts(const DataFolder& folder, const SessionServer& choice)
      : stores(LoadClientStores(folder.Path())),
        server(OpenServer(folder, choice)),
        session(*stores, *server.channel, server.userId) {
    // Before the dialog shows, client.ini and the server hold one outcome of an OK that a crash
    // cut short; a client.ini put in place is read again.
    const TSettledClientIni settled = SettleLeftClientIni(folder.Path(), Committed());
    ReportSettled(settled);
    if (!settled.lines.isEmpty()) *stores = std::move(*LoadClientStores(folder.Path()));
    // The server's rules are the stores' too, so that what a program reads through them is what the
    // site decided; what was read is taken after, so that no rule of the site counts as a change.
    LayServerPolicies(*stores);
    read = ClientIniValues(*stores);
  }
  TSaveCommitted Committed() {
    return [this](const QString& saveId) { return SaveCommittedOnServer(*server.channel, saveId); };
  }
  std::unique_ptr<TClientStores> stores;
  TClientIniValues read;  // what client.ini held for the stores, to tell what this session changed
  TOpenedServer server;
  TBusyCursorSign waitSign;  // while the embedded server waits for another writer
  TInstalled<IServerWaitSign>::Scope waitShown{waitSign};
  TSession session;
};

HostSession::HostSession(const DataFolder& folder, const SessionServer& server)
    : folder_(folder), parts_(std::make_unique<Parts>(folder, server)) {}

HostSession::~HostSession() = default;

std::int64_t HostSession::UserId() const { return parts_->session.UserId(); }

namespace {

// client.ini made ready under its lock; once it is in place, the session's snapshot of what the file
// holds becomes what it wrote.
class TPreparedStores : public TPreparedHostSave {
public:
  TPreparedStores(TPreparedClientIni file, TClientIniValues written, TClientIniValues& read)
      : file_(std::move(file)), written_(std::move(written)), read_(read) {}
  void Commit() override {
    try {
      file_.Commit();
    } catch (...) {
      // Replaced, only not confirmed on disk: what the file holds is what was written.
      if (file_.InPlace()) read_ = written_;
      throw;
    }
    read_ = std::move(written_);
  }
  QString Path() const override { return file_.Path(); }
  bool InPlace() const override { return file_.InPlace(); }
  void Leave() override { file_.Leave(); }

private:
  TPreparedClientIni file_;
  TClientIniValues written_;
  TClientIniValues& read_;
};

}  // namespace

bool HostSession::SaveStores() {
  std::unique_ptr<TPreparedHostSave> prepared = PrepareStores({});
  if (!prepared) return false;
  prepared->Commit();
  return true;
}

std::unique_ptr<TPreparedHostSave> HostSession::PrepareStores(const QString& saveId) {
  std::optional<TPreparedClientIni> file =
      PrepareClientStoreChanges(folder_.Path(), parts_->read, *parts_->stores, saveId, parts_->Committed());
  if (!file) return nullptr;
  ReportSettled(file->Settled());
  return std::make_unique<TPreparedStores>(std::move(*file), ClientIniValues(*parts_->stores), parts_->read);
}

void HostSession::ShowDialog(IClientObject& object) {
  // client.ini is prepared inside the dialog's OK, before the server's transaction, and put in
  // place after it (TStdCustomForm::SaveWithHost): a failure raises inside OK, so the dialog stays
  // open with the user's values for another try or a cancel. Cancel, Esc, the title bar and a
  // view-only OK end in another result: nothing is persisted.
  TSavedCloseHandler persist{[this](const QString& saveId) { return PrepareStores(saveId); }};
  const TInstalled<TSavedCloseHandler>::Scope installed(persist);
  std::int32_t modalResult = mrNone;
  OleCheck(object.ShowModal(&modalResult));
}
