#pragma once
// The request documents the dialog sends and the reading of their answers, for talking to a server
// in tests as the dialog and the lookup edits do.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/server/ServerChannel.h"
#include "host/server/ServerRequests.h"

using Values = std::vector<std::pair<QString, QString>>;

QString LoadRequest(const QStringList& names);
// One SYSPARAM element per entry, its SYSUSER_ID as given (absent when null).
QString SaveRequest(const Values& entries, const QString& userId);

void Save(IServerChannel& server, std::int64_t userId, const Values& entries);
// A save as the dialog sends it, merged per key: each property with CHANGED and, where the session
// loaded one, its LOADED_VALUE.
void SaveMerged(IServerChannel& server, std::int64_t userId, const std::vector<UserProperty>& properties);
Values Load(IServerChannel& server, const QStringList& names);
// The records of a list, each with the given fields.
std::vector<QStringList> Records(IServerChannel& server, const QString& refName, const QStringList& fields);
