#pragma once
// The standard controls: labels, buttons, check boxes, radio buttons, edits, memos and combo boxes,
// with the platform's names and semantics over the matching Qt widgets.
#include <QValidator>
#include <memory>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ControlStrings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };

// Text that never takes the focus. With AutoSize (the default) its size follows the caption, which
// may hold line breaks; with WordWrap the width stays and the height follows.
class USERPROP_RUNTIME_EXPORT TLabel : public TGraphicControl {
  DECLARE_CLASS_INFO()
public:
  explicit TLabel(TComponent* owner);

  void SetCaption(const QString& caption) override;
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  // The control that the caption's accelerator (&x) focuses; null for none.
  TWinControl* FocusControl() const;
  void SetFocusControl(TWinControl* control);

  void Loaded() override;
  QLabel* LabelWidget() const;

protected:
  void ApplyColor() override;
  void MeasureBounds() override;

private:
  void ApplyText();
  void ApplyAlignment();
  void AdjustBounds();
  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool transparent_ = false;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
};

// What buttons, check boxes and radio buttons share: a caption that may wrap.
class USERPROP_RUNTIME_EXPORT TButtonControl : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  void SetCaption(const QString& caption) override;
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  QAbstractButton* ButtonWidget() const;

protected:
  TButtonControl(TComponent* owner, QAbstractButton* button);
  void BoundsChanged(bool sizeChanged) override;
  // The width left to the caption beside the indicator or inside the frame.
  virtual int CaptionWidth() const = 0;

private:
  void ApplyCaption();
  bool wordWrap_ = false;
};

class USERPROP_RUNTIME_EXPORT TButton : public TButtonControl {
  DECLARE_CLASS_INFO()
public:
  explicit TButton(TComponent* owner);

  // The action lends its caption, hint, visibility and enabled state, and runs when clicked.
  TAction* Action() const { return actionLink_.Action(); }
  void SetAction(TAction* action) { actionLink_.SetAction(action); }
  // Esc clicks the cancel button, Enter the default one, while they are usable on screen.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool cancel) { cancel_ = cancel; }
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  // Clicking hands this to the form, which a modal form closes with.
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }

  void Click() override;
  QPushButton* PushButtonWidget() const;

protected:
  int CaptionWidth() const override;

private:
  void ActionChanged(const TAction& action);
  TActionLink actionLink_;
  bool cancel_ = false;
  bool default_ = false;
  TModalResult modalResult_ = mrNone;
};

// OnClick runs whenever the checked state changes, by the user or by the program, except while the
// form description is being read; setting the state it already has runs nothing.
class USERPROP_RUNTIME_EXPORT TCheckBox : public TButtonControl {
  DECLARE_CLASS_INFO()
public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const;
  void SetChecked(bool checked);
  QCheckBox* CheckBoxWidget() const;

protected:
  int CaptionWidth() const override;
};

// Radio buttons with the same parent control form one group: checking one unchecks the others.
// OnClick runs when the button becomes checked. Only the checked button of a group is a tab stop.
class USERPROP_RUNTIME_EXPORT TRadioButton : public TButtonControl {
  DECLARE_CLASS_INFO()
public:
  explicit TRadioButton(TComponent* owner);
  bool Checked() const;
  // Unchecking leaves the group with none checked.
  void SetChecked(bool checked);
  QRadioButton* RadioButtonWidget() const;

protected:
  int CaptionWidth() const override;
};

