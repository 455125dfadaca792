#pragma once
// What the settings dialog remembers for each user between openings: where the window was and how
// large, how wide the tree, and which page was open. It lives in the user's configuration folder
// (`$XDG_CONFIG_HOME/userprop/dialog.ini`), never on the server or in the host's stores: it is how
// this workstation shows the dialog, not a setting of the user's.
#include <QString>

struct TUserPropWindow;

// The file, for the current value of XDG_CONFIG_HOME.
QString UserPropMemoryFile();

// Before the window shows: puts its place, its size and the tree's width back as the session's user
// left them, or, when nothing fits, gives a first opening its size; either way inside the screen.
// From then on the dialog is remembered whenever its window closes.
void RestoreUserPropWindow(const TUserPropWindow& window);
// Selects the page the user left the dialog on, found by its path of captions from the root, so
// that a changed page list selects nothing rather than the wrong page. False when none was selected.
bool RestoreUserPropPage(const TUserPropWindow& window);
