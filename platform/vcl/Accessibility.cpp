#include "platform/vcl/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <unordered_map>

#include "platform/vcl/CaptionText.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// As QChar::isSpace: captions are Cyrillic and Latin, where only the ASCII blanks, NEL and NBSP
// are white space, so Qt's tables are asked only about units from U+1680 on.
bool IsSpace(char16_t c) {
  if (c < 0x80) return c == u' ' || (c >= u'\t' && c <= u'\r');
  return c == 0x85 || c == 0xA0 || (c >= 0x1680 && QChar::isSpace(c));
}

// The caption as one line without accelerators, as QString::simplified would leave it: every run of
// white space (the line breaks too) one blank, none at either end.
QString Spoken(const QString& caption) {
  const QString text = WithoutAccelerators(caption);
  QString spoken(text.size(), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(spoken.data());
  qsizetype length = 0;
  bool blank = false;
  for (const QChar c : text) {
    if (IsSpace(c.unicode())) {
      blank = length > 0;
      continue;
    }
    if (blank) out[length++] = u' ';
    blank = false;
    out[length++] = c.unicode();
  }
  spoken.truncate(length);
  return spoken;
}

// A label's focus control is the control whose widget is the label's buddy; comparing widgets
// spares a lookup of the control behind every label. The labels of one owner, by the widget each
// describes, the first for a widget that several describe.
using TLabelsByBuddy = QHash<const QWidget*, const TLabel*>;

TLabelsByBuddy LabelsOf(const TComponent& owner) {
  TLabelsByBuddy labels;
  for (int i = 0; i < owner.ComponentCount(); ++i)
    if (auto* label = ComponentCast<const TLabel>(owner.Components(i)))
      if (const QWidget* buddy = label->LabelWidget()->buddy(); buddy && !labels.contains(buddy))
        labels.insert(buddy, label);
  return labels;
}

// Naming a whole form asks for the label of every control: each owner's labels are gathered once.
class TDescribingLabels {
public:
  const TLabel* For(const TWinControl& control) {
    const TComponent* owner = control.Owner();
    if (!owner || !control.Widget()) return nullptr;
    auto found = byOwner_.find(owner);
    if (found == byOwner_.end()) found = byOwner_.emplace(owner, LabelsOf(*owner)).first;
    return found->second.value(control.Widget());
  }

private:
  std::unordered_map<const TComponent*, TLabelsByBuddy> byOwner_;
};

// Qt's combo box says its current entry for its name on this platform, so a screen reader would
// announce "Window" where the label says "Цвет фона". This one says the name like every other
// control and keeps the entry for the value; the list and the edit stay its children.
class ComboBoxAccessible : public QAccessibleWidget {
public:
  explicit ComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  int childCount() const override { return Combo()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) {
      FillStaleList();  // the entries are read through the list
      return QAccessible::queryAccessibleInterface(Combo()->view());
    }
    if (index == 1 && Combo()->isEditable()) return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == Combo()->view()) return 0;
    if (Combo()->isEditable() && child->object() == Combo()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (Combo()->isEditable() && Combo()->lineEdit()->geometry().contains(Combo()->mapFromGlobal(QPoint(x, y))))
      return child(1);
    return nullptr;
  }
  // The edit of an editable combo box has the focus for the user, though Qt gives it to the box.
  QAccessibleInterface* focusChild() const override { return Combo()->isEditable() ? child(1) : nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Value) return QAccessibleWidget::text(t);
    if (Combo()->isEditable()) return Combo()->lineEdit()->text();
    FillStaleList();
    const QString value = Combo()->currentData(kAccessibleValueRole).toString();
    return value.isEmpty() ? Combo()->currentText() : value;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Combo()->view()->isVisible();
    s.collapsed = !s.expanded;
    s.editable = Combo()->isEditable();
    return s;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) return;
    if (Combo()->view()->isVisible())
      Combo()->hidePopup();
    else
      Combo()->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
  // A colour box out of sight builds its entries only when they are first needed: a reader of this
  // interface in the program itself, with no screen reader on, is such a need.
  void FillStaleList() const {
    if (const auto* box = dynamic_cast<const TWinControl*>(FindControl(Combo()))) box->FillStaleWidget();
  }
};

