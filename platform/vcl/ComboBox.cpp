/*
 * Wraps a Qt combo box as a control whose items live in the widget itself. Changes the program
 * makes to the items, index, text or style go through ProgramChange, whose count keeps
 * currentIndexChanged from reaching OnChange, while a choice or typing by the user does raise it.
 * While a description is loading, the switch of style, the index and the text are put aside, and
 * Loaded applies them once the list is filled, style first.
 */
#include <QComboBox>
#include <QLineEdit>
#include <utility>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/StdCtrls.h"

// Qt selects the first item of a list that gets its first item and moves the selection off an item
// that goes; the platform selects nothing by itself, so every change puts the selection back.
class TComboBox::TComboBoxItems final : public TControlStrings {
public:
  explicit TComboBoxItems(TComboBox& combo) : combo_(combo) {}

  int Count() const override { return Widget()->count(); }
  QStringList Items() const override {
    QStringList items;
    for (int i = 0; i < Widget()->count(); ++i) items << Widget()->itemText(i);
    return items;
  }
  void Assign(const QStringList& items) override {
    Change([&] {
      Widget()->clear();
      Widget()->addItems(items);
      return -1;
    });
  }

protected:
  QString Get(int index) const override { return Widget()->itemText(index); }
  void DoPut(int index, const QString& item) override {
    Change([&] {
      const int current = Widget()->currentIndex();
      Widget()->setItemText(index, item);
      return current;
    });
  }
  void DoInsert(int index, const QString& item) override {
    Change([&] {
      const int current = Widget()->currentIndex();
      Widget()->insertItem(index, item);
      // Inserting at or before the selected item pushes it down: with 2 selected, an insert at 1
      // or 2 gives 3 and an insert at 3 leaves 2. With nothing selected it stays -1.
      return current < 0 ? -1 : current + (index <= current ? 1 : 0);
    });
  }
  void DoDelete(int index) override {
    Change([&] {
      const int current = Widget()->currentIndex();
      Widget()->removeItem(index);
      // Deleting the selected item leaves nothing selected. With 3 selected, deleting 1 gives 2;
      // with -1 no index is below it, so it stays -1.
      return index == current ? -1 : current - (index < current ? 1 : 0);
    });
  }

private:
  QComboBox* Widget() const { return combo_.ComboBoxWidget(); }
  // `change` returns the index that should be selected afterwards. The typed text of an editable
  // combo with no selection stays as it was.
  template <class F>
  void Change(F change) {
    combo_.ProgramChange([&] {
      // Read before the change, since setCurrentIndex(-1) below empties the edit field. With an
      // item selected this stays empty, so deleting that item clears its text too.
      const QString typed =
          Widget()->isEditable() && Widget()->currentIndex() < 0 ? Widget()->currentText() : QString();
      const int selected = change();
      Widget()->setCurrentIndex(selected);
      if (selected < 0 && Widget()->isEditable()) Widget()->setEditText(typed);
    });
  }
  TComboBox& combo_;
};

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner, new QComboBox(NewControlWidgetParent())) {
  items_ = std::make_unique<TComboBoxItems>(*this);
  InstallControlAccessibility();
  QComboBox* combo = ComboBoxWidget();
  combo->setFocusPolicy(Qt::StrongFocus);
  // Without this Qt adds the typed text to the list when the user presses Enter in an editable
  // combo.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setMaxVisibleItems(8);
  SetTabStop(true);
  SetBounds(0, 0, 145, 21);
  // The description may still set Style, so switching the widget waits for Loaded.
  if (owner && owner->Loading())
    stylePending_ = true;
  else
    ApplyStyle();
  Connect(combo, &QComboBox::currentIndexChanged, [this] {
    if (!programChanges_ && !Loading() && OnChange) OnChange(this);
  });
}

TComboBox::~TComboBox() = default;

QComboBox* TComboBox::ComboBoxWidget() const { return static_cast<QComboBox*>(Widget()); }

