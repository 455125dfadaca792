#include "dialog/FirstOpening.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "dialog/UserPropWindow.h"
#include "host/ui/ClientTreeView.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScrollBox.h"

namespace {

// What the window frame adds. Until the window manager has decorated the window once it is
// unknown, and a title bar with its border is what a frame adds.
QSize Frame(const TCustomForm& form) {
  const QSize known = form.FrameSize();
  if (known.width() > 0 && known.height() > 0) return known;
  const QStyle* style = QApplication::style();
  const int border = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
  return QSize(border, style->pixelMetric(QStyle::PM_TitleBarHeight) + border);
}

// A new window opens on the primary screen; a placed one is on the screen that holds its middle.
const QScreen* ScreenOf(const QWidget* window) {
  if (window->testAttribute(Qt::WA_Moved))
    if (const QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center())) return screen;
  return QGuiApplication::primaryScreen();
}

void RaiseToPageAreaHeight(const TUserPropWindow& dialog, int highestClient) {
  const int missing = dialog.pageArea.Constraints().MinHeight - dialog.pageArea.Height();
  if (missing <= 0) return;
  const int height = std::min(dialog.form.ClientHeight() + missing, highestClient);
  if (height > dialog.form.ClientHeight()) dialog.form.SetClientHeight(height);
}

void WidenForTreeCaptions(const TUserPropWindow& dialog, int widestClient) {
  // The splitter sizes the tree's column, the search field above the tree with it.
  TControl* column = &dialog.treeColumn;
  const int missing = dialog.tree.WidthForAllNodes() - dialog.tree.Width();
  if (missing <= 0) return;
  // The page area keeps its width: the window grows by what the tree needs, or not at all.
  const int width = dialog.form.ClientWidth() + missing;
  if (width > widestClient) return;
  dialog.form.SetClientWidth(width);
  column->SetWidth(column->Width() + missing);
}

}  // namespace

void SizeFirstOpening(const TUserPropWindow& dialog) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize room = screen->availableGeometry().size() - Frame(dialog.form);
  // The height first: it decides whether the tree needs its vertical scroll bar.
  RaiseToPageAreaHeight(dialog, room.height());
  WidenForTreeCaptions(dialog, room.width());
}

void KeepOnScreen(const TUserPropWindow& parts) {
  TCustomForm& dialog = parts.form;
  QWidget* window = dialog.Widget();
  const QScreen* screen = ScreenOf(window);
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QSize frame = Frame(dialog);
  const QSize room = available.size() - frame;
  // The form's minimum counts the frame it knows so far (none before the first showing).
  TSizeConstraints limits = dialog.Constraints();
  const QSize known = dialog.FrameSize();
  const int minWidth = std::min(limits.MinWidth, room.width() + known.width());
  const int minHeight = std::min(limits.MinHeight, room.height() + known.height());
  if (minWidth != limits.MinWidth || minHeight != limits.MinHeight) {
    limits.MinWidth = minWidth;
    limits.MinHeight = minHeight;
    dialog.SetConstraints(limits);
  }
  if (dialog.ClientWidth() > room.width()) dialog.SetClientWidth(room.width());
  if (dialog.ClientHeight() > room.height()) dialog.SetClientHeight(room.height());

  const QSize outer(dialog.ClientWidth() + frame.width(), dialog.ClientHeight() + frame.height());
  QPoint place =
      available.topLeft() + QPoint((available.width() - outer.width()) / 2, (available.height() - outer.height()) / 2);
  if (window->testAttribute(Qt::WA_Moved)) place = window->frameGeometry().topLeft();
  place.setX(
      std::clamp(place.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())));
  place.setY(
      std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
  if (!window->testAttribute(Qt::WA_Moved) || place != window->frameGeometry().topLeft()) window->move(place);
}
