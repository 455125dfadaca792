// The user drags a splitter with the mouse: its neighbour's width (height) follows, within MinSize,
// the neighbour's constraints and the room the parent has.
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

// A window 400 x 300 with a 100-pixel panel aligned to one side, a splitter next to it and a
// panel filling the rest, as the settings dialog has its tree.
struct SplitWindow {
  TOwned<TForm> form;
  TPanel* neighbour = nullptr;
  TSplitter* splitter = nullptr;
  TPanel* rest = nullptr;

  explicit SplitWindow(TAlign side, TSizeConstraints limits = {}) : form(new TForm(nullptr)) {
    SetFormScale(1.0);
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    neighbour = new TPanel(form.get());
    neighbour->SetBounds(0, 0, 100, 100);
    neighbour->SetConstraints(limits);
    neighbour->SetAlign(side);
    neighbour->SetParent(form.get());
    splitter = new TSplitter(form.get());
    splitter->SetAlign(side);
    // Placed on the inner side of the neighbour, so that alignment keeps it there.
    switch (side) {
      case alLeft:
        splitter->SetBounds(100, 0, 3, 10);
        break;
      case alRight:
        splitter->SetBounds(297, 0, 3, 10);
        break;
      case alTop:
        splitter->SetBounds(0, 100, 10, 3);
        break;
      default:
        splitter->SetBounds(0, 197, 10, 3);
        break;
    }
    splitter->SetParent(form.get());
    rest = new TPanel(form.get());
    rest->SetAlign(alClient);
    rest->SetParent(form.get());
    form->Show();
  }

  int NeighbourSize() const { return side() == alLeft || side() == alRight ? neighbour->Width() : neighbour->Height(); }
  TAlign side() const { return neighbour->Align(); }

  // Press in the middle of the splitter, move in two steps, let go: the mouse travels `by`.
  void Drag(QPoint by) {
    QWidget* bar = splitter->Widget();
    const QPoint press(bar->width() / 2, bar->height() / 2);
    const QPoint start = bar->mapToGlobal(press);
    QTest::mousePress(bar, Qt::LeftButton, {}, press);
    // The bar moves under the mouse as its neighbour resizes: aim each event in screen terms.
    QTest::mouseMove(bar, bar->mapFromGlobal(start + by / 2));
    QTest::mouseMove(bar, bar->mapFromGlobal(start + by));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(start + by));
  }
};

}  // namespace

TEST(Splitter, DragResizesTheNeighbourOnEachSide) {
  struct Case {
    TAlign side;
    QPoint drag;  // towards the rest of the window: the neighbour grows by 50
  };
  const Case cases[] = {{alLeft, {50, 0}}, {alRight, {-50, 0}}, {alTop, {0, 50}}, {alBottom, {0, -50}}};
  for (const Case& c : cases) {
    SplitWindow window(c.side);
    window.Drag(c.drag);
    EXPECT_EQ(window.NeighbourSize(), 150) << int(c.side);
    EXPECT_EQ(window.splitter->Neighbour(), window.neighbour) << int(c.side);
    // The parent aligned again: the splitter touches the neighbour and the rest fills what is left.
    const QRect n = window.neighbour->BoundsRect(), s = window.splitter->BoundsRect(), r = window.rest->BoundsRect();
    switch (c.side) {
      case alLeft:
        EXPECT_EQ(s.left(), n.right() + 1);
        EXPECT_EQ(r, QRect(153, 0, 247, 300));
        break;
      case alRight:
        EXPECT_EQ(n, QRect(250, 0, 150, 300));
        EXPECT_EQ(s.right() + 1, n.left());
        EXPECT_EQ(r, QRect(0, 0, 247, 300));
        break;
      case alTop:
        EXPECT_EQ(s.top(), n.bottom() + 1);
        EXPECT_EQ(r, QRect(0, 153, 400, 147));
        break;
      default:
        EXPECT_EQ(n, QRect(0, 150, 400, 150));
        EXPECT_EQ(r, QRect(0, 0, 400, 147));
        break;
    }
  }
}

TEST(Splitter, DragStaysWithinMinSizeConstraintsAndTheParent) {
  struct Case {
    const char* name;
    int drag;
    TSizeConstraints limits;
    int width;
  };
  const Case cases[] = {
      {"narrower than MinSize", -200, {}, 30},
      {"past the parent's far edge, leaving MinSize to the rest", 1000, {}, 400 - 3 - 30},
      {"past the neighbour's MaxWidth", 1000, {0, 0, 250, 0}, 250},
      {"below the neighbour's MinWidth", -60, {80, 0, 0, 0}, 80},
  };
  for (const Case& c : cases) {
    SplitWindow window(alLeft, c.limits);
    window.Drag({c.drag, 0});
    EXPECT_EQ(window.neighbour->Width(), c.width) << c.name;
    EXPECT_EQ(window.splitter->Left(), c.width) << c.name;
  }
}
