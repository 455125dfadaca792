#include "platform/vcl/ColorBox.h"

#include <QHash>

#include <QColorDialog>
#include <QComboBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Graphics.h"

namespace {

// The entry that opens the colour dialog for a colour the list does not hold.
const QString kCustomEntryName = QStringLiteral("Другой…");

TColorBox::TColorDialogHook& DialogHook() {
  static TColorBox::TColorDialogHook hook;
  return hook;
}

std::optional<QColor> AskForColor(const QColor& initial, QWidget* parent) {
  if (DialogHook()) return DialogHook()(initial, parent);
  const QColor chosen = QColorDialog::getColor(initial, parent);
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

bool IsListed(const TColorName& name, TColorBoxStyle style) {
  switch (name.group) {
    case TColorGroup::Standard:
      return style & cbStandardColors;
    case TColorGroup::Extended:
      return style & cbExtendedColors;
    case TColorGroup::System:
      return style & cbSystemColors;
    case TColorGroup::Special:
      return style & (name.color == clNone ? cbIncludeNone : cbIncludeDefault);
  }
  return false;
}

// The style's own delegate of a drop-down list sizes its entries like menu items, whatever they
// ask for; this one keeps the width it would give and takes the height the form sets (0: its own).
class FixedHeightDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  int height = 0;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height > 0) size.setHeight(height);
    return size;
  }
};

// The drop-down list and its delegate cost as much as the rest of the box; Qt makes them the first
// time anybody asks, so the box asks only when it drops down.
class ColorComboWidget : public QComboBox {
public:
  int itemHeight = 0;
  void showPopup() override {
    auto* delegate = dynamic_cast<FixedHeightDelegate*>(itemDelegate());
    if (!delegate && itemHeight > 0) {
      // The list does not free a delegate it is given; the combo box does, as its parent.
      delegate = new FixedHeightDelegate(this);
      setItemDelegate(delegate);
    }
    if (delegate) delegate->height = itemHeight;
    QComboBox::showPopup();
  }
};

