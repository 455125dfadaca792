#pragma once
// The platform's colours: identifiers, readable (Russian) names, and how each shows on screen.
#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "platform/sysutils/Color.h"
#include "platform/sysutils/RuntimeExport.h"

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clWindow = clSystemColor | 5, clWindowText = clSystemColor | 8, clBtnFace = clSystemColor | 15,
                        clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17,
                        clBtnText = clSystemColor | 18, clHighlight = clSystemColor | 13,
                        clHighlightText = clSystemColor | 14, clBtnHighlight = clSystemColor | 20,
                        clInfoBk = clSystemColor | 24;

enum class TColorGroup { Standard, Extended, System, Special };

struct USERPROP_RUNTIME_EXPORT TColorName {
  TColor color;
  const char* ident;   // clBtnFace
  const char* pretty;  // «Поверхность кнопки»: the name a user reads and hears, in UTF-8
  TColorGroup group;
};

// Every named colour, standard first, then extended, system and the special default/none.
USERPROP_RUNTIME_EXPORT const std::vector<TColorName>& ColorNames();
USERPROP_RUNTIME_EXPORT std::optional<TColor> ColorFromIdent(const QString& ident);
// The name of a listed colour, readable or as an identifier; empty for any other value.
USERPROP_RUNTIME_EXPORT QString ColorToPrettyName(TColor color);
// What the colour looks like now: system colours follow the application's palette; the default
// colour has no look of its own and shows as `fallback`.
USERPROP_RUNTIME_EXPORT QColor ColorToQColor(TColor color, const QColor& fallback = QColor());
USERPROP_RUNTIME_EXPORT TColor QColorToColor(const QColor& color);
