#include "platform/vcl/ColorBox.h"

#include <QHash>

#include <QColorDialog>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QAbstractListModel>
#include <QAccessible>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Graphics.h"

namespace {

// The entry that opens the colour dialog for a colour the list does not hold.
const char* const kCustomEntryName = "Другой…";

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

// Every box lists the same few dozen colours; painting them once per process keeps opening cheap.
QIcon Swatch(TColor shown, const QSize& size) {
  static QHash<QPair<TColor, QSize>, QIcon> painted;
  if (const auto found = painted.constFind({shown, size}); found != painted.cend()) return *found;
  // Painted as an image that goes once the pixmap is made from it: a picture painted on keeps its
  // painter's engine, some kilobytes, for as long as it lives.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QRect box(0, 0, size.width() - 1, size.height() - 1);
  // A value with no look (a reserved high byte) shows as an empty box.
  if (const QColor look = ColorToQColor(shown); look.isValid()) painter.fillRect(box, look);
  painter.setPen(Qt::black);
  painter.drawRect(box);
  painter.end();
  return painted[{shown, size}] = QIcon(QPixmap::fromImage(image));
}

// The entries of a box, a colour and a name each. A page holds hundreds of them: as items of Qt's
// standard model each costs a few hundred bytes and announcements to the box, while a name and a
// swatch can be given when the list asks for them.
class ColorListModel final : public QAbstractListModel {
public:
  struct Entry {
    TColor color;
    const char* name;  // UTF-8 that lives as long as the program
  };
  using QAbstractListModel::QAbstractListModel;

  // `defaultShown` and `noneShown`: the colours the swatches of clDefault and clNone show.
  void Reset(std::vector<Entry> entries, TColor defaultShown, TColor noneShown) {
    beginResetModel();
    entries_ = std::move(entries);
    defaultShown_ = defaultShown;
    noneShown_ = noneShown;
    customSpoken_.clear();
    endResetModel();
  }

  // The colour the first entry («Другой…») holds, and how a screen reader says it.
  void SetCustom(TColor color, const QString& spoken) {
    entries_.front().color = color;
    customSpoken_ = spoken;
    emit dataChanged(index(0), index(0), {Qt::DecorationRole, Qt::UserRole, kAccessibleValueRole});
  }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount(QModelIndex())) return {};
    const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return QString::fromUtf8(entry.name);
      case Qt::DecorationRole:
        return Swatch(ShownColor(entry.color), static_cast<const QComboBox*>(QObject::parent())->iconSize());
      case Qt::UserRole:
        return QVariant(entry.color);
      case kAccessibleValueRole:
        return index.row() == 0 ? QVariant(customSpoken_) : QVariant();
      default:
        return {};
    }
  }

private:
  TColor ShownColor(TColor color) const {
    return color == clDefault ? defaultShown_ : color == clNone ? noneShown_ : color;
  }

  std::vector<Entry> entries_;
  TColor defaultShown_ = 0;
  TColor noneShown_ = 0;
  QString customSpoken_;
};

// The drop-down list and its delegate cost as much as the rest of the box; Qt makes them the first
// time anybody asks, so the box asks only when it drops down.
class ColorComboWidget : public QComboBox {
public:
  ColorComboWidget() : QComboBox(NewControlWidgetParent()) {}
  // Given to the box when it is first filled: a box that is never shown keeps the empty model it was
  // made with, and the box's changing of models (a few dozen connections) is not paid for it.
  ColorListModel* Entries() {
    if (!entries_) {
      entries_ = new ColorListModel(this);
      setModel(entries_);
    }
    return entries_;
  }
  bool HasEntries() const { return entries_ != nullptr; }
  int itemHeight = 0;
  void showPopup() override {
    // The list drops down with all its entries, also when asked for by code rather than the mouse.
    if (const TWinControl* box = ComponentCast<TWinControl>(FindControl(this))) box->KeepWidgetCurrent();
    auto* delegate = dynamic_cast<FixedHeightDelegate*>(itemDelegate());
    if (!delegate && itemHeight > 0) {
      // The list does not free a delegate it is given; the combo box does, as its parent.
      delegate = new FixedHeightDelegate(this);
      setItemDelegate(delegate);
    }
    if (delegate) delegate->height = itemHeight;
    QComboBox::showPopup();
  }

private:
  ColorListModel* entries_ = nullptr;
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
  if (!WidgetStale())
    ShowSelected();
  else if (Widget()->isVisible())
    ShowFace();  // else the list shows it when it is built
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

// A description sets style and colours one by one, and most boxes sit on pages the user may never
// open: a change only marks the list stale, and it is built when the box is first shown (before it
// is painted, so the first picture is the same) or when something reads the entries.
void TColorBox::Refill() { MarkWidgetStale(); }

// Shown closed, a box shows one entry: only that goes into the box before it is painted, and the
// list (a few dozen entries with their swatches, and the change of the box's model) waits until
// the box is reached by key, focus, mouse or wheel, drops down, or is read. A screen reader reads
// the list: with one on, the box is filled whole.
bool TColorBox::WidgetEvent(QWidget* widget, QEvent* event) {
  if (widget == Widget() && event->type() == QEvent::Show && WidgetStale() && !Loading() &&
      !static_cast<const ColorComboWidget*>(ComboBoxWidget())->HasEntries() && !QAccessible::isActive()) {
    ShowFace();
    return TControl::WidgetEvent(widget, event);
  }
  return TWinControl::WidgetEvent(widget, event);
}

// The entry the list shows for the selected colour, with the same text, swatch and values: the
// first listed one of that colour, else the custom entry holding it, else none.
void TColorBox::ShowFace() {
  auto* combo = static_cast<ColorComboWidget*>(ComboBoxWidget());
  if (combo->HasEntries()) {
    FillStaleWidget();
    return;
  }
  const TColorName* listed = nullptr;
  for (const bool special : {true, false})
    for (const TColorName& name : ::ColorNames())
      if (!listed && (name.group == TColorGroup::Special) == special && IsListed(name, style_) &&
          name.color == selected_)
        listed = &name;
  combo->clear();
  if (!listed && !HasCustomEntry()) return;
  const TColor shown = selected_ == clDefault ? defaultColorColor_ : selected_ == clNone ? noneColorColor_ : selected_;
  combo->addItem(Swatch(shown, combo->iconSize()),
                 QString::fromUtf8(!listed                  ? kCustomEntryName
                                   : style_ & cbPrettyNames ? listed->pretty
                                                            : listed->ident),
                 QVariant(selected_));
  if (!listed) combo->setItemData(0, SpokenColor(selected_, style_), kAccessibleValueRole);
  combo->setCurrentIndex(0);
}

void TColorBox::FillWidget() {
  std::vector<ColorListModel::Entry> entries;
  if (HasCustomEntry()) entries.push_back({selected_, kCustomEntryName});
  auto addGroup = [&](bool special) {
    for (const TColorName& name : ::ColorNames())
      if ((name.group == TColorGroup::Special) == special && IsListed(name, style_))
        entries.push_back({name.color, style_ & cbPrettyNames ? name.pretty : name.ident});
  };
  addGroup(true);  // none and default come first, right after the custom entry
  addGroup(false);
  static_cast<ColorComboWidget*>(ComboBoxWidget())
      ->Entries()
      ->Reset(std::move(entries), defaultColorColor_, noneColorColor_);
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
  // The entry says «Другой…»; the colour it holds is what the user needs to hear.
  static_cast<ColorComboWidget*>(combo)->Entries()->SetCustom(selected_, SpokenColor(selected_, style_));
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
