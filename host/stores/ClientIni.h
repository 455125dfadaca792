#pragma once
// client.ini in the host's data folder: where the three stores live between sessions.
//
//   [ClientParams]                          one section per store, one key per value, named
//   DocumentLog=true                        exactly as the value; booleans true/false (read
//                                           also as 1/0, yes/no, on/off)
//   DocExecutionTimeout=-10                 integers in decimal
//   FooterColor=0xFF00000F                  colours as 0x and eight hex digits (decimal read too)
//   StickDocumentLogBottomAvailable=true
//   [UpdaterParams]
//   UpdateKind=3
//   ServerUpdateKind=0
//   [Pelk2ClientParams]
//   UFKExportFolder=C:\Обмен\УФК\Экспорт\   strings as written, quoted where they must be
//   [Pelk2ClientParams.ExchangeINIFiles]    the list ExchangeINIFiles, one key per entry, in order
//   Казначейство=/srv/exchange/ufk.ini
//
// The syntax, quoting included, is TIniDocument's. A key that is absent keeps the store's initial
// value. Keys and sections of other programs (or later versions) are kept and written back; the
// list's section belongs to the list alone.
//
// Nothing is saved on the way: a setter only changes the store. The host remembers what it read
// (ClientIniValues) and, when the user's changes are to last, writes only the values that differ
// from it (SaveClientStoreChanges), so that what another program saved meanwhile stays.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/stores/ClientStores.h"
#include "platform/sysutils/DurableFile.h"
#include "platform/sysutils/FileLock.h"
#include "platform/sysutils/RuntimeExport.h"

USERPROP_RUNTIME_EXPORT QString ClientIniPath(const QString& folder);

// Lays `policies` over the stores' own rules and applies what they say to the values: the host
// lays the server's rules so once the server is open, before it takes what it read.
USERPROP_RUNTIME_EXPORT void LaySitePolicies(TClientStores& stores, const TSitePolicies& policies);

// Whether client.ini has the key in the section (a store's name); and, for a text that is no value
// of the key's type, what the value would have to be.
USERPROP_RUNTIME_EXPORT bool IsClientIniKey(const QString& section, const QString& key);
USERPROP_RUNTIME_EXPORT std::optional<QString> ClientIniTypeFault(const QString& section, const QString& key,
                                                                  const QString& text);

// The stores are read through the site's layers (SitePolicies.h): a site default stands where
// client.ini has no value, a locked value stands whatever client.ini has, and no save writes a
// locked key. `policies` are the system-wide files' unless given.
//
// Stores with their initial values when the folder holds no client.ini. A file that cannot be read,
// breaks the syntax or holds a value of the wrong type raises EStoreError naming the file and the
// line; nothing is written then.
USERPROP_RUNTIME_EXPORT std::unique_ptr<TClientStores> LoadClientStores(const QString& folder);
USERPROP_RUNTIME_EXPORT std::unique_ptr<TClientStores> LoadClientStores(const QString& folder,
                                                                        const TSitePolicies& policies);

// Every value of the stores as client.ini spells it, in a fixed order; the list's entries in
// the list's order. Equal values give equal texts, so comparing two tells what changed.
struct USERPROP_RUNTIME_EXPORT TClientIniValues {
  struct TValue {
    QString section, key, text;
    bool operator==(const TValue&) const = default;
  };
  std::vector<TValue> values;
  std::vector<std::pair<QString, QString>> exchangeINIFiles;
  bool operator==(const TClientIniValues&) const = default;
};
USERPROP_RUNTIME_EXPORT TClientIniValues ClientIniValues(const TClientStores& stores);

// Writes the values of `stores` that differ from `read` (what the session read) into client.ini as
// the file is on disk now, under the file's lock (client.ini.lock), so that two hosts never
// interleave a read and a write. Keys, sections and comments it does not change stay as they are.
// For the list ExchangeINIFiles this session's removed names, added names and changed values are
// applied to the file's list (see MergeList in the .cpp). False, and nothing touched, when nothing
// differs from `read`. A file that LoadClientStores would refuse raises that EStoreError and stays.
USERPROP_RUNTIME_EXPORT bool SaveClientStoreChanges(const QString& folder, const TClientIniValues& read,
                                                    const TClientStores& stores);