void TComboBox::ProgramChange(const std::function<void()>& change) {
  // A count, not a flag, so that a change made inside another does not end the outer one early;
  // the destructor lowers it also when `change` throws.
  struct Guard {
    int& count;
    explicit Guard(int& c) : count(c) { ++count; }
    ~Guard() { --count; }
  } guard(programChanges_);
  change();
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  if (Loading()) {
    stylePending_ = true;
    return;
  }
  ApplyStyle();
}

void TComboBox::ApplyStyle() {
  const TComboBoxStyle style = style_;
  // Qt makes a new line edit when a combo becomes editable, so returning here when nothing changes
  // also keeps textEdited from being connected twice to the same edit.
  if (ComboBoxWidget()->isEditable() == (style == csDropDown)) return;
  ProgramChange([&] {
    const int index = ComboBoxWidget()->currentIndex();
    ComboBoxWidget()->setEditable(style == csDropDown);
    ComboBoxWidget()->setCurrentIndex(index);
  });
  if (QLineEdit* edit = ComboBoxWidget()->lineEdit()) {
    // Typing is the user's change; Qt's own updates of the text come with the selection.
    Connect(edit, &QLineEdit::textEdited, [this] {
      if (!Loading() && OnChange) OnChange(this);
    });
  }
}

int TComboBox::ItemIndex() const { return ComboBoxWidget()->currentIndex(); }

void TComboBox::SetItemIndex(int index) {
  if (Loading()) {
    loadedIndex_ = index;
    return;
  }
  // With 3 items, 0 to 2 select an item, and 3 or -5 become -1, which clears the selection.
  const int selected = index >= 0 && index < ComboBoxWidget()->count() ? index : -1;
  ProgramChange([&] { ComboBoxWidget()->setCurrentIndex(selected); });
}

QString TComboBox::Text() const {
  // Goes by style_ and not by the widget, which may not be switched yet while loading.
  if (style_ == csDropDownList) return ItemIndex() >= 0 ? ComboBoxWidget()->itemText(ItemIndex()) : QString();
  return ComboBoxWidget()->currentText();
}

void TComboBox::SetText(const QString& text) {
  if (Loading()) {
    loadedText_ = text;
    loadedTextSet_ = true;
    return;
  }
  // The look-up ignores letter case; a text that is not among the items gives -1 and clears the
  // selection.
  if (style_ == csDropDownList) return SetItemIndex(Items().IndexOf(text));
  ProgramChange([&] { ComboBoxWidget()->setEditText(text); });
}

int TComboBox::DropDownCount() const { return ComboBoxWidget()->maxVisibleItems(); }

void TComboBox::SetDropDownCount(int count) { ComboBoxWidget()->setMaxVisibleItems(std::max(1, count)); }

void TComboBox::Loaded() {
  TWinControl::Loaded();
  // Comes first, because setEditText has an effect only on an editable widget.
  if (std::exchange(stylePending_, false)) ApplyStyle();
  // The list is complete now: select what the description asked for.
  if (loadedIndex_ >= 0)
    SetItemIndex(loadedIndex_);
  else if (loadedTextSet_ && style_ == csDropDownList)
    SetText(loadedText_);
  // After the index, so that a text given for an editable combo replaces the text of the selected
  // item.
  if (loadedTextSet_ && style_ == csDropDown) SetText(loadedText_);
  loadedIndex_ = -1;
  loadedTextSet_ = false;
  loadedText_.clear();
}

BEGIN_CLASS_INFO(TComboBox, TWinControl)
    .Enum(QStringLiteral("Style"), &TComboBox::SetStyle,
          {{"csDropDown", csDropDown}, {"csDropDownList", csDropDownList}})
    .Custom(QStringLiteral("Items.Strings"), ControlStringsProperty(&TComboBox::Items))
    .Int(QStringLiteral("ItemIndex"), &TComboBox::SetItemIndex)
    .String(QStringLiteral("Text"), &TComboBox::SetText)
    .Int(QStringLiteral("DropDownCount"), &TComboBox::SetDropDownCount)
    .Event(QStringLiteral("OnChange"), &TComboBox::OnChange) END_CLASS_INFO()
