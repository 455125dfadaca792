/*
 * Keeps a form's size, visibility, focus and modal run in step with its top-level widget. frame_
 * bridges the outer bounds that the form counts in and the client size that Qt works with.
 * SetVisible runs OnShow, places the window and settles the focus; Close asks CloseQuery, ends a
 * modal loop and hides the form. ShowModal and Close work together through visible_, loop_ and
 * modalResult_, so the order in which these change matters.
 */
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FocusRing.h"
#include "platform/vcl/KeyPath.h"

namespace {

// The window of a form: closing it from the title bar closes the form the platform's way.
class TFormWindow : public QWidget {
public:
  TFormWindow() : QWidget(nullptr, Qt::Window) {}
  TCustomForm* form = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override {
    // A form already hidden, or a window not yet tied to one, closes Qt's way. Otherwise the event
    // is refused and Close decides, so CloseQuery can keep the window open.
    if (!form || !form->Visible()) return QWidget::closeEvent(event);
    event->ignore();
    RunGuarded([this] { form->Close(); });
  }
};

void CollectTabOrder(const TWinControl* parent, std::vector<TWinControl*>& list) {
  for (TWinControl* child : parent->TabList()) {
    list.push_back(child);
    CollectTabOrder(child, list);
  }
}

// The platform font is set before the first window exists: set later, it would be pushed to every
// widget already made, and each of them would lay itself out again.
QWidget* NewFormWindow() {
  EnsurePlatformFont();
  return new TFormWindow;
}

}  // namespace

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner, NewFormWindow()) {
  static_cast<TFormWindow*>(Widget())->form = this;
  visible_ = false;
  InstallKeyPath();
  InstallFocusRing();
}

TCustomForm::~TCustomForm() {
  if (loop_) loop_->quit();
}

void TCustomForm::SetCaption(const QString& caption) {
  TWinControl::SetCaption(caption);
  Widget()->setWindowTitle(caption);
}

QString TCustomForm::Caption() const { return Widget()->windowTitle(); }

QSize TCustomForm::FrameSize() const {
  const QWidget* w = Widget();
  if (!w->isVisible()) return frame_;
  const QSize outer = w->frameGeometry().size(), inner = w->geometry().size();
  return outer - inner;
}

int TCustomForm::ClientWidth() const { return Width() - frame_.width(); }
int TCustomForm::ClientHeight() const { return Height() - frame_.height(); }
void TCustomForm::SetClientWidth(int value) { SetWidth(value + frame_.width()); }
void TCustomForm::SetClientHeight(int value) { SetHeight(value + frame_.height()); }

void TCustomForm::ApplyBounds() { Widget()->resize(ClientWidth(), ClientHeight()); }

// The constraints count the frame in, Qt's minimum does not: MinWidth 472 with a frame 10 wide
// gives 462. A minimum of 0 would go negative, hence the floor.
void TCustomForm::ApplyMinimumSize() {
  Widget()->setMinimumSize(std::max(0, Constraints().MinWidth - frame_.width()),
                           std::max(0, Constraints().MinHeight - frame_.height()));
}

bool TCustomForm::WidgetEvent(QWidget* widget, QEvent* event) {
  if (widget != Widget()) return TWinControl::WidgetEvent(widget, event);
  if (event->type() == QEvent::Show) {
    // The frame is known only once the window manager has decorated the window.
    const QSize frame = FrameSize();
    if (frame != frame_ && frame.isValid()) {
      // Measured against the old frame, so the client area keeps its size and the outer bounds
      // change instead: a client of 400 by 300 with a new frame of 10 by 30 gives bounds of 410 by
      // 330.
      const int clientWidth = ClientWidth(), clientHeight = ClientHeight();
      frame_ = frame;
      bounds_.setSize(QSize(clientWidth, clientHeight) + frame_);
      ApplyMinimumSize();
      FrameChanged();
    }
  } else if (event->type() == QEvent::Resize) {
    const QSize client = Widget()->size();
    // A resize that already matches the bounds, such as one made by ApplyBounds, is not fed back
    // into SetBounds.
    if (client != QSize(ClientWidth(), ClientHeight()))
      SetBounds(Left(), Top(), client.width() + frame_.width(), client.height() + frame_.height());
  }
  return TWinControl::WidgetEvent(widget, event);
}

TWinControl* TCustomForm::ActiveControl() const {
  TControl* control = FindControl(Widget()->focusWidget());
  for (; control && control != this; control = control->Parent())
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) return windowed;
  return nullptr;
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (!control) return;
  // A control that can't take the focus yet has its widget remembered, for SetVisible to focus
  // once the window is shown.
  if (Showing() && control->CanFocus())
    control->SetFocus();
  else
    pendingFocus_ = control->Widget();
}

std::vector<TWinControl*> TCustomForm::TabOrderList() const {
  std::vector<TWinControl*> list;
  CollectTabOrder(this, list);
  return list;
}

