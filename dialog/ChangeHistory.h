#pragma once
// The user's history of changes as the dialog shows it («Журнал изменений…»): each record of the
// server's history with the page and the caption of the setting it changed, found through the
// pages' bindings, its values as the list shows them (a password masked), and the restore that
// puts records' earlier values into the controls for OK to save.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "dialog/PageTexts.h"
#include "host/server/ServerHistory.h"

class TBinding;
class TStdUserPropFrame;
class Tfrm_UserProp;

// How a secret value is listed wherever values are listed.
inline const QString kMaskedValue = QStringLiteral("••••••");

struct THistoryRow {
  HistoryRecord record;
  TStdUserPropFrame* page = nullptr;  // null: no page of this dialog shows the value
  TBinding* binding = nullptr;
  QString when;  // local time, as the user reads it
  QString pageCaption;
  QString setting;        // the caption of the control that shows the value, else the key
  QString before, after;  // as listed: masked for a secret, «(нет)» where there was none
  QString workstation;
  // The site's administrator locked the value (its reason, as the dialog shows it): it cannot go back.
  bool locked = false;
  QString lockReason;
  // The row's texts as the filter reads them, split and folded at the first filtering.
  QString searchText;
  mutable std::optional<TSearchText> searchWords;
};

// The rows of the records in their order (newest first), for the dialog's pages.
std::vector<THistoryRow> HistoryRows(const Tfrm_UserProp& dialog, const std::vector<HistoryRecord>& records);

// Whether the row passes the filter (ParseSearchQuery of what was typed), words matched as the
// search of the settings matches them (each word a word of the row or its start, another form of
// it, or one letter off).
bool HistoryRowMatches(const THistoryRow& row, const TSearchQuery& query);

// Puts the earlier value of each selected row into its controls; of a key selected more than once
// the earliest record's value goes in, so that a run of changes is undone whole. Nothing is stored:
// OK saves it, Cancel drops it. What cannot go back is said, one line for each key: «caption — why».
struct THistoryRestore {
  int restored = 0;
  QStringList skipped;
};
THistoryRestore RestoreHistoryRows(const std::vector<const THistoryRow*>& rows);
