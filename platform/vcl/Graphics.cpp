#include "platform/vcl/Graphics.h"

#include <QApplication>
#include <QPalette>

const std::vector<TColorName>& ColorNames() {
  using G = TColorGroup;
  static const std::vector<TColorName> names = {
      {clBlack, "clBlack", "Black", G::Standard},       {clMaroon, "clMaroon", "Maroon", G::Standard},
      {clGreen, "clGreen", "Green", G::Standard},       {clOlive, "clOlive", "Olive", G::Standard},
      {clNavy, "clNavy", "Navy", G::Standard},          {clPurple, "clPurple", "Purple", G::Standard},
      {clTeal, "clTeal", "Teal", G::Standard},          {clGray, "clGray", "Gray", G::Standard},
      {clSilver, "clSilver", "Silver", G::Standard},    {clRed, "clRed", "Red", G::Standard},
      {clLime, "clLime", "Lime", G::Standard},          {clYellow, "clYellow", "Yellow", G::Standard},
      {clBlue, "clBlue", "Blue", G::Standard},          {clFuchsia, "clFuchsia", "Fuchsia", G::Standard},
      {clAqua, "clAqua", "Aqua", G::Standard},          {clWhite, "clWhite", "White", G::Standard},
      {clMoneyGreen, "clMoneyGreen", "Money Green", G::Extended},
      {clSkyBlue, "clSkyBlue", "Sky Blue", G::Extended},
      {clCream, "clCream", "Cream", G::Extended},
      {clMedGray, "clMedGray", "Medium Gray", G::Extended},
      {clSystemColor | 0, "clScrollBar", "Scroll Bar", G::System},
      {clSystemColor | 1, "clBackground", "Background", G::System},
      {clSystemColor | 2, "clActiveCaption", "Active Caption", G::System},
      {clSystemColor | 3, "clInactiveCaption", "Inactive Caption", G::System},
      {clSystemColor | 4, "clMenu", "Menu", G::System},
      {clWindow, "clWindow", "Window", G::System},
      {clSystemColor | 6, "clWindowFrame", "Window Frame", G::System},
      {clSystemColor | 7, "clMenuText", "Menu Text", G::System},
      {clWindowText, "clWindowText", "Window Text", G::System},
      {clSystemColor | 9, "clCaptionText", "Caption Text", G::System},
      {clSystemColor | 10, "clActiveBorder", "Active Border", G::System},
      {clSystemColor | 11, "clInactiveBorder", "Inactive Border", G::System},
      {clSystemColor | 12, "clAppWorkSpace", "Application Workspace", G::System},
      {clHighlight, "clHighlight", "Highlight", G::System},
      {clHighlightText, "clHighlightText", "Highlight Text", G::System},
      {clBtnFace, "clBtnFace", "Button Face", G::System},
      {clBtnShadow, "clBtnShadow", "Button Shadow", G::System},
      {clGrayText, "clGrayText", "Gray Text", G::System},
      {clBtnText, "clBtnText", "Button Text", G::System},
      {clSystemColor | 19, "clInactiveCaptionText", "Inactive Caption Text", G::System},
      {clBtnHighlight, "clBtnHighlight", "Button Highlight", G::System},
      {clSystemColor | 21, "cl3DDkShadow", "3D Dark Shadow", G::System},
      {clSystemColor | 22, "cl3DLight", "3D Light", G::System},
      {clSystemColor | 23, "clInfoText", "Info Text", G::System},
      {clInfoBk, "clInfoBk", "Info Background", G::System},
      {clSystemColor | 26, "clHotLight", "Hot Light", G::System},
      {clSystemColor | 27, "clGradientActiveCaption", "Gradient Active Caption", G::System},
      {clSystemColor | 28, "clGradientInactiveCaption", "Gradient Inactive Caption", G::System},
      {clSystemColor | 29, "clMenuHighlight", "Menu Highlight", G::System},
      {clSystemColor | 30, "clMenuBar", "Menu Bar", G::System},
      {clNone, "clNone", "None", G::Special},
      {clDefault, "clDefault", "Default", G::Special},
  };
  return names;
}

std::optional<TColor> ColorFromIdent(const QString& ident) {
  for (const TColorName& name : ColorNames())
    if (ident.compare(QLatin1String(name.ident), Qt::CaseInsensitive) == 0) return name.color;
  return std::nullopt;
}

QString ColorToPrettyName(TColor color) {
  for (const TColorName& name : ColorNames())
    if (name.color == color) return QString::fromLatin1(name.pretty);
  return {};
}

namespace {
QColor SystemColor(unsigned index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case 5: return palette.color(QPalette::Base);
    case 8: case 7: case 18: return palette.color(QPalette::WindowText);
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 16: return palette.color(QPalette::Dark);
    case 17: return palette.color(QPalette::Disabled, QPalette::WindowText);
    case 20: return palette.color(QPalette::Light);
    case 21: return palette.color(QPalette::Shadow);
    case 22: return palette.color(QPalette::Midlight);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::Window);
  }
}
}  // namespace

QColor ColorToQColor(TColor color, const QColor& fallback) {
  if (color == clDefault || color == clNone) return fallback;
  if ((color & 0xFF000000u) == clSystemColor) return SystemColor(color & 0xFFu);
  if (color & 0xFF000000u) return fallback;
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& color) {
  return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
         (static_cast<TColor>(color.blue()) << 16);
}
