// The yardstick for start-up: the settings dialog built again in code from plain Qt widgets, from
// the description bench_describe_dialog prints of the real one (each widget by its Qt class, with
// its place, state, texts and list entries), then shown on the offscreen platform and written to a
// PNG, as `userprop-host --screenshot` does with the real one. So both draw and encode the same
// picture, and what differs is the cost of getting there.
//   bench_bare_dialog DESCRIPTION.txt OUT.png
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/FirstPaint.h"

namespace {

// Undoes the percent-encoding of a text field, then reads the bytes as UTF-8. Because tabs and
// line breaks inside a text arrive encoded, splitting on the raw characters is sound: "A%09B"
// stays one field and becomes A, a tab, B here.
QString Text(QByteArrayView field) { return QString::fromUtf8(QByteArray::fromPercentEncoding(field.toByteArray())); }

// A group drawn as a line with its caption, as the host draws its groups; plain Qt draws a frame,
// which costs three times as much to paint.
class LineGroup : public QGroupBox {
public:
  using QGroupBox::QGroupBox;
  // Set by the "group" record; while false, the box paints as an ordinary QGroupBox.
  bool line = false;

protected:
  void paintEvent(QPaintEvent* event) override {
    if (!line) return QGroupBox::paintEvent(event);
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The 4 pixels keep the line clear of the caption. Without a caption the line starts at 0 and
    // spans the whole width.
    const int textWidth = title().isEmpty() ? 0 : metrics.horizontalAdvance(title()) + 4;
    // Half the text height puts the line level with the middle of the caption: with a font height
    // of 16 the dark row is 8 and the light one 9, which together look engraved.
    const int lineY = metrics.height() / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(textWidth, lineY, width() - 1, lineY);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(textWidth, lineY + 1, width() - 1, lineY + 1);
  }
};

// Builds the widget for an exact Qt class name. Every QGroupBox comes out as a LineGroup, which
// the unchecked cast in the "group" record relies on.
QWidget* Make(QByteArrayView qtClass, QWidget* parent) {
  static const QHash<QByteArray, std::function<QWidget*(QWidget*)>> factories = {
      {"QCheckBox", [](QWidget* p) { return new QCheckBox(p); }},
      {"QComboBox", [](QWidget* p) { return new QComboBox(p); }},
      {"QFrame", [](QWidget* p) { return new QFrame(p); }},
      {"QGroupBox", [](QWidget* p) { return new LineGroup(p); }},
      {"QLabel", [](QWidget* p) { return new QLabel(p); }},
      {"QLineEdit", [](QWidget* p) { return new QLineEdit(p); }},
      {"QPlainTextEdit", [](QWidget* p) { return new QPlainTextEdit(p); }},
      {"QPushButton", [](QWidget* p) { return new QPushButton(p); }},
      {"QRadioButton", [](QWidget* p) { return new QRadioButton(p); }},
      {"QScrollArea", [](QWidget* p) { return new QScrollArea(p); }},
      {"QToolButton", [](QWidget* p) { return new QToolButton(p); }},
      {"QTreeWidget", [](QWidget* p) { return new QTreeWidget(p); }},
  };
  // A class without a factory becomes a plain QWidget that still takes its place, so the ids of
  // later widgets stay in step.
  const auto found = factories.constFind(qtClass.toByteArray());
  return found != factories.cend() ? (*found)(parent) : new QWidget(parent);
}

// A colour list's entries show swatches; like any dialog that lists colours, each is painted once.
QIcon Swatch(QByteArrayView colorName, const QSize& size) {
  const QByteArray color = colorName.toByteArray();
  // Keyed by colour alone: the first size asked for a colour is the one later calls get back.
  static QHash<QByteArray, QIcon> painted;
  if (const auto found = painted.constFind(color); found != painted.cend()) return *found;
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.fillRect(QRect(0, 0, size.width() - 1, size.height() - 1), QColor(QString::fromLatin1(color)));
  painter.setPen(Qt::black);
  // An outline one pixel wide reaches one pixel beyond its rectangle, so at width 16 the fill
  // covers columns 0 to 14 and the outline closes column 15.
  painter.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
  // The painter has to let go of the pixmap before the icon takes a copy of it.
  painter.end();
  return painted[color] = QIcon(pixmap);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_bare_dialog DESCRIPTION.txt OUT.png\n");
    return 2;
  }
  // Qt picks its platform plugin while QApplication is constructed, so this must come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  // The fields below are views into this buffer, so it must stay alive and unchanged until the
  // loop ends.
  const QByteArray description = file.readAll();