// A one-line edit. MaxLength limits what the user types and pastes (0: no limit); a longer text set
// by the program is kept whole. OnChange runs on every change of the text, except while loading.
class USERPROP_RUNTIME_EXPORT TCustomEdit : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  ~TCustomEdit() override;

  // Qt lays out a line edit's whole text as soon as it is given (some 36 bytes a character), and
  // most edits sit on pages the user may never open: a text the program sets while the widget has
  // never been shown waits here and goes to the widget when it is first shown or reached, or when
  // anything asks for the widget. Every reader sees the same either way, and a text from the
  // program runs OnChange when it is set, never when it reaches the widget.
  QString Text() const;
  void SetText(const QString& text);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength);
  // A character other than #0 hides the text behind that character.
  QChar PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(QChar passwordChar);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  // Shown greyed while the edit is empty, to say what it is for; never part of Text.
  QString TextHint() const;
  void SetTextHint(const QString& hint);
  void SelectAll();

  // The widget, holding the text: from then on the edit gives it every text at once.
  QLineEdit* LineEditWidget() const;
  TNotifyEvent OnChange;

protected:
  TCustomEdit(TComponent* owner, QLineEdit* edit);
  // A derived edit's rule for what the user may type, checked after the length limit.
  virtual QValidator::State ValidateInput(QString& input, int& cursor) const;
  virtual void Change();
  void FillWidget() override;

private:
  class TEditValidator;
  friend class TEditValidator;
  // The widget as it is, without handing it a text that waits.
  QLineEdit* OwnLineEdit() const;
  QString waitingText_;  // while the widget is stale
  bool handingOver_ = false;
  int maxLength_ = 0;
  int acceptedLength_ = 0;
  QChar passwordChar_;
};

class USERPROP_RUNTIME_EXPORT TEdit : public TCustomEdit {
  DECLARE_CLASS_INFO()
public:
  explicit TEdit(TComponent* owner);
};

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit. Lines are the memo's text split at line breaks; no word wrap unless asked.
// Enter types a line break (WantReturns), so it reaches no default button.
class USERPROP_RUNTIME_EXPORT TMemo : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;

  TControlStrings& Lines() { return *lines_; }
  const TControlStrings& Lines() const { return *lines_; }
  // The whole text, lines separated by LF; U+2028 and U+2029 are line breaks like CR LF, LF and CR.
  QString Text() const;
  void SetText(const QString& text);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle scrollBars);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool wantReturns) { wantReturns_ = wantReturns; }

  bool WantsSpecialKey(std::uint16_t key) const override;
  QPlainTextEdit* PlainTextEditWidget() const;
  TNotifyEvent OnChange;

private:
  std::unique_ptr<TControlStrings> lines_;
  bool wordWrap_ = false;
  bool wantReturns_ = true;
  TScrollStyle scrollBars_ = ssNone;
};

enum TComboBoxStyle : std::uint8_t { csDropDown, csDropDownList };

// A drop-down list (csDropDownList) or an edit with a drop-down list (csDropDown). ItemIndex -1 is
// "no item"; the combo never selects an item by itself, and an index naming no item selects none.
// OnChange runs when the user picks an item or types, not when the program changes the selection.
class USERPROP_RUNTIME_EXPORT TComboBox : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  TControlStrings& Items() { return *items_; }
  const TControlStrings& Items() const { return *items_; }
  int ItemIndex() const;
  void SetItemIndex(int index);
  // csDropDownList: the selected item's text, and setting it selects the item with that text.
  QString Text() const;
  void SetText(const QString& text);
  int DropDownCount() const;
  void SetDropDownCount(int count);

  void Loaded() override;
  QComboBox* ComboBoxWidget() const;
  TNotifyEvent OnChange;

private:
  class TComboBoxItems;
  friend class TComboBoxItems;
  // Runs a change of the program's with OnChange held back.
  void ProgramChange(const std::function<void()>& change);
  // Makes the widget editable or not, as style_ says.
  void ApplyStyle();
  std::unique_ptr<TControlStrings> items_;
  TComboBoxStyle style_ = csDropDown;
  // A description sets the style it wants: applied once the description is read, so that a combo box
  // is not made editable first and taken apart again.
  bool stylePending_ = false;
  int programChanges_ = 0;
  // While the description is read the items may come after the index and the text.
  int loadedIndex_ = -1;
  QString loadedText_;
  bool loadedTextSet_ = false;
};
