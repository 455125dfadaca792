// Panels and bevels: visibility under a hidden parent, alignment and anchors inside a panel as it
// is resized, and the lines a bevel draws.
#include <QImage>
#include <optional>
#include <gtest/gtest.h>

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

// The scale is fixed at 1.0 so that the pixel numbers in the tests are used as written. The caller
// holds the returned owner for the whole test, since the controls placed on the form are used
// through plain pointers.
TOwned<TForm> ShownForm(int clientWidth, int clientHeight) {
  SetFormScale(1.0);
  TOwned<TForm> form(new TForm(nullptr));
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);
  form->Show();
  return form;
}

// The form is the owner and the parent may be another control, so callers needn't free what they
// place. Bounds, anchors and alignment are set before the parent, so the control enters its parent
// with its designed rectangle and layout rules already in place.
template <class T>
T* Place(TForm* form, TWinControl* parent, QRect bounds, TAlign align = alNone, TAnchors anchors = akLeft | akTop) {
  auto* control = new T(form);
  control->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  control->SetAnchors(anchors);
  control->SetAlign(align);
  control->SetParent(parent);
  return control;
}

}  // namespace

// Visible is the control's own flag, while Showing also depends on its parent. Hiding the panel
// changes just the second for the bevel, and showing the panel again does not bring back a bevel
// that was hidden itself.
TEST(Containers, ChildOfHiddenPanelKeepsItsOwnVisibleFlag) {
  auto form = ShownForm(300, 200);
  auto* panel = Place<TPanel>(form.get(), form.get(), QRect(0, 0, 200, 100));
  auto* bevel = Place<TBevel>(form.get(), panel, QRect(10, 10, 50, 20));
  EXPECT_TRUE(bevel->Showing());

  panel->Hide();
  EXPECT_TRUE(bevel->Visible());
  EXPECT_FALSE(bevel->Showing());

  bevel->Hide();
  panel->Show();
  EXPECT_FALSE(bevel->Visible());
  EXPECT_FALSE(bevel->Showing());
  bevel->Show();
  EXPECT_TRUE(bevel->Showing());
}

// Top and bottom take the full width first, left and right share the height between them, and
// client gets what remains. At 300x200 that leaves 200 - 20 - 30 = 150 of height and 300 - 40 - 50
// = 210 of width. At 400x260 the same sums give 210 and 310.
TEST(Containers, PanelAlignsChildrenToEachSideAndAfterResize) {
  auto form = ShownForm(500, 400);
  auto* panel = Place<TPanel>(form.get(), form.get(), QRect(0, 0, 300, 200));
  // Without this the default outer bevel would take a pixel from each side and shift the expected
  // rectangles.
  panel->SetBevelOuter(bvNone);
  struct Case {
    const char* name;
    TAlign align;
    QRect designed, at300x200, at400x260;
  };
  const Case cases[] = {
      {"top", alTop, {0, 0, 10, 20}, {0, 0, 300, 20}, {0, 0, 400, 20}},
      {"bottom", alBottom, {0, 0, 10, 30}, {0, 170, 300, 30}, {0, 230, 400, 30}},
      {"left", alLeft, {0, 0, 40, 10}, {0, 20, 40, 150}, {0, 20, 40, 210}},
      {"right", alRight, {0, 0, 50, 10}, {250, 20, 50, 150}, {350, 20, 50, 210}},
      {"client", alClient, {0, 0, 10, 10}, {40, 20, 210, 150}, {40, 20, 310, 210}},
  };
  std::vector<TPanel*> children;
  for (const Case& c : cases) children.push_back(Place<TPanel>(form.get(), panel, c.designed, c.align));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(children[i]->BoundsRect(), cases[i].at300x200) << cases[i].name;

  // Only the panel is resized; the children must be realigned by that call alone.
  panel->SetBounds(0, 0, 400, 260);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(children[i]->BoundsRect(), cases[i].at400x260) << cases[i].name;
    // The Qt widget is compared too, since the control's stored bounds could be right while the
    // widget stayed where it was.
    EXPECT_EQ(children[i]->Widget()->geometry(), cases[i].at400x260) << cases[i].name;
  }
}

// Each edge adds to the inset on all four sides. Outer bevel 1, inner bevel 1 and border width 2
// make 4, so 200x100 leaves 192x92; the single border adds one more and leaves 190x90. Each setter
// must realign the child at once, as nothing else asks for it.
TEST(Containers, PanelEdgesNarrowTheAlignedArea) {
  auto form = ShownForm(300, 200);
  auto* panel = Place<TPanel>(form.get(), form.get(), QRect(0, 0, 200, 100));
  auto* client = Place<TPanel>(form.get(), panel, QRect(0, 0, 10, 10), alClient);
  EXPECT_EQ(client->BoundsRect(), QRect(1, 1, 198, 98));  // the default raised outer bevel

  panel->SetBevelInner(bvLowered);
  panel->SetBorderWidth(2);
  EXPECT_EQ(client->BoundsRect(), QRect(4, 4, 192, 92));
  panel->SetBorderStyle(bsSingle);
  EXPECT_EQ(client->BoundsRect(), QRect(5, 5, 190, 90));
}

