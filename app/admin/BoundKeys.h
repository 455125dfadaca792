#pragma once
// Every value the extended dialog shows, read from its pages' binding tables: the key, the page
// and the caption a user sees, and what a first opening shows. Needs a QApplication.
#include <QString>
#include <vector>

#include "pages/PageBindings.h"

struct TBoundKey {
  TValueKey key;
  QString page, caption;
  QString builtIn;  // spelt as stored
  bool secret = false;
};

std::vector<TBoundKey> EveryBoundKey();
