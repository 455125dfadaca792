// Where the focus is can be seen on every kind of control that takes it, in a light and a dark
// palette: a picture of the control focused is compared with one of it not focused, and the pixels
// that changed must stand out from what they were at 3:1 or more, over at least the control's
// perimeter, as accessibility guidelines ask of a focus indicator. Under CI's X server pass the
// pictures are those of a real X server.
#include <QApplication>
#include <QImage>
#include <QStyle>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/FocusRing.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/PageHarness.h"

namespace {

// Pixels that differ at the contrast a focus indicator needs.
int ContrastingChanges(const QImage& before, const QImage& after) {
  if (before.size() != after.size()) return -1;
  int changed = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (ContrastRatio(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3.0) ++changed;
  return changed;
}

QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::AlternateBase, QColor(0x2d, 0x2d, 0x2d));
  dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
  dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Highlight, QColor(0x2a, 0x62, 0xa8));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  return dark;
}

struct PaletteScope {
  QPalette before = QApplication::palette();
  explicit PaletteScope(const QPalette& palette) { QApplication::setPalette(palette); }
  ~PaletteScope() { QApplication::setPalette(before); }
};

}  // namespace

TEST(FocusVisible, EveryKindOfControlShowsItsFocusInLightAndDarkPalettes) {
  const struct {
    const char* palette;
    QPalette colours;
  } palettes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", DarkPalette()}};
  for (const auto& p : palettes) {
    SCOPED_TRACE(p.palette);
    const PaletteScope scope(p.colours);
    DialogEnvironment env;
    TOwned<Tfrm_Pelk2UserProp> dialog = CreateDialog<Tfrm_Pelk2UserProp>();
    dialog->Show();
    QApplication::setActiveWindow(dialog->Widget());
    QApplication::processEvents();
    const auto page = [&](const char* control) -> TStdUserPropFrame* {
      for (int i = 0; i < dialog->PageCount(); ++i)
        if (dialog->Pages(i)->FindComponent(QString::fromLatin1(control))) return dialog->Pages(i);
      return nullptr;
    };
    const auto find = [&](const char* name) -> TWinControl* {
      if (TStdUserPropFrame* on = page(name))
        return dynamic_cast<TWinControl*>(on->FindComponent(QString::fromLatin1(name)));
      return dynamic_cast<TWinControl*>(dialog->FindComponent(QString::fromLatin1(name)));
    };
    for (const char* name : {"btn_OK", "btn_Cancel", "TreeView", "edt_Search", "cbGridShowToolTips", "btnAlwaysUpdate",
                             "cmbExpKOFK", "edtExportFolder"}) {
      SCOPED_TRACE(name);
      TWinControl* control = find(name);
      ASSERT_NE(control, nullptr);
      // Its page shown, the focus somewhere else.
      if (TStdUserPropFrame* on = page(name))
        for (int i = 0; i < dialog->PageTree()->Items().Count(); ++i)
          if (dialog->PageOf(dialog->PageTree()->Items().Item(i)) == on)
            dialog->PageTree()->SetSelected(dialog->PageTree()->Items().Item(i));
      TWinControl* elsewhere =
          control == dialog->SearchField() ? static_cast<TWinControl*>(dialog->PageTree()) : dialog->SearchField();
      // Under a shared X server another program's window may take the activation, and the focus
      // with it, between the focusing and the picture: a picture counts only when the focus was
      // where it should be before and after it was taken.
      const auto pictureWithFocusOn = [&](TWinControl* focus) {
        for (int attempt = 0; attempt < 20; ++attempt) {
          QApplication::setActiveWindow(dialog->Widget());
          focus->SetFocus();
          QApplication::processEvents();
          if (!focus->Focused()) continue;
          QImage picture = control->Widget()->grab().toImage();
          if (focus->Focused()) return picture;
        }
        ADD_FAILURE() << "the window kept losing the focus";
        return QImage();
      };
      const QImage unfocused = pictureWithFocusOn(elsewhere);
      const QImage focused = pictureWithFocusOn(control);
      const int perimeter = 2 * (unfocused.width() + unfocused.height());
      EXPECT_GE(ContrastingChanges(unfocused, focused), perimeter)
          << unfocused.width() << "x" << unfocused.height() << " on " << QApplication::platformName().toStdString();
    }
  }
}

TEST(FocusVisible, TheRingStandsOutFromTheBackgroundsOfCommonPalettes) {
  for (const QPalette& palette : {QApplication::style()->standardPalette(), DarkPalette()}) {
    const QColor ring = FocusRingColor(palette);
    EXPECT_GE(ContrastRatio(ring, palette.color(QPalette::Window)), 3.0);
    EXPECT_GE(ContrastRatio(ring, palette.color(QPalette::Base)), 3.0);
  }
}
