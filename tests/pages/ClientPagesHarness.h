#pragma once
// What the tests of the client-settings pages share: a page created from its description on a shown
// form, as the dialog hosts it, over stores that live for one test; finding its controls by name;
// and the layout faults a person would see at once.
#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "host/stores/ClientStores.h"
#include "host/ui/LineGroupBox.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

namespace client_pages {

// A control of the page by the name its description gives it, of the class the page expects.
template <class T>
T& Control(TComponent* page, const char* name) {
  auto* control = dynamic_cast<T*>(page->FindComponent(QString::fromLatin1(name)));
  if (!control) throw std::runtime_error(std::string("no control ") + name + " of the expected class");
  return *control;
}

// In-memory stores with their initial values, installed for as long as the test holds them.
struct StoresForTest {
  explicit StoresForTest(int serverUpdateKind = 0) : stores{{}, TUpdaterParams(serverUpdateKind), {}} {}
  TClientStores stores;
  ClientStoresScope scope{stores};
};

// The page on a shown form at the page's design size.
template <class TPage>
struct PageOnForm {
  TOwned<TForm> form;
  TPage* page = nullptr;

  PageOnForm() {
    SetFormScale(1.0);
    form.reset(new TForm(nullptr));
    page = CreateComponent<TPage>(form.get());
    page->SetParent(form.get());
    form->SetClientWidth(page->Width());
    form->SetClientHeight(page->Height());
    page->SetVisible(true);
    form->Show();
  }

  template <class T>
  T& Get(const char* name) const {
    return Control<T>(page, name);
  }
};

// A click where a person clicks a check box or radio button: on its indicator, at the left.
inline void ClickIndicator(const TButtonControl& button) {
  QAbstractButton* widget = button.ButtonWidget();
  QStyleOptionButton option;
  option.initFrom(widget);
  const auto element = qobject_cast<QRadioButton*>(widget) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->style()->subElementRect(element, &option, widget).center());
}

// Where a control lies on the page, whatever parents lie between.
inline QRect RectOnPage(const TControl& control, const TControl& page) {
  QRect rect = control.BoundsRect();
  for (const TControl* parent = control.Parent(); parent && parent != &page; parent = parent->Parent())
    rect.translate(parent->Left(), parent->Top());
  return rect;
}

// The width the control's text needs as drawn now: indicator and margins included for buttons,
// caption and the start of its line for line group boxes.
inline int NeededWidth(const TControl& control) {
  if (auto* button = dynamic_cast<const TButtonControl*>(&control)) return button->ButtonWidget()->sizeHint().width();
  if (auto* group = dynamic_cast<const TLineGroupBox*>(&control))
    return QFontMetrics(group->Widget()->font()).horizontalAdvance(group->Caption()) + 8;
  if (auto* label = dynamic_cast<const TLabel*>(&control)) return label->Widget()->sizeHint().width();
  return 0;
}

// No visible control leaves its parent, no two visible siblings overlap, every caption fits.
inline void ExpectTidyLayout(const TWinControl& container) {
  std::vector<const TControl*> shown;
  for (int i = 0; i < container.ControlCount(); ++i)
    if (container.Controls(i)->Visible()) shown.push_back(container.Controls(i));
  const QRect area(0, 0, container.ClientWidth(), container.ClientHeight());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const TControl& c = *shown[i];
    EXPECT_TRUE(area.contains(c.BoundsRect())) << c.Name().toStdString() << " leaves " << container.Name().toStdString();
    EXPECT_LE(NeededWidth(c), c.Width()) << "caption of " << c.Name().toStdString() << " does not fit";
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(c.BoundsRect().intersects(shown[j]->BoundsRect()))
          << c.Name().toStdString() << " overlaps " << shown[j]->Name().toStdString();
    if (auto* inner = dynamic_cast<const TWinControl*>(&c)) ExpectTidyLayout(*inner);
  }
}

// The same for a scroll box, whose children lie on its scrolled area rather than in its viewport:
// nothing leaves the area, no two visible children overlap, every caption fits.
inline void ExpectTidyScrolledLayout(const TScrollBox& box) {
  std::vector<const TControl*> shown;
  for (int i = 0; i < box.ControlCount(); ++i)
    if (box.Controls(i)->Visible()) shown.push_back(box.Controls(i));
  const QRect area(QPoint(0, 0), box.ClientWidget()->size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const TControl& c = *shown[i];
    EXPECT_TRUE(area.contains(c.BoundsRect())) << c.Name().toStdString() << " leaves " << box.Name().toStdString();
    EXPECT_LE(NeededWidth(c), c.Width()) << "caption of " << c.Name().toStdString() << " does not fit";
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(c.BoundsRect().intersects(shown[j]->BoundsRect()))
          << c.Name().toStdString() << " overlaps " << shown[j]->Name().toStdString();
    if (auto* inner = dynamic_cast<const TWinControl*>(&c)) ExpectTidyLayout(*inner);
  }
}

// With USERPROP_PAGE_SHOTS set to a folder, the rendering is kept there for a person to look at.
inline QImage Render(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString folder = qEnvironmentVariable("USERPROP_PAGE_SHOTS");
  if (!folder.isEmpty() && QDir().mkpath(folder)) image.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  return image;
}

}  // namespace client_pages
