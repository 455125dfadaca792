#pragma once
// The parts of the settings dialog's window that sit around its pages: the form, the page tree with
// its splitter, and the page area. What the dialog remembers between openings and the height of a
// first opening arrange these alone, so they need nothing else of the dialog.
class TClientTreeView;
class TCustomForm;
class TScrollBox;
class TSplitter;

struct TUserPropWindow {
  TCustomForm& form;
  TClientTreeView& tree;
  TSplitter& splitter;
  TScrollBox& pageArea;
};