// How a screen reader says a colour that has no entry of its own: by the name the list would give
// it, or else by its RGB value; a value with no look by its digits.
QString SpokenColor(TColor color, TColorBoxStyle style) {
  for (const TColorName& name : ColorNames())
    if (name.color == color) return QString::fromUtf8(style & cbPrettyNames ? name.pretty : name.ident);
  const QColor look = ColorToQColor(color);
  if (look.isValid()) return look.name();
  return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

TColorBox::TColorBox(TComponent* owner) : TWinControl(owner, new ColorComboWidget) {
  InstallControlAccessibility();
  SetTabStop(true);
  SetBounds(0, 0, 145, 22);
  Connect(ComboBoxWidget(), &QComboBox::activated, [this](int index) { UserChose(index); });
  // The list is built when the box is first shown or read (see Refill).
  MarkWidgetStale();
}

TColorBox::TColorDialogHook TColorBox::SetColorDialogHook(TColorDialogHook hook) {
  return std::exchange(DialogHook(), std::move(hook));
}

QComboBox* TColorBox::ComboBoxWidget() const { return static_cast<QComboBox*>(Widget()); }

void TColorBox::SetStyle(TColorBoxStyle style) {
  style_ = style;
  Refill();
}

void TColorBox::SetSelected(TColor color) {
  selected_ = color;
  if (!WidgetStale()) ShowSelected();  // else the list shows it when it is built
}

void TColorBox::SetDefaultColorColor(TColor color) {
  defaultColorColor_ = color;
  Refill();
}

void TColorBox::SetNoneColorColor(TColor color) {
  noneColorColor_ = color;
  Refill();
}

// The height lives with the widget, which applies it when the list drops down.
int TColorBox::ItemHeight() const { return static_cast<const ColorComboWidget*>(ComboBoxWidget())->itemHeight; }

void TColorBox::SetItemHeight(int height) {
  static_cast<ColorComboWidget*>(ComboBoxWidget())->itemHeight = std::max(0, height);
}

int TColorBox::Count() const {
  FillStaleWidget();
  return ComboBoxWidget()->count();
}

TColor TColorBox::Colors(int index) const {
  FillStaleWidget();
  return ComboBoxWidget()->itemData(index).toUInt();
}

QString TColorBox::ColorNames(int index) const {
  FillStaleWidget();
  return ComboBoxWidget()->itemText(index);
}

int TColorBox::ItemIndex() const {
  FillStaleWidget();
  return ComboBoxWidget()->currentIndex();
}

QIcon TColorBox::Swatch(TColor color) const {
  const QSize size = ComboBoxWidget()->iconSize();
  const TColor shown = color == clDefault ? defaultColorColor_ : color == clNone ? noneColorColor_ : color;
  // Every box lists the same few dozen colours; painting them once per process keeps opening cheap.
  static QHash<QPair<TColor, QSize>, QIcon> painted;
  if (const auto found = painted.constFind({shown, size}); found != painted.cend()) return *found;
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QRect box(0, 0, size.width() - 1, size.height() - 1);
  // A value with no look (a reserved high byte) shows as an empty box.
  if (const QColor look = ColorToQColor(shown); look.isValid()) painter.fillRect(box, look);
  painter.setPen(Qt::black);
  painter.drawRect(box);
  painter.end();
  return painted[{shown, size}] = QIcon(pixmap);
}

// A description sets style and colours one by one, and most boxes sit on pages the user may never
// open: a change only marks the list stale, and it is built when the box is first shown (before it
// is painted, so the first picture is the same) or when something reads the entries.
void TColorBox::Refill() { MarkWidgetStale(); }

void TColorBox::FillWidget() {
  QComboBox* combo = ComboBoxWidget();
  combo->clear();
  // The entries go into the list's model at once: added one by one, each is announced to the box
  // and its view on its own.
  QList<QStandardItem*> entries;
  auto add = [&](TColor color, const QString& name) {
    auto* entry = new QStandardItem(Swatch(color), name);
    entry->setData(QVariant(color), Qt::UserRole);
    entries.append(entry);
  };
  if (HasCustomEntry()) add(selected_, kCustomEntryName);
  auto addGroup = [&](bool special) {
    for (const TColorName& name : ::ColorNames())
      if ((name.group == TColorGroup::Special) == special && IsListed(name, style_))
        add(name.color, QString::fromUtf8(style_ & cbPrettyNames ? name.pretty : name.ident));
  };
  addGroup(true);  // none and default come first, right after the custom entry
  addGroup(false);
  static_cast<QStandardItemModel*>(combo->model())->invisibleRootItem()->appendRows(entries);
  ShowSelected();
}

void TColorBox::ShowSelected() {
  QComboBox* combo = ComboBoxWidget();
  for (int i = HasCustomEntry() ? 1 : 0; i < combo->count(); ++i) {
    if (Colors(i) == selected_) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  if (!HasCustomEntry()) {
    combo->setCurrentIndex(-1);
    return;
  }
  combo->setItemData(0, QVariant(selected_));
  // The entry says «Другой…»; the colour it holds is what the user needs to hear.
  combo->setItemData(0, SpokenColor(selected_, style_), kAccessibleValueRole);
  combo->setItemIcon(0, Swatch(selected_));
  combo->setCurrentIndex(0);
}

void TColorBox::UserChose(int index) {
  if (choosing_ || index < 0) return;
  const TColor previous = selected_;
  if (HasCustomEntry() && index == 0) {
    choosing_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{choosing_};
    const TColor shown = selected_ == clDefault ? defaultColorColor_
                         : selected_ == clNone  ? noneColorColor_
                                                : selected_;
    std::optional<QColor> chosen;
    try {
      chosen = AskForColor(ColorToQColor(shown, Qt::black), Widget());
    } catch (...) {
      ShowSelected();
      throw;
    }
    if (chosen && chosen->isValid()) selected_ = QColorToColor(*chosen);
  } else {
    selected_ = Colors(index);
  }
  // A colour chosen in the dialog that the list holds shows as its own entry.
  ShowSelected();
  if (selected_ != previous && OnChange) OnChange(this);
}

BEGIN_CLASS_INFO(TColorBox, TWinControl)
    .Set(QStringLiteral("Style"), &TColorBox::SetStyle,
         {{"cbStandardColors", cbStandardColors},
          {"cbExtendedColors", cbExtendedColors},
          {"cbSystemColors", cbSystemColors},
          {"cbIncludeNone", cbIncludeNone},
          {"cbIncludeDefault", cbIncludeDefault},
          {"cbCustomColor", cbCustomColor},
          {"cbPrettyNames", cbPrettyNames}})
    .Color(QStringLiteral("Selected"), &TColorBox::SetSelected)
    .Color(QStringLiteral("DefaultColorColor"), &TColorBox::SetDefaultColorColor)
    .Color(QStringLiteral("NoneColorColor"), &TColorBox::SetNoneColorColor)
    .Pixels(QStringLiteral("ItemHeight"), &TColorBox::SetItemHeight)
    .Event(QStringLiteral("OnChange"), &TColorBox::OnChange) END_CLASS_INFO()
