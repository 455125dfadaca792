#include "dialog/PageAreaHeight.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "dialog/UserPropWindow.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBox.h"

namespace {

// What the window frame adds to the height. Until the window manager has decorated the window once
// it is unknown, and a title bar with its border is what a frame adds.
int FrameHeight(const TCustomForm& form) {
  const int known = form.FrameSize().height();
  if (known > 0) return known;
  const QStyle* style = QApplication::style();
  return style->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

}  // namespace

void RaiseToPageAreaHeight(const TUserPropWindow& dialog) {
  const int missing = dialog.pageArea.Constraints().MinHeight - dialog.pageArea.Height();
  // A new window opens centred on the primary screen.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (missing <= 0 || !screen) return;
  const QRect available = screen->availableGeometry();
  const int frame = FrameHeight(dialog.form);
  const int height = std::min(dialog.form.ClientHeight() + missing, available.height() - frame);
  if (height <= dialog.form.ClientHeight()) return;
  dialog.form.SetClientHeight(height);
  // Centred with its frame counted, so that the title bar stays on the screen too.
  const int width = dialog.form.ClientWidth() + dialog.form.FrameSize().width();
  dialog.form.Widget()->move(available.left() + std::max(0, (available.width() - width) / 2),
                        available.top() + std::max(0, (available.height() - height - frame) / 2));
}
