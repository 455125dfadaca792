#pragma once
// A first opening shows every page whole where the screen has room.

struct TUserPropWindow;

// Raises the window's height so that the page area gets its minimum height, as far as the
// available area of the screen the window opens on allows. It never lowers the height and leaves
// the width and the form's minimum size as they are, so the user may still make it smaller.
void RaiseToPageAreaHeight(const TUserPropWindow& window);
