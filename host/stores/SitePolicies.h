#pragma once
// What a site decides about its users' values, above and below the user's own:
//
//   built-in initial value < site default (recommended) < the user's value < site's mandatory value
//
// A site default is used where the user has no value of his own; a locked key takes the site's
// value (the site default, or the built-in one without it), and nothing writes the user's. Keys are
// named as a site names them: "ClientParams/DocumentLog" for a client parameter, the property's own
// name for a user property; letter case is ignored. A lock may hold a whole group of keys by a
// trailing "*" ("Exchange.*", "ClientParams/*").
//
// The rules come from the system-wide file userprop/policy.ini in each folder of
// $XDG_CONFIG_DIRS (/etc/xdg when unset), and on the shared server from its policy table:
//
//   [ClientParams]             site defaults, keys and values as client.ini spells them
//   DocumentLog=true
//   [UpdaterParams]            ... and [Pelk2ClientParams]
//   [UserProperties]           site defaults of user properties, by name
//   Exchange.ExportZORFolder=/srv/exchange/zor/
//   [Locked]                   one line per locked key or group; the value is the reason shown
//   ClientParams/DocumentLog=Журнал документов ведётся по приказу № 12
//   UserProperties/Exchange.*=Папки обмена задаёт отдел сопровождения
//
// Of two folders the earlier wins for a key's default and a lock's reason; a lock from any folder
// holds. Of the file and the server, the server's value wins and a lock from either holds.
#include <QString>
#include <optional>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

// One rule as a site wrote it: a default, a lock, or both.
struct USERPROP_RUNTIME_EXPORT TPolicyRecord {
  QString name;                  // a key's path; a group ends in "*"
  std::optional<QString> value;  // the site's value, when it sets one
  bool locked = false;
  QString reason;  // why it is locked, the text the user is shown
  QString source;  // where the rule is written: the file and its line, or the server and who set it
  bool operator==(const TPolicyRecord&) const = default;
};

// What applies to one key once every layer is read.
struct USERPROP_RUNTIME_EXPORT TPolicyRule {
  std::optional<QString> value;  // the site's value for the key (default, or mandatory when locked)
  QString valueSource;
  bool locked = false;
  QString reason;
  QString lockSource;
  bool Applies() const { return locked || value.has_value(); }
};

class USERPROP_RUNTIME_EXPORT TSitePolicies {
public:
  // The folders of $XDG_CONFIG_DIRS in order (relative entries are ignored, as the XDG rules say).
  static QStringList ConfigFolders();
  static QString FileIn(const QString& folder);  // folder + "/userprop/policy.ini"
  // Every folder's file that exists. A file that cannot be read or breaks the format raises
  // EStoreError naming the file, the line and the key.
  static TSitePolicies ReadSystemFiles();
  static TSitePolicies ReadFile(const QString& path);  // none when the file does not exist
  static TSitePolicies FromRecords(std::vector<TPolicyRecord> records);

  // The rule for a key's path (TValueKey::Path()).
  TPolicyRule For(const QString& path) const;
  // `other`'s rules laid over these: its values and reasons win, and a lock of either holds.
  void LayOver(const TSitePolicies& other);
  const std::vector<TPolicyRecord>& Records() const { return records_; }
  bool Empty() const { return records_.empty(); }

private:
  // In the order laid: a later record's value and reason win over an earlier one's for its key.
  std::vector<TPolicyRecord> records_;
};

// Whether `name` (a path, a group ending in "*") names `path`.
USERPROP_RUNTIME_EXPORT bool PolicyNameMatches(const QString& name, const QString& path);