// The platform keeps a radio group itself, so its buttons are not auto-exclusive, and Qt takes a
// checkable button that is not auto-exclusive for a check box. A screen reader should hear a
// radio button.
class RadioButtonAccessible : public QAccessibleWidget {
public:
  explicit RadioButtonAccessible(QRadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {
    addControllingSignal(QStringLiteral("toggled(bool)"));
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Spoken(Button()->text());
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = Button()->isChecked();
    return s;
  }
  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == pressAction())
      Button()->click();
    else
      QAccessibleWidget::doAction(action);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  QRadioButton* Button() const { return static_cast<QRadioButton*>(widget()); }
};

// Widgets of other code (Qt's own dialogs) keep Qt's interfaces.
bool IsControlWidget(QWidget* widget) {
  const TControl* control = widget ? FindControl(widget) : nullptr;
  return control && control->Widget() == widget;
}

QAccessibleInterface* ControlInterfaces(const QString& className, QObject* object) {
  if (className == QLatin1String("QComboBox")) {
    auto* combo = qobject_cast<QComboBox*>(object);
    return IsControlWidget(combo) ? new ComboBoxAccessible(combo) : nullptr;
  }
  if (className == QLatin1String("QRadioButton")) {
    auto* button = qobject_cast<QRadioButton*>(object);
    return IsControlWidget(button) && !button->autoExclusive() ? new RadioButtonAccessible(button) : nullptr;
  }
  return nullptr;
}

// Qt tells screen readers of every name set, the same or not, and makes the widget's accessible
// object to do so; a name that stays is not set again.
void SetName(QWidget* widget, const QString& name) {
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

// The widgets a screen reader meets inside one control made of several (an edit with its button)
// all speak for the control.
void NameWidget(QWidget* widget, const QString& name) {
  SetName(widget, name);
  for (QWidget* part : widget->findChildren<QWidget*>())
    if (part->window() == widget->window() && (qobject_cast<QLineEdit*>(part) || qobject_cast<QAbstractButton*>(part)))
      SetName(part, name);
}

// Qt's own interfaces (a line edit's) read the widget itself, so while a screen reader is on no
// widget waits to be filled (TWinControl::MarkWidgetStale); those that waited before it came are
// filled when it comes. Filling one from inside the making of its interface would not do: the
// widget announces the change, and Qt makes a second interface for it on the way.
class FillWhenScreenReaderComes : public QAccessible::ActivationObserver {
public:
  void accessibilityActiveChanged(bool active) override {
    if (!active) return;
    RunGuarded([] {
      for (QWidget* widget : QApplication::allWidgets())
        if (IsControlWidget(widget))
          if (const auto* control = dynamic_cast<const TWinControl*>(FindControl(widget))) control->FillStaleWidget();
    });
  }
};

QString NameOf(const TWinControl& control, TDescribingLabels& labels) {
  if (const TLabel* label = labels.For(control)) return Spoken(label->Caption());
  const bool showsCaption = ComponentCast<const TButtonControl>(&control);
  if (showsCaption && !control.Caption().isEmpty()) return {};
  if (!showsCaption && !control.Caption().isEmpty()) return Spoken(control.Caption());
  for (const TWinControl* parent = control.Parent(); parent; parent = parent->Parent())
    if (auto* group = qobject_cast<const QGroupBox*>(parent->Widget())) return Spoken(group->title());
  return {};
}

void NameControls(TControl& root, TDescribingLabels& labels) {
  auto* control = ComponentCast<TWinControl>(&root);
  if (!control) return;
  if (!control->IsContainer()) {
    if (control->Widget()) NameWidget(control->Widget(), NameOf(*control, labels));
    return;
  }
  for (int i = 0; i < control->ControlCount(); ++i) NameControls(*control->Controls(i), labels);
}

}  // namespace

QString AccessibleName(const TWinControl& control) {
  TDescribingLabels labels;
  return NameOf(control, labels);
}

void UpdateAccessibleNames(TControl& root) {
  TDescribingLabels labels;
  NameControls(root, labels);
}

void InstallControlAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&ControlInterfaces);
    // Qt keeps the observer to the end of the process, and so does this; held here too, so that it
    // stays reachable after Qt's own list of observers is gone at exit.
    static FillWhenScreenReaderComes* const observer = new FillWhenScreenReaderComes;
    QAccessible::installActivationObserver(observer);
    return true;
  }();
  (void)installed;
}