TEST(Containers, AnchoredChildrenFollowTheResizedWindow) {
  // The dialog's bottom panel: a line across it and buttons kept at its right edge.
  auto form = ShownForm(300, 200);
  auto* bottom = Place<TPanel>(form.get(), form.get(), QRect(0, 0, 300, 45), alBottom);
  bottom->SetBevelOuter(bvNone);
  struct Case {
    const char* name;
    TAnchors anchors;
    QRect designed, after;
  };
  // Rectangles are x, y, width, height. The window grows by 100: a right anchor alone moves the
  // control, 200 to 300, while left and right together stretch it, 284 to 384. The panel's height
  // stays 45, so the bottom anchor has no effect yet.
  const Case cases[] = {
      {"right and bottom", akRight | akBottom, {200, 10, 80, 25}, {300, 10, 80, 25}},
      {"left, top and right", akLeft | akTop | akRight, {8, 2, 284, 4}, {8, 2, 384, 4}},
      {"left and top", akLeft | akTop, {8, 10, 80, 25}, {8, 10, 80, 25}},
  };
  std::vector<TControl*> children;
  for (const Case& c : cases) children.push_back(Place<TBevel>(form.get(), bottom, c.designed, alNone, c.anchors));

  form->Widget()->resize(400, 260);  // as the user drags the window's corner
  // The resize is made on the Qt widget, behind the form's back, so the form must have picked up
  // the new size before the children's positions mean anything.
  ASSERT_EQ(form->ClientWidth(), 400);
  // The panel keeps its height of 45 and sits on the lower edge: 260 - 45 = 215.
  EXPECT_EQ(bottom->BoundsRect(), QRect(0, 215, 400, 45));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(children[i]->BoundsRect(), cases[i].after) << cases[i].name;

  bottom->SetHeight(65);  // taller: the bottom anchor holds the distance to the lower edge
  // The panel grew by 20, so the top goes from 10 to 30 and the button-sized control keeps its
  // height.
  EXPECT_EQ(children[0]->BoundsRect(), QRect(300, 30, 80, 25));
}

TEST(Containers, BevelDrawsItsShapeInShadowAndHighlight) {
  auto form = ShownForm(100, 100);
  const QPalette palette = form->Widget()->palette();
  const QColor dark = palette.color(QPalette::Dark), light = palette.color(QPalette::Light);
  // With equal colours the order of the two lines could not be told apart, and the checks below
  // would prove nothing.
  ASSERT_NE(dark.rgb(), light.rgb());
  struct Pixel {
    // Counted from the bevel's own top left corner, not the form's.
    QPoint at;
    std::optional<QColor> color;  // none: left unpainted
  };
  struct Case {
    const char* name;
    TBevelShape shape;
    TBevelStyle style;
    std::vector<Pixel> pixels;
  };
  // The bevel is 20 by 10, so a bottom line covers rows 8 and 9 and a right line columns 18 and
  // 19. A lowered line is dark first and light second, going right or down; a raised one is the
  // reverse. The box has one dark line at top and left and one light line at bottom and right.
  const Case cases[] = {
      {"top line", bsTopLine, bsLowered, {{{5, 0}, dark}, {{5, 1}, light}, {{5, 5}, {}}}},
      {"bottom line", bsBottomLine, bsLowered, {{{5, 8}, dark}, {{5, 9}, light}, {{5, 0}, {}}}},
      {"raised left line", bsLeftLine, bsRaised, {{{0, 5}, light}, {{1, 5}, dark}, {{10, 5}, {}}}},
      {"right line", bsRightLine, bsLowered, {{{18, 5}, dark}, {{19, 5}, light}, {{0, 5}, {}}}},
      {"box", bsBox, bsLowered, {{{5, 0}, dark}, {{0, 5}, dark}, {{5, 9}, light}, {{19, 5}, light}, {{10, 5}, {}}}},
      {"spacer", bsSpacer, bsLowered, {{{5, 0}, {}}, {{0, 5}, {}}}},
  };
  for (const Case& c : cases) {
    auto* bevel = Place<TBevel>(form.get(), form.get(), QRect(10, 10, 20, 10));
    bevel->SetShape(c.shape);
    bevel->SetStyle(c.style);
    const QImage image = bevel->Widget()->grab().toImage();
    for (const Pixel& p : c.pixels) {
      const QRgb actual = image.pixel(p.at);
      if (p.color) {
        EXPECT_EQ(actual, p.color->rgb()) << c.name << " at " << p.at.x() << "," << p.at.y();
      } else {
        // An unpainted pixel shows whatever background the style gives, so it is checked just for
        // being neither edge colour.
        EXPECT_NE(actual, dark.rgb()) << c.name << " at " << p.at.x() << "," << p.at.y();
        EXPECT_NE(actual, light.rgb()) << c.name << " at " << p.at.x() << "," << p.at.y();
      }
    }
    // The next case places its bevel on the same spot, so this one is removed first.
    bevel->Free();
  }
}