  QDialog dialog;
  // A widget's id is its index here, with the dialog as 0. Records must therefore come in id
  // order, parents before children.
  std::vector<QWidget*> widgets{&dialog};
  // The widget that the records after a "widget" line apply to. Their casts are unchecked, so each
  // record must follow a widget of the fitting class.
  QWidget* current = &dialog;
  std::vector<QTreeWidgetItem*> branch;  // the last node at each depth
  int realCount = 0;
  std::vector<QByteArrayView> f;
  for (qsizetype start = 0; start < description.size();) {
    qsizetype end = description.indexOf('\n', start);
    // The last line may lack its line break.
    if (end < 0) end = description.size();
    f.clear();
    // Running up to and including end keeps an empty last field: "item", tab, "-", tab gives three
    // fields, the third empty, so f[2] can be read.
    for (qsizetype field = start; field <= end;) {
      qsizetype tab = description.indexOf('\t', field);
      if (tab < 0 || tab > end) tab = end;
      f.emplace_back(description.constData() + field, tab - field);
      field = tab + 1;
    }
    start = end + 1;
    const QByteArrayView kind = f[0];
    if (kind == "window") {
      dialog.resize(f[1].toInt(), f[2].toInt());
      dialog.setWindowTitle(Text(f[3]));
    } else if (kind == "widget") {
      QWidget* parent = widgets.at(f[2].toUInt());
      auto* area = qobject_cast<QScrollArea*>(parent);
      // A scroll area's content is made without a parent, since setWidget puts it inside the
      // viewport and takes ownership.
      current = Make(f[3], area ? nullptr : parent);
      if (area) area->setWidget(current);
      current->setGeometry(f[4].toInt(), f[5].toInt(), f[6].toInt(), f[7].toInt());
      // Only a deliberate hide is repeated; other children appear together with their parent when
      // the dialog is shown.
      if (f[8] == "0") current->hide();
      if (f[9] == "0") current->setEnabled(false);
      widgets.push_back(current);
    } else if (kind == "font") {
      QFont font = current->font();
      // Qt reports -1 as the pixel size of a font set in points; the size is then left alone.
      if (f[1].toInt() > 0) font.setPixelSize(f[1].toInt());
      current->setFont(font);
    } else if (kind == "frame") {
      static_cast<QFrame*>(current)->setFrameStyle(f[1].toInt());
    } else if (kind == "scroll") {
      auto* area = static_cast<QAbstractScrollArea*>(current);
      area->setHorizontalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(f[1].toInt()));
      area->setVerticalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(f[2].toInt()));
    } else if (kind == "fill") {
      QPalette palette = current->palette();
      palette.setColor(current->backgroundRole(), QColor(QString::fromLatin1(f[1])));
      current->setPalette(palette);
      current->setAutoFillBackground(true);
    } else if (kind == "label") {
      auto* label = static_cast<QLabel*>(current);
      // Keeps Qt from taking a text that looks like markup for rich text.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::Alignment(f[1].toInt()));
      label->setWordWrap(f[2] == "1");
      label->setText(Text(f[3]));
    } else if (kind == "button") {
      auto* button = static_cast<QAbstractButton*>(current);
      button->setText(Text(f[2]));
      if (f[1] == "1") {
        // setChecked does nothing on a button that is not checkable, so this goes first. Unchecked
        // buttons keep their class's default.
        button->setCheckable(true);
        button->setChecked(true);
      }
    } else if (kind == "group") {
      static_cast<LineGroup*>(current)->line = f[1] == "1";
      static_cast<QGroupBox*>(current)->setTitle(Text(f[2]));
    } else if (kind == "edit") {
      auto* edit = static_cast<QLineEdit*>(current);
      edit->setAlignment(Qt::Alignment(f[1].toInt()));
      edit->setReadOnly(f[2] == "1");
      edit->setText(Text(f[3]));
      edit->setPlaceholderText(Text(f[4]));
    } else if (kind == "combo") {
      auto* combo = static_cast<QComboBox*>(current);
      combo->setEditable(f[1] == "1");
      // Setting it makes the drop-down list at once, so only when it differs.
      if (const QSize size(f[2].toInt(), f[3].toInt()); size != combo->iconSize()) combo->setIconSize(size);
    } else if (kind == "item") {
      auto* combo = static_cast<QComboBox*>(current);
      if (f[1] == "-")
        combo->addItem(Text(f[2]));
      else
        combo->addItem(Swatch(f[1], combo->iconSize()), Text(f[2]));
    } else if (kind == "current") {
      auto* combo = static_cast<QComboBox*>(current);
      // Comes after the entries, because adding the first one to an empty box selects it; -1
      // clears the selection again.
      combo->setCurrentIndex(f[1].toInt());
      // An editable box can hold a text that matches none of its entries.
      if (combo->isEditable()) combo->setEditText(Text(f[2]));
    } else if (kind == "tree") {
      auto* tree = static_cast<QTreeWidget*>(current);
      tree->setHeaderHidden(f[1] == "1");
      tree->setIndentation(f[2].toInt());
      tree->header()->setStretchLastSection(f[3] == "1");
      tree->header()->setSectionResizeMode(0, static_cast<QHeaderView::ResizeMode>(f[4].toInt()));
      branch.clear();
    } else if (kind == "node") {
      auto* tree = static_cast<QTreeWidget*>(current);
      const auto depth = f[1].toUInt();
      // Cuts the path back to the new node's ancestors. With A, B, C on the path, a node D of
      // depth 1 leaves A, becomes its child, and the path is then A, D. A node may be at most one
      // level deeper than the one before it.
      branch.resize(depth);
      auto* item = depth == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(branch.back());
      item->setText(0, Text(f[4]));
      item->setExpanded(f[2] == "1");
      if (f[3] == "1") tree->setCurrentItem(item);
      branch.push_back(item);
    } else if (kind == "memo") {
      auto* memo = static_cast<QPlainTextEdit*>(current);
      memo->setReadOnly(f[1] == "1");
      memo->setPlainText(Text(f[2]));
    } else if (kind == "area") {
      static_cast<QScrollArea*>(current)->setWidgetResizable(f[1] == "1");
    } else if (kind == "buddy") {
      // Goes by ids instead of the current widget, as a buddy may be created after its label; both
      // must exist by now.
      static_cast<QLabel*>(widgets.at(f[1].toUInt()))->setBuddy(widgets.at(f[2].toUInt()));
    } else if (kind == "widgets") {
      realCount = f[1].toInt();
    }
  }
  // Timing a start: shown modal, as the host shows its dialog, and ended after its first frame.
  if (ExitAfterFirstPaintWhenAsked()) {
    // Modality takes effect only when set before the window is shown.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // This path ends with the event loop's exit code and writes no PNG.
    return QApplication::exec();
  }
  dialog.show();
  QApplication::processEvents();
  // findChildren leaves out the dialog itself, hence the 1. Widgets Qt makes inside its own are
  // included, as in the count read from the description, so the two numbers compare.
  const int count = static_cast<int>(dialog.findChildren<QWidget*>().size()) + 1;
  if (!dialog.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) return 1;
  std::fprintf(stderr, "bare dialog: %d widgets (the settings dialog has %d)\n", count, realCount);
  return 0;
}
