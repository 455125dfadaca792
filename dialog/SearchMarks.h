#pragma once
// The marks a search puts on the controls that show a word it found: each marked widget is drawn
// as always, then tinted and framed in its palette's highlight colour, so that the mark reads in a
// light and a dark palette alike and the widget's own text stays as it is. Nothing is added to the
// widget tree, so a screen reader sees the page as it was.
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

private:
  std::vector<QPointer<QObject>> painters_;
};