TWinControl* TCustomForm::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  const std::vector<TWinControl*> list = TabOrderList();
  const int count = static_cast<int>(list.size());
  if (count == 0) return nullptr;
  auto it = std::find(list.begin(), list.end(), current);
  // An unknown or null current starts just outside the list: with 3 controls, forward goes from -1
  // to 0 and backward from 3 to 2.
  int index = it == list.end() ? (forward ? -1 : count) : static_cast<int>(it - list.begin());
  for (int step = 0; step < count; ++step) {
    // Adding count before the second remainder keeps the index from going negative, as C++ gives
    // -1 % 3 as -1: backward from 0 among 3 controls leads to 2.
    index = ((forward ? index + 1 : index - 1) % count + count) % count;
    TWinControl* candidate = list[static_cast<std::size_t>(index)];
    if (candidate == current) break;
    if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop())) return candidate;
  }
  return nullptr;
}

void TCustomForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) next->SetFocus();
}

void TCustomForm::SetVisible(bool visible) {
  if (!visible) {
    visible_ = false;
    Widget()->hide();
    return;
  }
  if (!visible_) {
    // Set before DoShow, so that a handler which closes the form can clear it and the check below
    // sees that.
    visible_ = true;
    try {
      DoShow();
    } catch (...) {
      // A form whose opening failed is never left on screen half-filled.
      visible_ = false;
      Widget()->hide();
      throw;
    }
    if (!visible_) return;  // a handler closed it again
  }
  if (!Widget()->isVisible()) {
    if (!Widget()->testAttribute(Qt::WA_Moved)) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        Widget()->move(area.center() - QPoint(Width() / 2, Height() / 2));
      }
    }
    Widget()->show();
    Widget()->activateWindow();
    if (pendingFocus_) {
      if (TControl* pending = FindControl(pendingFocus_); auto* w = dynamic_cast<TWinControl*>(pending))
        if (w->CanFocus()) w->SetFocus();
      pendingFocus_.clear();
    }
    if (!ActiveControl())
      if (TWinControl* first = FindNextControl(nullptr, true, true)) first->SetFocus();
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

TModalResult TCustomForm::ShowModal() {
  if (visible_ || loop_)
    throw EFormError(QStringLiteral("Внутренняя ошибка программы: видимое окно нельзя сделать модальным"));
  Widget()->setWindowModality(Qt::ApplicationModal);
  modalResult_ = mrNone;
  QEventLoop loop;
  loop_ = &loop;
  // Runs on every way out, exceptions included. Declared after the loop, it is destroyed first, so
  // loop_ is cleared before the loop it points to goes.
  struct Reset {
    TCustomForm* form;
    ~Reset() {
      form->loop_ = nullptr;
      form->Widget()->hide();
      form->visible_ = false;
      form->Widget()->setWindowModality(Qt::NonModal);
    }
  } reset{this};
  Show();
  // OnShow may already have set a result or closed the form. quit() has no effect on a loop not
  // yet running, so exec() would then wait with nothing to end it.
  if (modalResult_ == mrNone && visible_) loop.exec();
  return modalResult_;
}

void TCustomForm::Close() {
  bool closing = false;
  try {
    closing = CloseQuery();
  } catch (...) {
    modalResult_ = mrNone;
    throw;
  }
  if (!closing) {
    // A refused close drops the result that asked for it, so the modal loop runs on and a later
    // Close doesn't report a stale one.
    modalResult_ = mrNone;
    return;
  }
  if (loop_) {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    loop_->quit();
  }
  Hide();
}

// In a modal run a result asks for closing through Close, so CloseQuery may still refuse it;
// otherwise it is just stored.
void TCustomForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  if (loop_ && result != mrNone) Close();
}

void TCustomForm::ApplyTabChain() {
  // Keep the toolkit's own focus chain in the platform's tab order too.
  const std::vector<TWinControl*> list = TabOrderList();
  for (std::size_t i = 1; i < list.size(); ++i) QWidget::setTabOrder(list[i - 1]->Widget(), list[i]->Widget());
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  ApplyTabChain();
}

void TCustomForm::AfterConstruction() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
  if (OnDestroy) OnDestroy(this);
}

BEGIN_CLASS_INFO(TCustomForm, TWinControl)
    .Bool(QStringLiteral("KeyPreview"), &TCustomForm::SetKeyPreview)
    .Reference(QStringLiteral("ActiveControl"), &TCustomForm::SetActiveControl)
    .Event(QStringLiteral("OnCreate"), &TCustomForm::OnCreate)
    .Event(QStringLiteral("OnShow"), &TCustomForm::OnShow)
    .Event(QStringLiteral("OnDestroy"), &TCustomForm::OnDestroy)
    .Event(QStringLiteral("OnKeyDown"), &TCustomForm::OnKeyDown) END_CLASS_INFO()

IMPLEMENT_EMPTY_CLASS_INFO(TForm, TCustomForm)

TFrame::TFrame(TComponent* owner) : TWinControl(owner) {}

// A visible alClient child fills the frame, so its answer counts: if its constraints don't limit
// its bounds, the frame's don't either. Nested frames are asked in turn.
bool TFrame::ConstraintsLimitOwnBounds() const {
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* child = Controls(i);
    if (child->Visible() && child->Align() == alClient && !child->ConstraintsLimitOwnBounds()) return false;
  }
  return true;
}

void TFrame::Loaded() {
  // The constraints were read before the children: only now is it known whether they bound it.
  ApplyMinimumSize();
  TWinControl::Loaded();
}

BEGIN_CLASS_INFO(TFrame, TWinControl).Bool(QStringLiteral("AutoScroll"), &TFrame::SetAutoScroll) END_CLASS_INFO()
