/*
 * Panels and bevels draw their edges in small widgets that hold a pointer back to their control
 * and read its properties at each paint, so a setter stores the value and asks for a repaint. A
 * panel's edges also take room from its children, so its edge setters end in EdgesChanged, which
 * lays the children out again inside AlignRect. A splitter resizes the control it finds next to
 * it: a press records the starting point, size and limit in drag_, and each move or release works
 * out a new size from that record through DragTo. The splitter does not move itself; the parent's
 * alignment does.
 */
#include "platform/vcl/ExtCtrls.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Draws one bevel just inside `rect` and shrinks `rect` past it.
void DrawBevel(QPainter& painter, QRect& rect, TBevelCut cut, int width, const QPalette& palette) {
  // With no bevel `rect` stays as it is, so the next edge starts at the same place. EdgeWidth
  // likewise counts nothing for bvNone.
  if (cut == bvNone || width <= 0) return;
  // A space bevel draws nothing but still takes its width on each side, which is why EdgeWidth
  // counts it like a drawn one.
  if (cut == bvSpace) {
    rect.adjust(width, width, -width, -width);
    return;
  }
  const QColor shadow = palette.color(QPalette::Dark), light = palette.color(QPalette::Light);
  const QColor topLeft = cut == bvLowered ? shadow : light, bottomRight = cut == bvLowered ? light : shadow;
  // One ring a pixel wide per step, from the outside in: a 10 by 10 rect with width 2 is ringed
  // twice and leaves 6 by 6. The size test ends the loop once a wide bevel has used up a small
  // panel.
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn after the top and left lines, so the bottom-left and top-right corner pixels take this
    // colour.
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    rect.adjust(1, 1, -1, -1);
  }
}

class PanelWidget : public QFrame {
public:
  // Only the pointer is stored: the panel passes itself while it is still being constructed, so
  // its members must not be read before a paint.
  explicit PanelWidget(const TPanel* panel) : QFrame(NewControlWidgetParent()), panel_(panel) {}

protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);  // the border line, if any
    QPainter painter(this);
    // The rect inside the frame line. From here each edge shrinks it in turn (outer bevel, border,
    // inner bevel), and the caption is centred in what is left. EdgeWidth adds up the same parts,
    // so a new edge has to go into both.
    QRect rect = contentsRect();
    DrawBevel(painter, rect, panel_->BevelOuter(), panel_->BevelWidth(), palette());
    rect.adjust(panel_->BorderWidth(), panel_->BorderWidth(), -panel_->BorderWidth(), -panel_->BorderWidth());
    DrawBevel(painter, rect, panel_->BevelInner(), panel_->BevelWidth(), palette());
    if (!panel_->Caption().isEmpty()) {
      // The Inactive colour group is left out, so an enabled panel's caption looks the same in a
      // window that is not active.
      painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
      painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, panel_->Caption());
    }
  }

private:
  const TPanel* panel_;
};

class BevelWidget : public QWidget {
public:
  explicit BevelWidget(const TBevel* bevel) : QWidget(NewControlWidgetParent()), bevel_(bevel) {}

protected:
  void paintEvent(QPaintEvent*) override {
    if (bevel_->Shape() == bsSpacer) return;
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    // The first colour is the edge facing the light (top, left) on a lowered bevel.
    const QColor first = bevel_->Style() == bsLowered ? shadow : light;
    const QColor second = bevel_->Style() == bsLowered ? light : shadow;
    const int w = width(), h = height();
    // Both end points are drawn, so the last column is w - 1 and the last row h - 1.
    auto line = [&painter](const QColor& color, int x1, int y1, int x2, int y2) {
      painter.setPen(color);
      painter.drawLine(x1, y1, x2, y2);
    };
    switch (bevel_->Shape()) {
      case bsBox:
        line(first, 0, 0, w - 1, 0);
        line(first, 0, 0, 0, h - 1);
        line(second, 0, h - 1, w - 1, h - 1);
        line(second, w - 1, 0, w - 1, h - 1);
        break;
      case bsFrame:
        // An etched frame: a rectangle in each colour, one pixel apart.
        painter.setPen(second);
        // A one-pixel outline reaches one pixel past the size given, so this one covers columns 1
        // to w - 1 and the next one 0 to w - 2; together they just fill the widget. The second
        // colour goes first so that the first colour wins where the outlines cross.
        painter.drawRect(1, 1, w - 2, h - 2);
        painter.setPen(first);
        painter.drawRect(0, 0, w - 2, h - 2);
        break;
      case bsTopLine:
        line(first, 0, 0, w - 1, 0);
        line(second, 0, 1, w - 1, 1);
        break;
      case bsBottomLine:
        // The pair of lines sits against the bottom edge: at a height of 50 they are rows 48 and
        // 49.
        line(first, 0, h - 2, w - 1, h - 2);
        line(second, 0, h - 1, w - 1, h - 1);
        break;
      case bsLeftLine:
        line(first, 0, 0, 0, h - 1);
        line(second, 1, 0, 1, h - 1);
        break;
      case bsRightLine:
        line(first, w - 2, 0, w - 2, h - 1);
        line(second, w - 1, 0, w - 1, h - 1);
        break;
      case bsSpacer:
        break;
    }
  }

private:
  const TBevel* bevel_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new PanelWidget(this)) { SetBounds(0, 0, 185, 41); }

