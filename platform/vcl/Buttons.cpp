/*
 * Puts Qt's push button, check box and radio button behind the component model's controls. The
 * shared base turns the stored caption into widget text, wrapped to the width each derived class
 * works out from the widget's style. User input arrives as a Qt signal and ends in Click():
 * clicked for push buttons, toggled for the other two, which so react to changes made by the
 * program as well.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/CaptionText.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A checked radio button stays checked when clicked again: only another button of its group, or
// the program, unchecks it. The group itself is kept by TRadioButton, by parent control.
class TGroupedRadioButton : public QRadioButton {
public:
  // With auto-exclusion on, Qt refuses to uncheck the checked button of a group, and
  // TRadioButton's SetChecked(false) on a sibling would do nothing.
  TGroupedRadioButton() : QRadioButton(NewControlWidgetParent()) { setAutoExclusive(false); }

protected:
  void nextCheckState() override {
    // The inherited step flips the state and would uncheck on a second click. Here that click
    // changes nothing, so no toggled signal follows and Click() does not run again.
    if (!isChecked()) setChecked(true);
  }
};

int StyleMetric(const QWidget* widget, QStyle::PixelMetric metric) {
  return widget->style()->pixelMetric(metric, nullptr, widget);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* owner, QAbstractButton* button) : TWinControl(owner, button) {
  button->setFocusPolicy(Qt::StrongFocus);
  SetTabStop(true);
}

QAbstractButton* TButtonControl::ButtonWidget() const { return static_cast<QAbstractButton*>(Widget()); }

void TButtonControl::SetCaption(const QString& caption) {
  // The base takes the caption first, because ApplyCaption reads it back through Caption().
  TWinControl::SetCaption(caption);
  ApplyCaption();
}

void TButtonControl::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  ApplyCaption();
}

void TButtonControl::BoundsChanged(bool sizeChanged) {
  TWinControl::BoundsChanged(sizeChanged);
  if (sizeChanged && wordWrap_) ApplyCaption();
}

void TButtonControl::ApplyCaption() {
  // Starts from the stored caption, not the widget's text, so breaks made for an earlier width do
  // not pile up when the button is resized.
  QString text = CaptionLines(Caption());
  if (wordWrap_ && Width() > 0) text = WrapToWidth(text, ButtonWidget()->fontMetrics(), CaptionWidth());
  ButtonWidget()->setText(text);
}

BEGIN_CLASS_INFO(TButtonControl, TWinControl)
    .Bool(QStringLiteral("WordWrap"), &TButtonControl::SetWordWrap) END_CLASS_INFO()

// ---------------------------------------------------------------------------------------------

TButton::TButton(TComponent* owner)
    : TButtonControl(owner, new QPushButton(NewControlWidgetParent())),
      actionLink_([this](const TAction& action) { ActionChanged(action); }) {
  // In a QDialog, Qt makes push buttons auto-default, and a focused one would take over Enter from
  // the button marked by SetDefault.
  PushButtonWidget()->setAutoDefault(false);
  SetBounds(0, 0, 75, 25);
  Connect(PushButtonWidget(), &QPushButton::clicked, [this] { Click(); });
}

QPushButton* TButton::PushButtonWidget() const { return static_cast<QPushButton*>(Widget()); }

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  PushButtonWidget()->setDefault(isDefault);
}

void TButton::ActionChanged(const TAction& action) {
  SetCaption(action.Caption());
  SetHint(action.Hint());
  SetEnabled(action.Enabled());
  SetVisible(action.Visible());
}

void TButton::Click() {
  // The form gets its result before the handler runs, so OnClick can still replace it. The action
  // is executed only when no OnClick is assigned.
  if (modalResult_ != mrNone)
    if (TCustomForm* form = ParentForm()) form->SetModalResult(modalResult_);
  if (OnClick)
    OnClick(this);
  else if (TAction* action = Action())
    action->Execute();
}

int TButton::CaptionWidth() const {
  // Margin and frame count on both sides: with a margin of 6 and a frame of 2, a width of 75
  // leaves 75 - 2 * 8 = 59.
  return Width() -
         2 * (StyleMetric(Widget(), QStyle::PM_ButtonMargin) + StyleMetric(Widget(), QStyle::PM_DefaultFrameWidth));
}

BEGIN_CLASS_INFO(TButton, TButtonControl)
    .Reference(QStringLiteral("Action"), &TButton::SetAction)
    .Bool(QStringLiteral("Cancel"), &TButton::SetCancel)
    .Bool(QStringLiteral("Default"), &TButton::SetDefault)
    .Int(QStringLiteral("ModalResult"), &TButton::SetModalResult) END_CLASS_INFO()

// ---------------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner, new QCheckBox(NewControlWidgetParent())) {
  SetBounds(0, 0, 97, 17);
  // One signal for the user's clicks, Space and SetChecked alike; Qt sends none for an unchanged state.
  Connect(CheckBoxWidget(), &QCheckBox::toggled, [this] {
    // A state read from the form description must not look like a click, so Click() waits until
    // loading has ended.
    if (!Loading()) Click();
  });
}

QCheckBox* TCheckBox::CheckBoxWidget() const { return static_cast<QCheckBox*>(Widget()); }

bool TCheckBox::Checked() const { return CheckBoxWidget()->isChecked(); }

void TCheckBox::SetChecked(bool checked) { CheckBoxWidget()->setChecked(checked); }

int TCheckBox::CaptionWidth() const {
  return Width() - StyleMetric(Widget(), QStyle::PM_IndicatorWidth) -
         StyleMetric(Widget(), QStyle::PM_CheckBoxLabelSpacing);
}

BEGIN_CLASS_INFO(TCheckBox, TButtonControl).Bool(QStringLiteral("Checked"), &TCheckBox::SetChecked) END_CLASS_INFO()

// ---------------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner, new TGroupedRadioButton) {
  InstallControlAccessibility();
  // Undoes the base constructor's tab stop: the toggled handler gives it to a button when checked
  // and takes it away when unchecked.
  SetTabStop(false);
  SetBounds(0, 0, 113, 17);
  Connect(RadioButtonWidget(), &QRadioButton::toggled, [this](bool checked) {
    SetTabStop(checked);
    if (!checked) return;
    // Siblings are unchecked before Click(), so a handler sees the group settled. Each unchecked
    // sibling re-enters this handler with false and returns above, so there is no recursion. This
    // runs during loading too; only Click() is held back.
    if (Parent())
      for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); sibling && sibling != this)
          sibling->SetChecked(false);
    if (!Loading()) Click();
  });
}

QRadioButton* TRadioButton::RadioButtonWidget() const { return static_cast<QRadioButton*>(Widget()); }

bool TRadioButton::Checked() const { return RadioButtonWidget()->isChecked(); }

void TRadioButton::SetChecked(bool checked) { RadioButtonWidget()->setChecked(checked); }

int TRadioButton::CaptionWidth() const {
  return Width() - StyleMetric(Widget(), QStyle::PM_ExclusiveIndicatorWidth) -
         StyleMetric(Widget(), QStyle::PM_RadioButtonLabelSpacing);
}

BEGIN_CLASS_INFO(TRadioButton, TButtonControl)
    .Bool(QStringLiteral("Checked"), &TRadioButton::SetChecked) END_CLASS_INFO()
