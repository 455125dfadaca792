#pragma once
// Links between pages: a link text (TLinkLabel) on a page whose address is a page's class opens that
// page, as if its node had been chosen in the tree; a search that hides the node ends first.
class Tfrm_UserProp;

// For every link text on the dialog's pages; once, after the pages are created.
void FollowPageLinks(Tfrm_UserProp& dialog);
