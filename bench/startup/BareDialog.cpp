// The yardstick for start-up: a dialog built in code from plain Qt widgets, with as many widgets of
// each class as the settings dialog has (the list bench_count_dialog_widgets prints), shown on the
// offscreen platform and written to a PNG, as `userprop-host --screenshot` does with the real one.
//   bench_bare_dialog COMPOSITION.txt OUT.png
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

namespace {

using Factory = std::function<QWidget*(QWidget*)>;

template <typename T>
Factory Make() {
  return [](QWidget* parent) { return new T(parent); };
}

// Captions as long as the settings pages' own, so that both dialogs lay out and draw as much text.
template <typename T>
Factory MakeCaptioned() {
  return [](QWidget* parent) { return new T(QStringLiteral("Показывать номер документа"), parent); };
}

// Composite widgets first: they bring inner widgets of their own (viewports, scroll bars, line
// edits), which then count towards the simple classes that follow.
const std::vector<std::pair<QString, Factory>>& Factories() {
  static const std::vector<std::pair<QString, Factory>> factories = {
      {QStringLiteral("QTreeWidget"), Make<QTreeWidget>()}, {QStringLiteral("QTreeView"), Make<QTreeWidget>()},
      {QStringLiteral("QScrollArea"), Make<QScrollArea>()}, {QStringLiteral("QPlainTextEdit"), Make<QPlainTextEdit>()},
      {QStringLiteral("QTextEdit"), Make<QTextEdit>()},     {QStringLiteral("QComboBox"), Make<QComboBox>()},
      {QStringLiteral("QGroupBox"), MakeCaptioned<QGroupBox>()},     {QStringLiteral("QCheckBox"), MakeCaptioned<QCheckBox>()},
      {QStringLiteral("QRadioButton"), MakeCaptioned<QRadioButton>()}, {QStringLiteral("QPushButton"), MakeCaptioned<QPushButton>()},
      {QStringLiteral("QToolButton"), Make<QToolButton>()}, {QStringLiteral("QLineEdit"), Make<QLineEdit>()},
      {QStringLiteral("QLabel"), MakeCaptioned<QLabel>()},           {QStringLiteral("QScrollBar"), Make<QScrollBar>()},
      {QStringLiteral("QFrame"), Make<QFrame>()},           {QStringLiteral("QWidget"), Make<QWidget>()},
  };
  return factories;
}

QMap<QString, int> CountByClass(const QWidget* root) {
  QMap<QString, int> counts;
  auto add = [&counts](const QWidget* w) {
    const QMetaObject* meta = w->metaObject();
    while (meta && !QByteArray(meta->className()).startsWith('Q')) meta = meta->superClass();
    counts[QString::fromLatin1(meta->className())]++;
  };
  add(root);
  for (const QWidget* child : root->findChildren<QWidget*>()) add(child);
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_bare_dialog COMPOSITION.txt OUT.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QFile composition(QString::fromLocal8Bit(argv[1]));
  if (!composition.open(QIODevice::ReadOnly | QIODevice::Text)) return 1;
  QMap<QString, int> wanted;
  QSize size(800, 540);
  int total = 0;
  while (!composition.atEnd()) {
    const QList<QByteArray> words = composition.readLine().trimmed().split(' ');
    if (words.size() == 3 && words[0] == "size") size = QSize(words[1].toInt(), words[2].toInt());
    else if (words.size() == 2) total += (wanted[QString::fromLatin1(words[0])] += words[1].toInt(), words[1].toInt());
  }
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Параметры пользователя"));
  dialog.resize(size);
  auto* splitter = new QSplitter(&dialog);
  splitter->setGeometry(0, 0, size.width(), size.height() - 45);
  auto* tree = new QTreeWidget(splitter);
  for (int i = 0; i < 16; ++i) new QTreeWidgetItem(tree, QStringList{QStringLiteral("Раздел %1").arg(i)});
  tree->setHeaderHidden(true);
  auto* area = new QScrollArea(splitter);
  splitter->setSizes({203, size.width() - 203});
  auto* content = new QWidget;
  area->setWidget(content);
  area->setWidgetResizable(true);
  std::vector<QWidget*> pages;
  for (int i = 0; i < 16; ++i) {
    pages.push_back(new QWidget(content));
    pages.back()->setGeometry(0, 0, 560, 600);
    pages.back()->setVisible(i == 0);
  }
  // Widgets of classes Qt does not know here become plain widgets.
  for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
    const bool known = std::any_of(Factories().begin(), Factories().end(), [&](const auto& f) { return f.first == it.key(); });
    if (!known) wanted[QStringLiteral("QWidget")] += it.value();
  }
  // Counted as they are made (a new widget and its inner ones), so that the yardstick spends no
  // time the real dialog does not.
  QMap<QString, int> built = CountByClass(&dialog);
  int placed = 0;
  for (const auto& [name, make] : Factories()) {
    while (built.value(name) < wanted.value(name)) {
      QWidget* page = pages[static_cast<std::size_t>(placed % 16)];
      QWidget* widget = make(page);
      const int onPage = placed / 16;
      widget->setGeometry(8 + (onPage % 2) * 270, 8 + (onPage / 2) * 26, 260, 22);
      const QMap<QString, int> added = CountByClass(widget);
      for (auto it = added.cbegin(); it != added.cend(); ++it) built[it.key()] += it.value();
      ++placed;
    }
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setGeometry(size.width() - 220, size.height() - 36, 99, 28);
  dialog.show();
  QApplication::processEvents();
  const int widgets = static_cast<int>(dialog.findChildren<QWidget*>().size()) + 1;
  if (!dialog.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) return 1;
  std::fprintf(stderr, "bare dialog: %d widgets (the settings dialog has %d)\n", widgets, total);
  return 0;
}
