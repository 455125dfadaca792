/*
 * Keeps one table of named colours and converts colour values to and from identifiers, readable
 * names and QColor. Both name lookups scan that table from the top, so an entry added there is at
 * once known to both. Turning a value into a QColor does not use the table: the high byte decides
 * whether the low byte is an index into the application's palette or the value is plain RGB. The
 * way back yields plain RGB, so a system colour sent through QColor and back becomes the fixed
 * colour it had at that moment.
 */
#include "platform/vcl/Graphics.h"

#include <QApplication>
#include <QPalette>

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference and the pointers in its entries. The lookups return the first match, so the order
// would matter if two entries shared a value or an identifier.
const std::vector<TColorName>& ColorNames() {
  using G = TColorGroup;
  static const std::vector<TColorName> names = {
      {clBlack, "clBlack", "Чёрный", G::Standard},
      {clMaroon, "clMaroon", "Тёмно-красный", G::Standard},
      {clGreen, "clGreen", "Зелёный", G::Standard},
      {clOlive, "clOlive", "Оливковый", G::Standard},
      {clNavy, "clNavy", "Тёмно-синий", G::Standard},
      {clPurple, "clPurple", "Фиолетовый", G::Standard},
      {clTeal, "clTeal", "Сине-зелёный", G::Standard},
      {clGray, "clGray", "Серый", G::Standard},
      {clSilver, "clSilver", "Серебристый", G::Standard},
      {clRed, "clRed", "Красный", G::Standard},
      {clLime, "clLime", "Ярко-зелёный", G::Standard},
      {clYellow, "clYellow", "Жёлтый", G::Standard},
      {clBlue, "clBlue", "Синий", G::Standard},
      {clFuchsia, "clFuchsia", "Фуксия", G::Standard},
      {clAqua, "clAqua", "Голубой", G::Standard},
      {clWhite, "clWhite", "Белый", G::Standard},
      {clMoneyGreen, "clMoneyGreen", "Зелёный денежный", G::Extended},
      {clSkyBlue, "clSkyBlue", "Небесно-голубой", G::Extended},
      {clCream, "clCream", "Кремовый", G::Extended},
      {clMedGray, "clMedGray", "Серый средний", G::Extended},
      {clSystemColor | 0, "clScrollBar", "Полоса прокрутки", G::System},
      {clSystemColor | 1, "clBackground", "Фон рабочего стола", G::System},
      {clSystemColor | 2, "clActiveCaption", "Заголовок активного окна", G::System},
      {clSystemColor | 3, "clInactiveCaption", "Заголовок неактивного окна", G::System},
      {clSystemColor | 4, "clMenu", "Меню", G::System},
      {clWindow, "clWindow", "Окно", G::System},
      {clSystemColor | 6, "clWindowFrame", "Рамка окна", G::System},
      {clSystemColor | 7, "clMenuText", "Текст меню", G::System},
      {clWindowText, "clWindowText", "Текст окна", G::System},
      {clSystemColor | 9, "clCaptionText", "Текст заголовка", G::System},
      {clSystemColor | 10, "clActiveBorder", "Граница активного окна", G::System},
      {clSystemColor | 11, "clInactiveBorder", "Граница неактивного окна", G::System},
      {clSystemColor | 12, "clAppWorkSpace", "Рабочая область приложения", G::System},
      {clHighlight, "clHighlight", "Выделение", G::System},
      {clHighlightText, "clHighlightText", "Выделенный текст", G::System},
      {clBtnFace, "clBtnFace", "Поверхность кнопки", G::System},
      {clBtnShadow, "clBtnShadow", "Тень кнопки", G::System},
      {clGrayText, "clGrayText", "Недоступный текст", G::System},
      {clBtnText, "clBtnText", "Текст кнопки", G::System},
      {clSystemColor | 19, "clInactiveCaptionText", "Текст заголовка неактивного окна", G::System},
      {clBtnHighlight, "clBtnHighlight", "Светлая грань кнопки", G::System},
      {clSystemColor | 21, "cl3DDkShadow", "Тёмная тень объёмных элементов", G::System},
      {clSystemColor | 22, "cl3DLight", "Светлая грань объёмных элементов", G::System},
      {clSystemColor | 23, "clInfoText", "Текст подсказки", G::System},
      {clInfoBk, "clInfoBk", "Фон подсказки", G::System},
      {clSystemColor | 26, "clHotLight", "Гиперссылка", G::System},
      {clSystemColor | 27, "clGradientActiveCaption", "Градиент заголовка активного окна", G::System},
      {clSystemColor | 28, "clGradientInactiveCaption", "Градиент заголовка неактивного окна", G::System},
      {clSystemColor | 29, "clMenuHighlight", "Выделение в меню", G::System},
      {clSystemColor | 30, "clMenuBar", "Строка меню", G::System},
      {clNone, "clNone", "Нет", G::Special},
      {clDefault, "clDefault", "По умолчанию", G::Special},
  };
  return names;
}

