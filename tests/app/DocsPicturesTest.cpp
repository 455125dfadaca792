// The README's pictures are the ones the current code draws (make_docs_pictures): a picture of a
// window that has since changed (another caption, another size, colour names it no longer shows)
// fails here. The comparison forgives what font rendering may vary between machines (the edges of
// glyphs), not a changed text or layout.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pixels whose colour moved by more than a glyph edge's shading does.
int ClearlyDifferentPixels(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())}) > 64)
        ++different;
    }
  return different;
}

}  // namespace

TEST(DocsPictures, TheCommittedPicturesAreTheOnesTheCurrentCodeDraws) {
  QTemporaryDir drawn;
  ASSERT_TRUE(drawn.isValid());
  QProcess make;
  make.setProcessChannelMode(QProcess::ForwardedChannels);
  make.start(QStringLiteral(USERPROP_DOCS_PICTURES_PATH), {drawn.path(), QStringLiteral(USERPROP_HOST_PATH)});
  ASSERT_TRUE(make.waitForFinished(180000));
  ASSERT_EQ(make.exitCode(), 0);
  for (const char* name : {"dialog.png", "lookup.png"}) {
    SCOPED_TRACE(name);
    const QImage committed(QStringLiteral(USERPROP_SOURCE_DIR "/docs/") + QLatin1String(name));
    const QImage current(QDir(drawn.path()).filePath(QLatin1String(name)));
    ASSERT_FALSE(current.isNull());
    const char* remedy = "; run `cmake --build build --target docs_pictures` and commit docs/";
    ASSERT_EQ(committed.size(), current.size()) << "docs/" << name << " is not what the code draws" << remedy;
    const QImage a = committed.convertToFormat(QImage::Format_RGB32), b = current.convertToFormat(QImage::Format_RGB32);
    // One pixel in ten thousand (some sixty here): a changed letter moves more.
    EXPECT_LE(ClearlyDifferentPixels(a, b), a.width() * a.height() / 10000)
        << "docs/" << name << " is not what the code draws" << remedy;
  }
}
