#pragma once
#include <QString>
#include <memory>

class QTemporaryFile;

struct IClientObject;

// Opens the object's form (its opening sequence runs), selects the tree node with the caption when
// one is given, and writes a picture of the whole window to `file`. The form is not closed, so
// nothing of what a dialog keeps at its closing (its window, its page) is written; it goes when
// the object is released.
void WriteScreenshot(IClientObject& object, const QString& file, const QString& selectCaption);

// A picture is taken on Qt's offscreen platform, whose own screen (800×600) is smaller than any
// desk's and would cut the tree's captions: its screen is 1920×1080 at 96 dots per inch unless
// QT_QPA_PLATFORM already gives the offscreen platform a configuration file. Made before the
// application, kept until the application has read the file.
class THeadlessScreen {
public:
  THeadlessScreen();
  ~THeadlessScreen();
  THeadlessScreen(const THeadlessScreen&) = delete;
  THeadlessScreen& operator=(const THeadlessScreen&) = delete;

private:
  std::unique_ptr<QTemporaryFile> config_;
};