// Case is ignored, so "CLRED" finds clRed. An unknown identifier gives no value rather than 0,
// since 0 is clBlack.
std::optional<TColor> ColorFromIdent(const QString& ident) {
  for (const TColorName& name : ColorNames())
    if (ident.compare(QLatin1String(name.ident), Qt::CaseInsensitive) == 0) return name.color;
  return std::nullopt;
}

// Compares the stored value, not the look: clWindow gets its own name even while the palette shows
// it as white. The names are Cyrillic, hence the UTF-8 decoding.
QString ColorToPrettyName(TColor color) {
  for (const TColorName& name : ColorNames())
    if (name.color == color) return QString::fromUtf8(name.pretty);
  return {};
}

namespace {
QColor SystemColor(unsigned index) {
  // Read afresh on each call, so a changed palette shows at the next conversion without any cache
  // to clear.
  const QPalette palette = QApplication::palette();
  switch (index) {
    case 5:
      return palette.color(QPalette::Base);
    case 8:
    case 7:
    case 18:
      return palette.color(QPalette::WindowText);
    case 13:
      return palette.color(QPalette::Highlight);
    case 14:
      return palette.color(QPalette::HighlightedText);
    case 16:
      return palette.color(QPalette::Dark);
    case 17:
      // Greyed text has no role of its own in QPalette; it is the window text of the disabled
      // group.
      return palette.color(QPalette::Disabled, QPalette::WindowText);
    case 20:
      return palette.color(QPalette::Light);
    case 21:
      return palette.color(QPalette::Shadow);
    case 22:
      return palette.color(QPalette::Midlight);
    case 23:
      return palette.color(QPalette::ToolTipText);
    case 24:
      return palette.color(QPalette::ToolTipBase);
    // Takes clBtnFace (15) and each index without a case above, such as clMenu (4), so an unlisted
    // index still gives a valid colour.
    default:
      return palette.color(QPalette::Window);
  }
}
}  // namespace

QColor ColorToQColor(TColor color, const QColor& fallback) {
  if (color == clDefault || color == clNone) return fallback;
  // clBtnFace is 0xFF00000F: its high byte marks a system colour and the low byte gives index 15.
  if ((color & 0xFF000000u) == clSystemColor) return SystemColor(color & 0xFFu);
  // With any other high byte the value is no plain RGB; without this test that byte would be
  // dropped and an unrelated colour shown.
  if (color & 0xFF000000u) return fallback;
  // Red is in the lowest byte, the reverse of the usual RRGGBB: clSkyBlue, 0xF0CAA6, gives red
  // 0xA6, green 0xCA and blue 0xF0.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// Alpha is dropped and the high byte stays 0, so the result is never taken for a system colour. An
// invalid QColor has zero components and becomes clBlack.
TColor QColorToColor(const QColor& color) {
  return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
         (static_cast<TColor>(color.blue()) << 16);
}
