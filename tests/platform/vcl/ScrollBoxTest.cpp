// A scroll box scrolls what does not fit: a page whose minimum height exceeds the box, aligned
// children's minimum sizes, controls placed past its edge.
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBox.h"

namespace {

// A form with a client area of the given size, filled by one scroll box. The box has no border, so
// without scroll bars its client size equals the window's, which the numbers in the tests rely on.
struct BoxWindow {
  TOwned<TForm> form;
  TScrollBox* box = nullptr;

  BoxWindow(int width, int height) : form(new TForm(nullptr)) {
    SetFormScale(1.0);
    form->SetClientWidth(width);
    form->SetClientHeight(height);
    box = new TScrollBox(form.get());
    box->SetBorderStyle(bsNone);
    box->SetAlign(alClient);
    box->SetParent(form.get());
  }

  // Adds a panel that the form owns and the box shows. The limits are minimum width, minimum
  // height, maximum width and maximum height, with 0 for no limit. The parent is set last, so the
  // box first meets the child with its bounds, limits and alignment complete.
  TPanel* Add(TAlign align, QRect bounds, TSizeConstraints limits = {}) {
    auto* child = new TPanel(form.get());
    child->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    child->SetConstraints(limits);
    child->SetAlign(align);
    child->SetParent(box);
    return child;
  }

  QWidget* Viewport() const { return static_cast<QScrollArea*>(box->Widget())->viewport(); }
};

}  // namespace

TEST(ScrollBox, ScrollsAPageWhoseMinimumHeightExceedsTheBox) {
  BoxWindow window(300, 200);
  // The 10 x 10 bounds give way to the alignment; the minimum height of 500 holds against the 200
  // pixels of the box.
  TPanel* page = window.Add(alClient, {0, 0, 10, 10}, {0, 500, 0, 0});
  TScrollBox* box = window.box;

  EXPECT_EQ(box->VertScrollBar().Range(), 500);
  EXPECT_TRUE(box->VertScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(box->HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(box->ClientHeight(), 200);
  EXPECT_LT(box->ClientWidth(), 300);  // the vertical bar takes its width
  EXPECT_EQ(page->BoundsRect(), QRect(0, 0, box->ClientWidth(), 500));

  // Laid out while hidden, the box already knew the viewport that Qt shows.
  const QSize hiddenClient(box->ClientWidth(), box->ClientHeight());
  window.form->Show();
  EXPECT_EQ(window.Viewport()->size(), hiddenClient);

  box->VertScrollBar().SetPosition(120);
  EXPECT_EQ(box->VertScrollBar().Position(), 120);
  // Scrolling moves the page within the viewport, so its top lies 120 pixels above the visible
  // edge.
  EXPECT_EQ(page->Widget()->mapTo(window.Viewport(), QPoint(0, 0)), QPoint(0, -120));
  EXPECT_EQ(page->Top(), 0);  // positions stay relative to the scrolled area
  // Past the end the position is held at the range less the visible height: 500 - 200 = 300.
  box->VertScrollBar().SetPosition(1000);
  EXPECT_EQ(box->VertScrollBar().Position(), 300);  // the last 200 pixels in view

  // At 600 pixels the minimum of 500 fits, so the bar goes, the position returns to 0 and the page
  // fills the box again.
  window.form->Widget()->resize(300, 600);  // the user makes the window tall enough
  EXPECT_FALSE(box->VertScrollBar().IsScrollBarVisible());
  EXPECT_EQ(box->VertScrollBar().Position(), 0);
  EXPECT_EQ(box->ClientWidth(), 300);
  EXPECT_EQ(page->BoundsRect(), QRect(0, 0, 300, 600));
}

TEST(ScrollBox, RangeCoversTheExtentOfTheChildren) {
  struct Child {
    TAlign align;
    QRect bounds;
    TSizeConstraints limits;
    bool visible = true;
  };
  struct Case {
    const char* name;
    std::vector<Child> children;
    // Expected horizontal and vertical ranges. A child counts in a direction only where its
    // placement or minimum asks for room: a strip of 50 above a page of at least 300 gives 350, a
    // control at 20, 400 sized 50 x 30 gives 70 and 430, and a hidden page gives nothing.
    QSize range;
  };
  const Case cases[] = {
      {"client page with a minimum height", {{alClient, {0, 0, 10, 10}, {0, 500, 0, 0}}}, {0, 500}},
      {"top strip above a client page",
       {{alTop, {0, 0, 10, 50}, {}}, {alClient, {0, 0, 10, 10}, {0, 300, 0, 0}}},
       {0, 350}},
      {"side panel beside a client page",
       {{alLeft, {0, 0, 100, 10}, {}}, {alClient, {0, 0, 10, 10}, {400, 0, 0, 0}}},
       {500, 0}},
      {"control placed below the edge", {{alNone, {20, 400, 50, 30}, {}}}, {70, 430}},
      {"hidden page", {{alClient, {0, 0, 10, 10}, {0, 900, 0, 0}, false}}, {0, 0}},
  };
  for (const Case& c : cases) {
    BoxWindow window(300, 200);
    for (const Child& child : c.children)
      window.Add(child.align, child.bounds, child.limits)->SetVisible(child.visible);
    EXPECT_EQ(window.box->HorzScrollBar().Range(), c.range.width()) << c.name;
    EXPECT_EQ(window.box->VertScrollBar().Range(), c.range.height()) << c.name;
    EXPECT_EQ(window.box->VertScrollBar().IsScrollBarVisible(), c.range.height() > 200) << c.name;
    // Compared with the client width, not with 300, because a vertical bar narrows the view.
    EXPECT_EQ(window.box->HorzScrollBar().IsScrollBarVisible(), c.range.width() > window.box->ClientWidth()) << c.name;
  }
}

TEST(ScrollBox, ControlMovedPastTheEdgeBringsTheScrollBar) {
  BoxWindow window(300, 200);
  TPanel* child = window.Add(alNone, {10, 10, 50, 30});
  window.form->Show();
  ASSERT_FALSE(window.box->VertScrollBar().IsScrollBarVisible());
  child->SetTop(400);  // a control that is not aligned tells no one it moved
  // The range must be right when asked at once, 400 + 30 = 430, before any event has run; the bar
  // itself is checked after the events below.
  EXPECT_EQ(window.box->VertScrollBar().Range(), 430);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.box->VertScrollBar().IsScrollBarVisible());
  // Qt counts scroll positions, not extent, so its maximum is the range less the visible height.
  EXPECT_EQ(static_cast<QScrollArea*>(window.box->Widget())->verticalScrollBar()->maximum(), 430 - 200);
}

TEST(ScrollBox, FixedRangeWithoutAutoScroll) {
  BoxWindow window(300, 200);
  window.Add(alNone, {10, 10, 50, 900});
  window.box->SetAutoScroll(false);
  // The child reaches down to 910, but without AutoScroll children no longer count and no range
  // has been set.
  EXPECT_EQ(window.box->VertScrollBar().Range(), 0);
  EXPECT_FALSE(window.box->VertScrollBar().IsScrollBarVisible());
  window.box->VertScrollBar().SetRange(450);
  EXPECT_EQ(window.box->VertScrollBar().Range(), 450);
  // 450 is more than the height of 200, so a range set by the program is enough to bring the bar.
  EXPECT_TRUE(window.box->VertScrollBar().IsScrollBarVisible());
}
