// The program's icon is built in and drawn at the sizes window systems ask for.
#include <QPixmap>
#include <gtest/gtest.h>

#include "app/ProgramIcon.h"

TEST(ProgramIcon, IsBuiltInAndDrawnAtEverySize) {
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 48, 256}) {
    const QImage image = icon.pixmap(size, size).toImage();
    ASSERT_FALSE(image.isNull()) << size;
    EXPECT_EQ(image.width(), size);
    // The blue tile at the middle, drawn, not an empty picture.
    EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 0) << size;
  }
}
