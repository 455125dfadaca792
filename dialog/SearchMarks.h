#pragma once
// The marks a search puts on the controls it found: a frame in the palette's highlight colour drawn
// around each control, a few pixels outside it, and a faint tint of the same colour behind it, both
// painted by the control's parent before the control paints itself. So the control's own text and
// glyphs (the dots of ё, the tops of capitals) are never painted over, and the mark reads in a light
// and a dark palette alike. Nothing is added to the widget tree, so a screen reader sees the page as
// it was.
#include <QPointer>
#include <QWidget>
#include <vector>

class TSearchMarks {
public:
  TSearchMarks() = default;
  ~TSearchMarks() { Clear(); }
  TSearchMarks(const TSearchMarks&) = delete;
  TSearchMarks& operator=(const TSearchMarks&) = delete;

  // Marks these widgets, and only these.
  void Mark(const std::vector<QWidget*>& widgets);
  void Clear();
  // Whether the widget carries a mark now.
  static bool IsMarked(const QWidget* widget);
  // How far outside the widget the frame lies, in pixels.
  static constexpr int kMargin = 3;

private:
  std::vector<QPointer<QObject>> painters_;
};
