#pragma once
// Gives the offscreen platform's screen another size for as long as it lives, so that a test can
// open the dialog on a roomy screen and on a small one within one program. Sizes are the screen's
// own pixels, as in the platform's configuration; under QT_SCALE_FACTOR the program sees fewer.

class ScreenSizeScope {
public:
  ScreenSizeScope(int width, int height);
  ~ScreenSizeScope();
  ScreenSizeScope(const ScreenSizeScope&) = delete;
  ScreenSizeScope& operator=(const ScreenSizeScope&) = delete;
  // False where the window system's screens cannot be changed (a real X server).
  bool Applied() const { return applied_; }
  // The screen is at least as large as asked, resized or so already.
  bool AtLeast() const { return atLeast_; }

private:
  bool applied_ = false;
  bool atLeast_ = false;
  int width_ = 0, height_ = 0;  // what the screen had before
};