// Whether the application server committed the save of that identifier (the mark of a prepared
// client.ini); raises when it cannot tell.
using TSaveCommitted = std::function<bool(const QString& saveId)>;

// What became of the client.ini that an OK prepared and a crash kept from being put in place: one
// line of each, for the user.
struct USERPROP_RUNTIME_EXPORT TSettledClientIni {
  QStringList lines;
};

// SaveClientStoreChanges in two steps, for a save that must put client.ini in place only once
// something else has committed: the lock taken, the merged text written to the file's temporary and
// flushed; client.ini itself unchanged until Commit. The lock is held until Commit, or until the
// prepared save is destroyed uncommitted, which removes the temporary.
//
// The temporary is named after the save's identifier (its mark, DurableFile.h), which the server's
// commit records too. A crash between the two commits leaves it: the next opening or save settles it
// under the lock (SettleLeftClientIni), putting it in place when the server committed that save and
// removing it otherwise, so that both stores hold one outcome again.
class USERPROP_RUNTIME_EXPORT TPreparedClientIni {
public:
  TPreparedClientIni(std::unique_ptr<TFileLock> lock, TPreparedFile file, TSettledClientIni settled = {});
  TPreparedClientIni(TPreparedClientIni&&) noexcept;
  TPreparedClientIni& operator=(TPreparedClientIni&&) noexcept;
  ~TPreparedClientIni();
  // Renames the temporary over client.ini and lets go of the lock; raises EStoreError naming the file.
  void Commit();
  // Lets go of the lock and leaves the temporary, marked with its save, for the next OK or opening
  // to settle once the server can say whether that save committed (SettleLeftClientIni).
  void Leave();
  const QString& Path() const { return file_.Path(); }
  // True once client.ini holds the new content, also when Commit raised for the folder's flush.
  bool InPlace() const;
  // What the preparation settled of an earlier OK that a crash cut short.
  const TSettledClientIni& Settled() const { return settled_; }

private:
  std::unique_ptr<TFileLock> lock_;
  TPreparedFile file_;
  TSettledClientIni settled_;
};
// nullopt, and nothing touched, when nothing differs from `read`; raises as SaveClientStoreChanges.
// With a saveId the temporary carries it; with `committed` a file an earlier OK left is settled first.
// A client.ini that would be larger than a reader takes (kMaxSettingsFileBytes) is refused, naming
// its size and the limit, and nothing is written.
USERPROP_RUNTIME_EXPORT std::optional<TPreparedClientIni> PrepareClientStoreChanges(
    const QString& folder, const TClientIniValues& read, const TClientStores& stores, const QString& saveId = {},
    const TSaveCommitted& committed = {});

// Under client.ini's lock, when the folder holds a client.ini that an OK prepared and did not put in
// place: puts it in place when `committed` says the server committed its save, removes it
// otherwise. Raises EStoreError naming the file when either fails; nothing else is touched.
USERPROP_RUNTIME_EXPORT TSettledClientIni SettleLeftClientIni(const QString& folder, const TSaveCommitted& committed);

// Writes every value of the stores, replacing client.ini as one step (see DurableFile.h), for a
// program that has the file to itself; keys and sections of others stay. A file that
// LoadClientStores would refuse raises the same EStoreError and is left alone.
USERPROP_RUNTIME_EXPORT void SaveClientStores(const QString& folder, const TClientParams& clientParams,
                                              const TUpdaterParams& updaterParams,
                                              const TPelk2ClientParams& pelk2ClientParams);
USERPROP_RUNTIME_EXPORT void SaveClientStores(const QString& folder, const TClientStores& stores);
// The installed instances; raises EStoreError when one is missing.
USERPROP_RUNTIME_EXPORT void SaveClientStores(const QString& folder);
