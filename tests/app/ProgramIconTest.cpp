// The program's icon is built in and drawn at the sizes window systems ask for.
#include <QPixmap>
#include <gtest/gtest.h>

#include "app/ProgramIcon.h"

TEST(ProgramIcon, IsBuiltInAndDrawnAtEverySize) {
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  ASSERT_FALSE(icon.availableSizes().isEmpty());
  // Drawn sizes, sizes between them (scaled down from the next one up), and one beyond the biggest,
  // which gets the biggest and no more.
  for (const auto& [asked, given] :
       {std::pair{16, 16}, {20, 20}, {32, 32}, {48, 48}, {100, 100}, {256, 256}, {512, 256}}) {
    const QImage image = icon.pixmap(asked, asked).toImage();
    ASSERT_FALSE(image.isNull()) << asked;
    EXPECT_EQ(image.size(), QSize(given, given)) << asked;
    // The blue tile at the middle, drawn, not an empty picture; the corner outside the rounded tile
    // stays clear.
    EXPECT_GT(qAlpha(image.pixel(given / 2, given / 2)), 0) << asked;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << asked;
  }
}
