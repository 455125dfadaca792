#pragma once
// client.ini in the host's data folder: where the three stores live between sessions.
//
//   [ClientParams]                          one section per store, one key per value, named
//   DocumentLog=true                        exactly as the value; booleans true/false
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
// Nothing is saved on the way: a setter only changes the store, and the host calls
// SaveClientStores when the user's changes are to last (after the settings dialog's OK, at exit).
#include <QString>
#include <memory>

#include "host/stores/ClientStores.h"

QString ClientIniPath(const QString& folder);

// Stores with their initial values when the folder holds no client.ini. A file that cannot be read,
// breaks the syntax or holds a value of the wrong type raises EStoreError naming the file and the
// line; nothing is written then.
std::unique_ptr<TClientStores> LoadClientStores(const QString& folder);

// Replaces client.ini as one step (see DurableFile.h). Reads the file there first to keep what
// belongs to others; a file that LoadClientStores would refuse raises the same EStoreError and is
// left alone.
void SaveClientStores(const QString& folder, const TClientParams& clientParams,
                      const TUpdaterParams& updaterParams, const TPelk2ClientParams& pelk2ClientParams);
void SaveClientStores(const QString& folder, const TClientStores& stores);
// The installed instances; raises EStoreError when one is missing.
void SaveClientStores(const QString& folder);
