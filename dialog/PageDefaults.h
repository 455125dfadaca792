#pragma once
// A settings page put back to what a new user sees at the first opening. The values are not listed
// anywhere: another page of the same class is made from its description and loaded as a first
// opening loads it (the stores' initial values, no user property from the server), and the shown
// page's controls take that page's values. Nothing is stored: OK saves them as any edit.
#include <QString>
#include <vector>

class TSitePolicies;
class TStdUserPropFrame;
struct TValueKey;

// Whether the page binds settings of its own (a group node's page binds none).
bool HasOwnSettings(const TStdUserPropFrame& page);
// Every control a binding of the page shows takes its first opening's value; the change runs
// the control's handlers as a user's would. The page's other state and the stores stay.
void RestorePageDefaults(TStdUserPropFrame& page);
// The same with the site's defaults where the site has them; a value the site locked stays.
void RestorePageDefaults(TStdUserPropFrame& page, const TSitePolicies& policies);
// Whether the site locked every value the page binds: then there is nothing to put back.
bool EveryValueLocked(const TStdUserPropFrame& page);
// The value a first opening shows for the key (no site, no user), spelt as stored.
QString BuiltInText(const TStdUserPropFrame& page, const TValueKey& key);
// What each binding of the page holds at a new user's first opening, in the table's order, spelt as
// TBinding::Text spells it.
std::vector<QString> DefaultTexts(const TStdUserPropFrame& page);
