#pragma once
// The layout pieces of a form: panels that hold controls, bevels that draw lines and boxes, and
// splitters by which the user resizes the control next to them.
#include "platform/sysutils/RuntimeExport.h"
#include "platform/vcl/Borders.h"
#include "platform/vcl/Controls.h"

// A container drawn with an optional border, an outer and an inner bevel, and a centred caption.
class USERPROP_RUNTIME_EXPORT TPanel : public TWinControl {
  DECLARE_CLASS_INFO()
public:
  explicit TPanel(TComponent* owner);
  bool IsContainer() const override { return true; }
  void SetCaption(const QString& caption) override;

  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut cut);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut cut);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  // The gap between the outer and the inner bevel.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);

  // Aligned children keep clear of the border and the bevels.
  QRect AlignRect() const override;

private:
  int EdgeWidth() const;
  void EdgesChanged();
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TBorderStyle borderStyle_ = bsNone;
};

enum TBevelShape : std::uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle : std::uint8_t { bsLowered, bsRaised };

// A line or box drawn in the shadow and highlight colours; a lowered line looks cut into the form.
class USERPROP_RUNTIME_EXPORT TBevel : public TGraphicControl {
  DECLARE_CLASS_INFO()
public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape shape);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle style);

private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

// A thin bar between two aligned controls: dragging it changes the width (the height, for top and
// bottom alignment) of the control aligned right before it on the same side, never below MinSize
// and within that control's constraints, and leaves at least MinSize to the rest of the parent.
class USERPROP_RUNTIME_EXPORT TSplitter : public TGraphicControl {
  DECLARE_CLASS_INFO()
public:
  explicit TSplitter(TComponent* owner);
  int MinSize() const { return minSize_; }
  void SetMinSize(int size);
  // The control that a drag resizes, or null when none lies next to the splitter.
  TControl* Neighbour() const;

protected:
  bool WidgetEvent(QWidget* widget, QEvent* event) override;

private:
  bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
  int SizeOf(const TControl* control) const;
  int MaxNeighbourSize(const TControl* neighbour) const;
  void DragTo(int globalCoordinate);

  int minSize_ = 30;
  struct {
    bool active = false;
    int start = 0;      // the mouse coordinate along the drag axis when the button went down
    int startSize = 0;  // the neighbour's size then
    int maxSize = 0;
  } drag_;
};
