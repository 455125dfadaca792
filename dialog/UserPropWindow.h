#pragma once
// The parts of the settings dialog's window that sit around its pages: the form, the page tree in
// its column under the search field, the splitter that sizes that column, and the page area. What the dialog remembers between openings and the height of a
// first opening arrange these alone, so they need nothing else of the dialog.
class TClientTreeView;
class TControl;
class TCustomForm;
class TScrollBox;
class TSplitter;

struct TUserPropWindow {
  TCustomForm& form;
  TClientTreeView& tree;
  TControl& treeColumn;
  TSplitter& splitter;
  TScrollBox& pageArea;
};