void TPanel::SetCaption(const QString& caption) {
  TWinControl::SetCaption(caption);
  // The widget paints the caption itself and is not told of the change. The caption takes no room
  // from the children, so no layout is needed.
  Widget()->update();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  EdgesChanged();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  bevelInner_ = cut;
  EdgesChanged();
}

void TPanel::SetBevelWidth(int width) {
  bevelWidth_ = std::max(width, 0);
  EdgesChanged();
}

void TPanel::SetBorderWidth(int width) {
  borderWidth_ = std::max(width, 0);
  EdgesChanged();
}

void TPanel::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  // The frame must be set before EdgesChanged, because EdgeWidth asks the widget for its frame
  // width.
  static_cast<QFrame*>(Widget())->setFrameStyle(style == bsSingle ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
  EdgesChanged();
}

// The room taken on one side, from the widget's edge to the children. With no frame, an outer
// bevel of width 1, a border of 2 and no inner bevel it is 0 + 1 + 2 + 0 = 3.
int TPanel::EdgeWidth() const {
  const int frame = static_cast<const QFrame*>(Widget())->frameWidth();
  return frame + (bevelOuter_ != bvNone ? bevelWidth_ : 0) + borderWidth_ + (bevelInner_ != bvNone ? bevelWidth_ : 0);
}

void TPanel::EdgesChanged() {
  Widget()->update();
  AlignControls();
}

QRect TPanel::AlignRect() const {
  const int edge = EdgeWidth();
  // An edge of 3 in a client area of 185 by 41 leaves 179 by 35 at (3, 3). A panel smaller than
  // its edges gives a size of 0, not a negative one.
  return QRect(edge, edge, std::max(0, ClientWidth() - 2 * edge), std::max(0, ClientHeight() - 2 * edge));
}

BEGIN_CLASS_INFO(TPanel, TWinControl)
    .Enum(QStringLiteral("BevelOuter"), &TPanel::SetBevelOuter, kBevelCutNames)
    .Enum(QStringLiteral("BevelInner"), &TPanel::SetBevelInner, kBevelCutNames)
    .Pixels(QStringLiteral("BevelWidth"), &TPanel::SetBevelWidth)
    .Pixels(QStringLiteral("BorderWidth"), &TPanel::SetBorderWidth)
    .Enum(QStringLiteral("BorderStyle"), &TPanel::SetBorderStyle, kBorderStyleNames) END_CLASS_INFO()

// ---------------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner, new BevelWidget(this)) {
  // A box drawn around controls must not take their clicks: a bevel only draws.
  Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape shape) {
  shape_ = shape;
  Widget()->update();
}

void TBevel::SetStyle(TBevelStyle style) {
  style_ = style;
  Widget()->update();
}

BEGIN_CLASS_INFO(TBevel, TGraphicControl)
    .Enum(QStringLiteral("Shape"), &TBevel::SetShape,
          {{"bsBox", bsBox},
           {"bsFrame", bsFrame},
           {"bsTopLine", bsTopLine},
           {"bsBottomLine", bsBottomLine},
           {"bsLeftLine", bsLeftLine},
           {"bsRightLine", bsRightLine},
           {"bsSpacer", bsSpacer}})
    .Enum(QStringLiteral("Style"), &TBevel::SetStyle, {{"bsLowered", bsLowered}, {"bsRaised", bsRaised}})
        END_CLASS_INFO()

// ---------------------------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner, new QWidget(NewControlWidgetParent())) {
  // 3 is the thickness for the left alignment set next, and so the width that users have to grab.
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
}

// At least 1, so that a drag cannot shrink the neighbour to nothing.
void TSplitter::SetMinSize(int size) { minSize_ = std::max(size, 1); }

// The size along the direction of the drag, for the neighbour and for the others in its row.
int TSplitter::SizeOf(const TControl* control) const { return Horizontal() ? control->Width() : control->Height(); }

