#pragma once
// How large the dialog opens, and that it stays on the screen.

struct TUserPropWindow;

// A first opening shows every page and every node of the tree whole where the screen has room:
// the window is raised so that the page area gets its minimum height, and widened so that the
// tree is as wide as its widest node needs while the page area keeps its design width. Where the
// screen has no room for that width the window keeps its own, and a node cut off shows its caption
// as a tooltip. It never lowers a size, and leaves the form's minimum as it is.
void SizeFirstOpening(const TUserPropWindow& window);

// The whole window, frame and title bar included, lies in the available area of its screen: a
// minimum size larger than that area yields to it (the page area scrolls instead, the buttons stay
// in sight), a window too large for it is made smaller, and one that reaches over its edge is moved
// in. A window that was never placed is centred on the primary screen.
void KeepOnScreen(const TUserPropWindow& window);
