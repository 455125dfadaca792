#include "host/ui/ClientTreeView.h"

const TClassInfo& TClientTreeView::StaticClassInfo() {
  static const TClassInfo info = ClassInfoBuilder<TClientTreeView, TTreeView>(QStringLiteral("TClientTreeView")).Build();
  return info;
}
IMPLEMENT_CLASS_INFO_ACCESSOR(TClientTreeView)