TControl* TSplitter::Neighbour() const {
  if (!Parent() || Align() == alNone || Align() == alClient) return nullptr;
  // The nearest visible control of the same alignment on the side the splitter was aligned from.
  TControl* best = nullptr;
  int bestDistance = 0;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* c = Parent()->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    // Negative means no candidate: a control that overlaps the splitter or lies on its other side.
    // For a left splitter at 100, a panel ending at 100 has distance 0 and wins over one ending at
    // 40 with 60, while a panel from 103 to 153 gives -53 and is passed over.
    int distance = -1;
    switch (Align()) {
      case alLeft:
        distance = Left() - (c->Left() + c->Width());
        break;
      case alRight:
        distance = c->Left() - (Left() + Width());
        break;
      case alTop:
        distance = Top() - (c->Top() + c->Height());
        break;
      case alBottom:
        distance = c->Top() - (Top() + Height());
        break;
      default:
        break;
    }
    // At equal distances the control that comes first in the parent's list is kept.
    if (distance >= 0 && (!best || distance < bestDistance)) best = c, bestDistance = distance;
  }
  return best;
}

int TSplitter::MaxNeighbourSize(const TControl* neighbour) const {
  // What the parent's aligned row leaves free, less MinSize kept for the rest (the client control).
  const QRect area = Parent()->AlignRect();
  int used = 0;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    const TControl* c = Parent()->Controls(i);
    if (!c->Visible()) continue;
    const bool sameAxis = Horizontal() ? (c->Align() == alLeft || c->Align() == alRight)
                                       : (c->Align() == alTop || c->Align() == alBottom);
    // The splitter shares this axis, so its own thickness is counted too. The neighbour is not,
    // since its size is what is being worked out. In an area 400 wide, with 100 used and a MinSize
    // of 30, the neighbour may grow to 270.
    if (sameAxis && c != neighbour) used += SizeOf(c);
  }
  return (Horizontal() ? area.width() : area.height()) - used - minSize_;
}

void TSplitter::DragTo(int coordinate) {
  // Looked up again at every step: alignment keeps it next to the splitter while it resizes.
  TControl* neighbour = Neighbour();
  if (!neighbour) return;
  const int delta = coordinate - drag_.start;
  const bool growsWithDelta = Align() == alLeft || Align() == alTop;
  // Measured from the press, not from the last step, so that going past a limit and back leaves no
  // drift. From a start of 500 and a size of 100, a move to 530 gives 130 on the left but 70 on
  // the right.
  int size = drag_.startSize + (growsWithDelta ? delta : -delta);
  // The minimum is applied last, so it wins when the row is so full that maxSize is below it.
  size = std::max(std::min(size, drag_.maxSize), minSize_);
  if (size == SizeOf(neighbour)) return;
  // A right or bottom neighbour keeps its far edge; the parent's alignment then moves the splitter.
  switch (Align()) {
    case alLeft:
      neighbour->SetWidth(size);
      break;
    case alTop:
      neighbour->SetHeight(size);
      break;
    case alRight:
      // The left edge moves by what the width loses: a neighbour at 300 with width 100, cut to 70,
      // goes to 330 and still ends at 400.
      neighbour->SetBounds(neighbour->Left() + neighbour->Width() - size, neighbour->Top(), size, neighbour->Height());
      break;
    case alBottom:
      neighbour->SetBounds(neighbour->Left(), neighbour->Top() + neighbour->Height() - size, neighbour->Width(), size);
      break;
    default:
      break;
  }
}

bool TSplitter::WidgetEvent(QWidget* widget, QEvent* event) {
  if (widget != Widget()) return TGraphicControl::WidgetEvent(widget, event);
  switch (event->type()) {
    case QEvent::Enter:
      // Set on each entry, so the cursor follows an alignment changed since the last one.
      Widget()->setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      TControl* neighbour = Neighbour();
      if (!neighbour) break;
      // Global coordinates, because the splitter moves under the mouse during the drag and
      // positions relative to it would shift with every step.
      const QPointF global = mouse->globalPosition();
      drag_.active = true;
      drag_.start = static_cast<int>(Horizontal() ? global.x() : global.y());
      drag_.startSize = SizeOf(neighbour);
      // The limit is taken once here and holds for the whole drag.
      drag_.maxSize = MaxNeighbourSize(neighbour);
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // active is set only by a press that found a neighbour, so past this test the start values
      // in drag_ belong to the current drag.
      if (!drag_.active || !(mouse->buttons() & Qt::LeftButton)) break;
      const QPointF global = mouse->globalPosition();
      DragTo(static_cast<int>(Horizontal() ? global.x() : global.y()));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !drag_.active) break;
      const QPointF global = mouse->globalPosition();
      // The release position is applied as well, so the final size does not depend on a last move
      // event having come.
      DragTo(static_cast<int>(Horizontal() ? global.x() : global.y()));
      drag_.active = false;
      return true;
    }
    default:
      break;
  }
  return TGraphicControl::WidgetEvent(widget, event);
}

BEGIN_CLASS_INFO(TSplitter, TGraphicControl).Pixels(QStringLiteral("MinSize"), &TSplitter::SetMinSize) END_CLASS_INFO()
