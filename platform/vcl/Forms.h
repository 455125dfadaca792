#pragma once
// Forms and frames: top-level windows with focus traversal and modal showing. What a key press
// does inside a form is the key path's (KeyPath.h).
#include <QEventLoop>
#include <QPointer>

#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Keys.h"

using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2;

class USERPROP_RUNTIME_EXPORT TCustomForm : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  void SetCaption(const QString& caption) override;
  QString Caption() const override;
  bool IsContainer() const override { return true; }

  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int value) override;
  void SetClientHeight(int value) override;
  // Outer size minus client size: what the window frame adds.
  QSize FrameSize() const;

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool keyPreview) { keyPreview_ = keyPreview; }

  // The control that has the focus in this form, or null.
  TWinControl* ActiveControl() const;
  void SetActiveControl(TWinControl* control);
  // Every windowed control of the form, in the order Tab visits them.
  std::vector<TWinControl*> TabOrderList() const;
  // Moves the focus to the next (or previous) control that can take it, wrapping around.
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;

  void SetVisible(bool visible) override;
  // Shows the form and returns when it is closed, with the modal result.
  TModalResult ShowModal();
  // Closes unless CloseQuery says no: then the form stays open, with no modal result yet. When
  // CloseQuery raises, the form stays open likewise and the exception passes on.
  void Close();
  bool Modal() const { return loop_ != nullptr; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);

  TNotifyEvent OnCreate, OnShow, OnDestroy;
  TKeyEvent OnKeyDown;

  void Loaded() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

protected:
  virtual void DoShow();
  // Asked by Close before the form closes; false keeps it open.
  virtual bool CloseQuery() { return true; }
  // The window frame became known or changed; FrameSize() counts 0 until the window is first
  // shown, so what was sized from it before may need its frame now.
  virtual void FrameChanged() {}
  void ApplyBounds() override;
  void ApplyMinimumSize() override;
  bool WidgetEvent(QWidget* widget, QEvent* event) override;

private:
  void ApplyTabChain();
  bool keyPreview_ = false;
  QSize frame_{0, 0};
  TModalResult modalResult_ = mrNone;
  QEventLoop* loop_ = nullptr;
  QPointer<QWidget> pendingFocus_;
};

class USERPROP_RUNTIME_EXPORT TForm : public TCustomForm {
  DECLARE_CLASS_INFO()
public:
  using TCustomForm::TCustomForm;
};

// A frame: a reusable piece of a form with its own description, placed in a parent at run time.
class USERPROP_RUNTIME_EXPORT TFrame : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TFrame(TComponent* owner);
  bool IsContainer() const override { return true; }
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool autoScroll) { autoScroll_ = autoScroll; }
  // A frame that a scroll box fills scrolls what does not fit in that box, so it takes whatever
  // height and width it is given; its Constraints stay what the window holding it keeps room for.
  bool ConstraintsLimitOwnBounds() const override;
  void Loaded() override;

private:
  bool autoScroll_ = true;
};
