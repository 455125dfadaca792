// Opens the settings dialog as userprop-host does (registry, module, object, the whole opening
// sequence) and prints what the bare dialog must build to be its equal: the window, then every
// widget the dialog made itself, by the Qt class it is made of, with its place, its state and what
// it shows. Widgets that Qt makes inside its own composite widgets (a combo box's list, a scroll
// area's bars) are left to Qt to make again. One widget per line, tab-separated, texts
// percent-encoded:
//   window W H TITLE
//   widget ID PARENT CLASS X Y W H SHOWN ENABLED
//   followed by what the class needs (text, check, item, node...), see Describe below.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>
#include <typeinfo>

#include "app/DataFolder.h"
#include "app/HostSession.h"
#include "app/ModuleRegistration.h"
#include "host/ui/ClientObject.h"
#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"

namespace {

// The nearest class Qt itself defines, so that the bare dialog can build the same widget.
QByteArray QtClassOf(const QWidget* widget) {
  const QMetaObject* meta = widget->metaObject();
  while (meta && !QByteArray(meta->className()).startsWith('Q')) meta = meta->superClass();
  return meta ? QByteArray(meta->className()) : QByteArrayLiteral("QWidget");
}

// Hidden by a call, as a page the tree does not show: a child merely waiting for its parent to be
// shown is not, and the bare dialog leaves it to Qt as the real one does.
bool HiddenOnPurpose(const QWidget& widget) {
  return widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
}

QByteArray Text(const QString& text) { return text.toUtf8().toPercentEncoding(); }

class Describer {
public:
  void Window(QWidget* window) {
    std::printf("window\t%d\t%d\t%s\n", window->width(), window->height(), Text(window->windowTitle()).constData());
    ids_[window] = 0;
    Children(window, window);
    for (const auto& [label, buddy] : buddies_)
      if (ids_.contains(buddy)) std::printf("buddy\t%d\t%d\n", ids_[label], ids_[buddy]);
  }

private:
  void Children(QWidget* parent, QWidget* of) {
    for (QObject* object : of->children())
      if (object->isWidgetType() && !static_cast<QWidget*>(object)->isWindow())
        Widget(static_cast<QWidget*>(object), parent);
  }

  void Widget(QWidget* widget, QWidget* parent) {
    const int id = static_cast<int>(ids_.size());
    ids_[widget] = id;
    const QRect g = widget->geometry();
    std::printf("widget\t%d\t%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\n", id, ids_.value(parent), QtClassOf(widget).constData(),
                g.x(), g.y(), g.width(), g.height(), HiddenOnPurpose(*widget) ? 0 : 1,
                widget->testAttribute(Qt::WA_ForceDisabled) ? 0 : 1);
    if (widget->font() != QApplication::font(widget)) std::printf("font\t%d\n", widget->font().pixelSize());
    if (auto* frame = qobject_cast<QFrame*>(widget)) std::printf("frame\t%d\n", frame->frameStyle());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
      std::printf("scroll\t%d\t%d\n", area->horizontalScrollBarPolicy(), area->verticalScrollBarPolicy());
    if (widget->autoFillBackground())
      std::printf("fill\t%s\n", widget->palette().color(widget->backgroundRole()).name().toLatin1().constData());
    Describe(widget);
  }

  void Describe(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      std::printf("label\t%d\t%d\t%s\n", static_cast<int>(label->alignment()), label->wordWrap() ? 1 : 0,
                  Text(label->text()).constData());
      if (label->buddy()) buddies_.emplace_back(label, label->buddy());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      std::printf("button\t%d\t%s\n", button->isChecked() ? 1 : 0, Text(button->text()).constData());
      Children(widget, widget);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      // The host draws its groups as a line under the caption, in a group box of its own class.
      const bool line = typeid(*group) != typeid(QGroupBox);
      std::printf("group\t%d\t%s\n", line ? 1 : 0, Text(group->title()).constData());
      Children(widget, widget);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      std::printf("edit\t%d\t%d\t%s\t%s\n", static_cast<int>(edit->alignment()), edit->isReadOnly() ? 1 : 0,
                  Text(edit->text()).constData(), Text(edit->placeholderText()).constData());
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      std::printf("combo\t%d\t%d\t%d\n", combo->isEditable() ? 1 : 0, combo->iconSize().width(),
                  combo->iconSize().height());
      for (int i = 0; i < combo->count(); ++i) {
        // A swatch is drawn again from the colour at its centre.
        const QIcon icon = combo->itemIcon(i);
        const QSize size = combo->iconSize();
        const QByteArray swatch =
            icon.isNull()
                ? QByteArrayLiteral("-")
                : icon.pixmap(size).toImage().pixelColor(size.width() / 2, size.height() / 2).name().toLatin1();
        std::printf("item\t%s\t%s\n", swatch.constData(), Text(combo->itemText(i)).constData());
      }
      std::printf("current\t%d\t%s\n", combo->currentIndex(), Text(combo->currentText()).constData());
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
      std::printf("tree\t%d\t%d\t%d\t%d\n", tree->isHeaderHidden() ? 1 : 0, tree->indentation(),
                  tree->header()->stretchLastSection() ? 1 : 0, static_cast<int>(tree->header()->sectionResizeMode(0)));
      for (int i = 0; i < tree->topLevelItemCount(); ++i) Node(tree, tree->topLevelItem(i), 0);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      std::printf("memo\t%d\t%s\n", memo->isReadOnly() ? 1 : 0, Text(memo->toPlainText()).constData());
    } else if (auto* area = qobject_cast<QScrollArea*>(widget)) {
      std::printf("area\t%d\n", area->widgetResizable() ? 1 : 0);
      if (area->widget()) Widget(area->widget(), widget);
    } else if (!qobject_cast<QAbstractScrollArea*>(widget) && !widget->inherits("QAbstractSpinBox")) {
      Children(widget, widget);
    }
  }

  void Node(QTreeWidget* tree, QTreeWidgetItem* item, int depth) {
    std::printf("node\t%d\t%d\t%d\t%s\n", depth, item->isExpanded() ? 1 : 0, tree->currentItem() == item ? 1 : 0,
                Text(item->text(0)).constData());
    for (int i = 0; i < item->childCount(); ++i) Node(tree, item->child(i), depth + 1);
  }

  QHash<const QWidget*, int> ids_;
  std::vector<std::pair<QWidget*, QWidget*>> buddies_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir data;
  qputenv("USERPROP_REGISTRY", data.filePath(QStringLiteral("registry.reg")).toLocal8Bit());
  try {
    const DataFolder folder(data.path());
    HostSession session(folder, SessionServer::Embedded(1));
    EnsureModuleRegistered();
    TComPtr<IClientObject> object = CreateSettingsObject();
    OleCheck(object->Show());
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      // A list box of plain Qt holds every entry it drops down, and so does the bare dialog: the
      // settings dialog's colour boxes fill theirs only when a user reaches them, which is the
      // control layer's gain over plain widgets, not a smaller dialog to measure against.
      for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        QFocusEvent reached(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(combo, &reached);
      }
      Describer().Window(window);
      std::printf("widgets\t%d\n", static_cast<int>(window->findChildren<QWidget*>().size()) + 1);
    }
    OleCheck(object->Close());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
