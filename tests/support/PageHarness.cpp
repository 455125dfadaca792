/*
 * Drives controls with simulated mouse and key events, swaps in a scripted reference chooser, and
 * measures laid-out controls for faults. Retype builds on Type, and ExpectTidyLayout takes text
 * widths from NeededWidth while it recurses through nested containers. Layout faults are non-fatal
 * expectations, so one run can list several.
 */
#include "tests/support/PageHarness.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <vector>

namespace client_pages {

void ClickIndicator(const TButtonControl& button) {
  QAbstractButton* widget = button.ButtonWidget();
  QStyleOptionButton option;
  option.initFrom(widget);
  // Whatever is not a QRadioButton is measured as a check box. The rectangle is in the widget's
  // own coordinates, as mouseClick expects.
  const auto element =
      qobject_cast<QRadioButton*>(widget) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->style()->subElementRect(element, &option, widget).center());
}

void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c == u'\n')
      QTest::keyClick(widget, Qt::Key_Return);
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  Type(edit, text);
}

// The members choose and askedFor are declared before previous, so they exist by the time the
// lambda that captures this is installed.
ChooserForTest::ChooserForTest()
    : previous(TReferenceEdit::SetChooser([this](const TReferenceEdit& edit, const std::vector<TReferenceRecord>&) {
        askedFor.push_back(edit.RefName());
        return choose;
      })) {}

ChooserForTest::~ChooserForTest() { TReferenceEdit::SetChooser(previous); }

QRect RectOnPage(const TControl& control, const TControl& page) {
  QRect rect = control.BoundsRect();
  // Bounds are relative to the direct parent, so each parent below the page adds its offset: a
  // control at (10, 5) in a group at (20, 30) gives (30, 35).
  for (const TControl* parent = control.Parent(); parent && parent != &page; parent = parent->Parent())
    rect.translate(parent->Left(), parent->Top());
  return rect;
}

int NeededWidth(const TControl& control) {
  if (auto* button = dynamic_cast<const TButtonControl*>(&control)) return button->ButtonWidget()->sizeHint().width();
  if (auto* group = dynamic_cast<const TLineGroupBox*>(&control))
    return QFontMetrics(group->Widget()->font()).horizontalAdvance(group->Caption()) + 8;
  if (auto* label = dynamic_cast<const TLabel*>(&control)) return label->Widget()->sizeHint().width();
  // Other classes need no width, so the caption check passes for them.
  return 0;
}

void ExpectTidyLayout(const TWinControl& container) {
  std::vector<const TControl*> shown;
  for (int i = 0; i < container.ControlCount(); ++i)
    if (container.Controls(i)->Visible()) shown.push_back(container.Controls(i));
  const auto* box = dynamic_cast<const TScrollBox*>(&container);
  const QRect area = box ? QRect(QPoint(0, 0), box->ClientWidget()->size())
                         : QRect(0, 0, container.ClientWidth(), container.ClientHeight());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const TControl& c = *shown[i];
    EXPECT_TRUE(area.contains(c.BoundsRect()))
        << c.Name().toStdString() << " leaves " << container.Name().toStdString();
    EXPECT_LE(NeededWidth(c), c.Width()) << "caption of " << c.Name().toStdString() << " does not fit";
    // Starting at i + 1 compares each pair once. Controls that merely touch do not intersect.
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(c.BoundsRect().intersects(shown[j]->BoundsRect()))
          << c.Name().toStdString() << " overlaps " << shown[j]->Name().toStdString();
    if (auto* inner = dynamic_cast<const TWinControl*>(&c)) ExpectTidyLayout(*inner);
  }
}

QImage Render(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString folder = qEnvironmentVariable("USERPROP_PAGE_SHOTS");
  // The image is returned even when no folder is set or it cannot be created.
  if (!folder.isEmpty() && QDir().mkpath(folder))
    image.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  return image;
}

}  // namespace client_pages
