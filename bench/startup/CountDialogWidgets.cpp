// Opens the settings dialog as userprop-host does (registry, module, object, the whole opening
// sequence) and prints what the bare dialog must build to be its equal: the window's client size and
// its widgets, counted by the Qt class each one is made of.
#include <QApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

#include "app/DataFolder.h"
#include "app/HostSession.h"
#include "app/ModuleRegistration.h"
#include "host/ui/ClientObject.h"
#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"

namespace {

// The nearest class Qt itself defines, so that the bare dialog can build the same widget.
QString QtClassOf(const QWidget* widget) {
  const QMetaObject* meta = widget->metaObject();
  while (meta && !QByteArray(meta->className()).startsWith('Q')) meta = meta->superClass();
  return meta ? QString::fromLatin1(meta->className()) : QStringLiteral("QWidget");
}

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
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      QMap<QString, int> counts;
      counts[QtClassOf(window)]++;
      for (const QWidget* child : window->findChildren<QWidget*>()) counts[QtClassOf(child)]++;
      std::printf("size %d %d\n", window->width(), window->height());
      for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        std::printf("%s %d\n", it.key().toLatin1().constData(), it.value());
    }
    OleCheck(object->Close());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
