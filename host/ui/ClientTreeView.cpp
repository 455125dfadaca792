/*
 * Defines the class info that TClientTreeView declares, based on TTreeView.
 */
#include "host/ui/ClientTreeView.h"

IMPLEMENT_EMPTY_CLASS_INFO(TClientTreeView, TTreeView)
