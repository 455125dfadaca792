#include <QFont>
#include <QLabel>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/CaptionText.h"
#include "platform/vcl/StdCtrls.h"

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner, new QLabel(NewControlWidgetParent())) {
  QLabel* label = LabelWidget();
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  ApplyAlignment();
  SetBounds(0, 0, 65, 17);
  AdjustBounds();
}

QLabel* TLabel::LabelWidget() const { return static_cast<QLabel*>(Widget()); }

void TLabel::SetCaption(const QString& caption) {
  TGraphicControl::SetCaption(caption);
  ApplyText();
}

void TLabel::ApplyText() {
  // With a focus control Qt underlines the accelerator and focuses the buddy; without one the
  // platform still hides the marks.
  const QString lines = CaptionLines(Caption());
  LabelWidget()->setText(LabelWidget()->buddy() ? lines : WithoutAccelerators(lines));
  AdjustBounds();
  // The caption names its focus control for screen readers; a description names all at its end.
  if (TWinControl* control = FocusControl(); control && !Loading()) UpdateAccessibleNames(*control);
}

void TLabel::SetAutoSize(bool autoSize) {
  MeasureIfStale();
  autoSize_ = autoSize;
  AdjustBounds();
}

void TLabel::SetWordWrap(bool wordWrap) {
  MeasureIfStale();
  wordWrap_ = wordWrap;
  LabelWidget()->setWordWrap(wordWrap);
  AdjustBounds();
}

void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  ApplyColor();
}

void TLabel::ApplyColor() {
  TGraphicControl::ApplyColor();
  if (transparent_ && Widget()) Widget()->setAutoFillBackground(false);
}

void TLabel::SetAlignment(TAlignment alignment) {
  MeasureIfStale();
  alignment_ = alignment;
  ApplyAlignment();
}

void TLabel::SetLayout(TTextLayout layout) {
  layout_ = layout;
  ApplyAlignment();
}

void TLabel::ApplyAlignment() {
  const Qt::Alignment horizontal = alignment_ == taRightJustify ? Qt::AlignRight
                                   : alignment_ == taCenter     ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
  const Qt::Alignment vertical = layout_ == tlCenter   ? Qt::AlignVCenter
                                 : layout_ == tlBottom ? Qt::AlignBottom
                                                       : Qt::AlignTop;
  LabelWidget()->setAlignment(horizontal | vertical);
}

TWinControl* TLabel::FocusControl() const { return ComponentCast<TWinControl>(FindControl(LabelWidget()->buddy())); }

void TLabel::SetFocusControl(TWinControl* control) {
  TWinControl* previous = FocusControl();
  // Qt keeps the buddy as a guarded pointer, so a focus control freed first leaves none behind.
  LabelWidget()->setBuddy(control ? control->Widget() : nullptr);
  ApplyText();
  // The control this label no longer describes falls back to its group's caption.
  if (previous && previous != control && !Loading()) UpdateAccessibleNames(*previous);
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TLabel::AdjustBounds() {
  // A description gives the size it was drawn with; the text's own size counts once it is read.
  if (!autoSize_ || Loading()) return;
  // Measuring text is most of what a page costs to build, and most labels sit on pages nobody has
  // opened yet: one out of sight is measured when it is shown or its bounds are read.
  if (!LabelWidget()->isVisible()) return MarkBoundsStale();
  MeasureBounds();
}

void TLabel::MeasureBounds() {
  if (!autoSize_) return;
  QLabel* label = LabelWidget();
  QSize size = label->sizeHint();
  if (wordWrap_ && Width() > 0) size = QSize(Width(), label->heightForWidth(Width()));
  int width = size.width(), height = size.height();
  if (Align() == alTop || Align() == alBottom) width = Width();
  if (Align() == alLeft || Align() == alRight) height = Height();
  if (Align() == alClient) return;
  // A right-aligned text keeps its right edge where it was.
  const int left = alignment_ == taRightJustify && !wordWrap_ ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, height);
}

BEGIN_CLASS_INFO(TLabel, TGraphicControl)
    .Bool(QStringLiteral("AutoSize"), &TLabel::SetAutoSize)
    .Bool(QStringLiteral("WordWrap"), &TLabel::SetWordWrap)
    .Bool(QStringLiteral("Transparent"), &TLabel::SetTransparent)
    .Enum(QStringLiteral("Alignment"), &TLabel::SetAlignment,
          {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}})
    .Enum(QStringLiteral("Layout"), &TLabel::SetLayout,
          {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}})
    .Reference(QStringLiteral("FocusControl"), &TLabel::SetFocusControl)
    // The platform's character height, negative and in design pixels; family and style stay
    // those of the parent. The size counts from Loaded on, like the caption's.
    .Custom(QStringLiteral("Font.Height"), [](TComponent* c, const TFormValue& v, TFormReadContext& ctx) {
      const int height = ctx.Int(v);
      if (height >= 0)
        ctx.Fail(QStringLiteral("Font.Height: поддерживается только высота символа (отрицательное значение)"));
      QFont font;
      font.setPixelSize(ClassInfoBuilder<TLabel, TGraphicControl>::ScalePixels(-height, ctx.Scale()));
      static_cast<TLabel*>(c)->LabelWidget()->setFont(font);
    }) END_CLASS_INFO()
