// The host's Qt windows in Russian: what Qt's own dialogs and buttons say once the host has
// installed Qt's translations, and that they go with the object that installed them.
#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/QtTranslations.h"

namespace {
QString CancelText() {
  const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  return buttons.button(QDialogButtonBox::Cancel)->text();
}
}  // namespace

TEST(QtTranslations, QtsOwnWindowsSpeakRussianInTheHost) {
  {
    const QtRussianTranslations translations;
    ASSERT_TRUE(translations.Loaded()) << "Qt's translations are not in " << translations.Folder().toStdString();
    const QColorDialog colours;
    EXPECT_EQ(colours.windowTitle().toStdString(), "Выбор цвета");
    QMessageBox box(QMessageBox::Question, QStringLiteral("Параметры пользователя"), QStringLiteral("Сохранить?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), "&Да");
    EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), "&Нет");
    EXPECT_EQ(CancelText().toStdString(), "Отмена");
  }
  EXPECT_EQ(CancelText().toStdString(), "Cancel");
}
