#include "dialog/UserPropMemory.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

#include "dialog/FirstOpening.h"
#include "dialog/UserPropWindow.h"
#include "host/server/SysDM.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

const QString kFrame = QStringLiteral("frame");  // the window with its frame, in screen coordinates
const QString kSize = QStringLiteral("size");    // the window's client size
const QString kTree = QStringLiteral("tree");    // the tree's width, which the splitter sets
const QString kPage = QStringLiteral("page");    // the selected node's captions from the root

// One group per user and dialog, so that users sharing a workstation account each find their own
// dialog, and the editions never read each other's page paths.
class TMemory {
public:
  explicit TMemory(const TUserPropWindow& dialog) : settings_(UserPropMemoryFile(), QSettings::IniFormat) {
    settings_.beginGroup(QStringLiteral("user%1/%2").arg(SysDM().CurrentUserId()).arg(dialog.form.Name()));
  }
  QSettings* operator->() { return &settings_; }

private:
  QSettings settings_;
};

QStringList PathOf(const TTreeNode* node) {
  QStringList path;
  for (; node; node = node->Parent()) path.prepend(node->Text());
  return path;
}

TTreeNode* FindPath(TTreeNodes& nodes, const QStringList& path) {
  if (path.isEmpty()) return nullptr;
  TTreeNode* found = nullptr;
  for (int i = 0; i < nodes.Count() && !found; ++i)
    if (!nodes.Item(i)->Parent() && nodes.Item(i)->Text() == path.first()) found = nodes.Item(i);
  for (qsizetype level = 1; found && level < path.size(); ++level) {
    TTreeNode* parent = std::exchange(found, nullptr);
    for (int i = 0; i < parent->Count() && !found; ++i)
      if (parent->Item(i)->Text() == path[level]) found = parent->Item(i);
  }
  return found;
}

bool FitsAScreen(const QRect& frame) {
  if (!frame.isValid()) return false;
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(),
                     [&](const QScreen* s) { return s->availableGeometry().contains(frame); });
}

// Only what changed is set: a file that stays as it was is not written again at every closing.
// The file gives back text for numbers and one-item lists, so the stored value is compared as the
// new one's type.
void Store(TMemory& memory, const QString& key, const QVariant& value) {
  QVariant stored = memory->value(key);
  if (stored.isValid() && stored.convert(value.metaType()) && stored == value) return;
  memory->setValue(key, value);
}

void Remember(const TUserPropWindow& dialog) {
  TMemory memory(dialog);
  const QWidget* window = dialog.form.Widget();
  Store(memory, kFrame, window->frameGeometry());
  Store(memory, kSize, window->size());
  Store(memory, kTree, dialog.treeColumn.Width());
  if (const TTreeNode* node = dialog.tree.Selected())
    Store(memory, kPage, PathOf(node));
  else if (memory->contains(kPage))
    memory->remove(kPage);
}

// Remembers the dialog whenever its window closes, by OK, Cancel or the title bar alike. A window
// that the system hides (minimised) has not closed, and a dialog being freed is half gone already.
class TRememberOnClose : public QObject {
public:
  static inline const QString kName = QStringLiteral("userprop.memory");
  explicit TRememberOnClose(const TUserPropWindow& dialog) : QObject(dialog.form.Widget()), dialog_(dialog) {
    setObjectName(kName);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide && !event->spontaneous() && !dialog_.form.Destroying())
      RunGuarded([this] { Remember(dialog_); });
    return false;
  }

private:
  const TUserPropWindow dialog_;
};

}  // namespace

QString UserPropMemoryFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/userprop/dialog.ini");
}

void RestoreUserPropWindow(const TUserPropWindow& dialog) {
  QWidget* window = dialog.form.Widget();
  if (!window->findChild<QObject*>(TRememberOnClose::kName, Qt::FindDirectChildrenOnly))
    window->installEventFilter(new TRememberOnClose(dialog));

  TMemory memory(dialog);
  const QRect frame = memory->value(kFrame).toRect();
  const QSize size = memory->value(kSize).toSize();
  if (FitsAScreen(frame) && size.isValid()) {
    // The form's constraints hold here as everywhere: a size below them is raised to them.
    dialog.form.SetClientWidth(size.width());
    dialog.form.SetClientHeight(size.height());
    window->move(frame.topLeft());
  } else {
    SizeFirstOpening(dialog);
  }
  bool known = false;
  const int tree = memory->value(kTree).toInt(&known);
  if (known) {
    // The limits of a drag of the splitter: each side keeps its MinSize.
    const TSplitter* splitter = &dialog.splitter;
    const int widest = dialog.form.ClientWidth() - splitter->Width() - splitter->MinSize();
    dialog.treeColumn.SetWidth(std::max(splitter->MinSize(), std::min(tree, widest)));
  }
  KeepOnScreen(dialog);
}

bool RestoreUserPropPage(const TUserPropWindow& dialog) {
  TTreeNode* node = FindPath(dialog.tree.Items(), TMemory(dialog)->value(kPage).toStringList());
  if (!node) return false;
  dialog.tree.SetSelected(node);
  return true;
}
