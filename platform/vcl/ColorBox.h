#pragma once
// A drop-down list of colours, each with a swatch. Its selection is any 32-bit colour: one that the
// list does not hold (the default colour 0x20000000, an RGB value, a system colour left out by the
// style) is kept exactly and reads back unchanged, shown in the custom entry when there is one.
// Shown closed, its widget holds only the entry it shows until the box is reached by key, focus,
// mouse or wheel, drops down or is read through the control; a reader of the widget itself asks
// for the rest with KeepWidgetCurrent.
#include <QColor>
#include <functional>
#include <optional>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Controls.h"

class QComboBox;

using TColorBoxStyle = std::uint8_t;
inline constexpr TColorBoxStyle cbStandardColors = 1, cbExtendedColors = 2, cbSystemColors = 4, cbIncludeNone = 8,
                                cbIncludeDefault = 16, cbCustomColor = 32, cbPrettyNames = 64;

class USERPROP_RUNTIME_EXPORT TColorBox : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TColorBox(TComponent* owner);

  // Which colours are listed, whether there is a custom entry first, and how entries are named:
  // readable names with cbPrettyNames, the colour identifiers (clBtnFace) otherwise.
  TColorBoxStyle Style() const { return style_; }
  void SetStyle(TColorBoxStyle style);

  TColor Selected() const { return selected_; }
  // Shows the colour's entry; a colour not listed goes into the custom entry (or shows no entry,
  // without cbCustomColor). Selected then reads back exactly this value. Runs no OnChange.
  void SetSelected(TColor color);

  // The swatch colours of the default and none entries, which have no look of their own.
  TColor DefaultColorColor() const { return defaultColorColor_; }
  void SetDefaultColorColor(TColor color);
  TColor NoneColorColor() const { return noneColorColor_; }
  void SetNoneColorColor(TColor color);

  // Height of each entry of the drop-down list; 0 leaves it to the style.
  int ItemHeight() const;
  void SetItemHeight(int height);

  // The entries as listed, the custom entry included (its colour is the last custom colour).
  int Count() const;
  TColor Colors(int index) const;
  QString ColorNames(int index) const;
  // The entry shown, -1 for none.
  int ItemIndex() const;

  // Runs when the user changes the selected colour: by choosing another entry, or a colour in
  // the dialog of the custom entry. Choices that keep the colour, and program changes, run nothing.
  TNotifyEvent OnChange;

  // What the custom entry asks the user: the chosen colour, or none when cancelled. Tests replace
  // the real colour dialog with this; an empty hook restores it. Returns the previous hook.
  using TColorDialogHook = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;
  static TColorDialogHook SetColorDialogHook(TColorDialogHook hook);

private:
  QComboBox* ComboBoxWidget() const;
  bool HasCustomEntry() const { return style_ & cbCustomColor; }
  void Refill();
  bool WidgetEvent(QWidget* widget, QEvent* event) override;
  void FillWidget() override;
  void ShowFace();
  void ShowSelected();
  void UserChose(int index);

  TColorBoxStyle style_ = cbStandardColors | cbExtendedColors | cbSystemColors;
  TColor selected_ = 0;  // clBlack
  TColor defaultColorColor_ = 0;
  TColor noneColorColor_ = 0;
  bool choosing_ = false;
};
