#include "app/Screenshot.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QWidget>

#include "host/ui/ClientObject.h"
#include "platform/com/ComError.h"
#include "platform/sysutils/DurableFile.h"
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
// Each step that can fail says its own reason: the picture drawn and encoded in memory first, then
// the folder, then the file written as a settings file is (DurableFile.h), whose messages name the
// file system's reason (no room, read-only, no right).
void WritePicture(const QPixmap& picture, const QSize& size, const QString& file) {
  const auto noMemory = [&] {
    return Exception(QStringLiteral("Не удалось записать снимок %1: недостаточно памяти, чтобы нарисовать окно %2×%3 и "
                                    "закодировать его в PNG. Что сделать: закройте другие программы или снимите предел "
                                    "памяти (ulimit -v) и повторите.")
                         .arg(file)
                         .arg(size.width())
                         .arg(size.height()));
  };
  if (picture.isNull()) throw noMemory();
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG") || png.isEmpty()) throw noMemory();
  const QFileInfo info(file);
  if (!info.absoluteDir().exists())
    throw Exception(QStringLiteral("Не удалось записать снимок %1: папки %2 нет. Что сделать: создайте её или укажите "
                                   "в --screenshot файл в существующей папке.")
                        .arg(file, info.absolutePath()));
  try {
    WriteFileAtomically(file, png);
  } catch (const EInOutError& error) {
    throw Exception(QStringLiteral("Снимок не записан. %1").arg(error.Message()));
  }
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
  WritePicture(picture, window->size(), file);
}

THeadlessScreen::THeadlessScreen() {
  QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.startsWith("offscreen")) platform = "offscreen";
  if (platform.contains("configfile=")) {
    qputenv("QT_QPA_PLATFORM", platform);
    return;
  }
  config_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("userprop-screen-XXXXXX.json")));
  const QByteArray screen =
      R"({"screens": [{"name": "userprop", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})";
  // Without the file the platform's own small screen is taken, which only cuts the picture.
  if (!config_->open() || config_->write(screen) != screen.size() || !config_->flush()) {
    qputenv("QT_QPA_PLATFORM", platform);
    return;
  }
  qputenv("QT_QPA_PLATFORM", platform + ":configfile=" + QFile::encodeName(config_->fileName()));
}

THeadlessScreen::~THeadlessScreen() = default;
