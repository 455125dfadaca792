#include "app/Screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QTreeWidget>
#include <QWidget>

#include "host/ui/ClientObject.h"
#include "platform/com/ComError.h"
#include "platform/sysutils/Exception.h"

namespace {
QWidget* ShownWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->isWindow()) return widget;
  throw Exception(QStringLiteral("Диалог не открыл окно"));
}

// The host sees the dialog only as widgets: it finds the node as a person would, by its caption.
void SelectNode(QWidget* window, const QString& caption) {
  for (QTreeWidget* tree : window->findChildren<QTreeWidget*>()) {
    const QList<QTreeWidgetItem*> items = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (items.isEmpty()) continue;
    tree->setCurrentItem(items.first());
    return;
  }
  throw Exception(QStringLiteral("В дереве диалога нет узла «%1». Что сделать: укажите в --select заголовок узла так, "
                                 "как он написан в дереве.")
                      .arg(caption));
}
}  // namespace

void WriteScreenshot(IClientObject& object, const QString& file, const QString& selectCaption) {
  OleCheck(object.Show());
  QWidget* window = ShownWindow();
  if (!selectCaption.isEmpty()) SelectNode(window, selectCaption);
  QApplication::processEvents();
  const QPixmap picture = window->grab();
  // No Close: a closing is the user's, and the dialog remembers its window and page at every
  // closing. A picture leaves that memory as it found it; the form goes with the object.
  if (!picture.save(file, "PNG"))
    throw Exception(
        QStringLiteral(
            "Не удалось записать снимок %1. Что сделать: проверьте, что его папка существует и доступна для записи.")
            .arg(file));
}
