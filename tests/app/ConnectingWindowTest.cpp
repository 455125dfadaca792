// The window that stands in for the dialog while the host connects and loads.
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/ConnectingWindow.h"

TEST(ConnectingWindow, NamesTheServerAtOnceAndGivesWayToTheNextWindowOrTheScopesEnd) {
  {
    TConnectingWindow connecting(QStringLiteral("host db.example, port 5432, database userprop"));
    ASSERT_NE(connecting.Window(), nullptr);
    EXPECT_TRUE(connecting.Window()->isVisible());
    EXPECT_EQ(connecting.Window()->text(),
              QStringLiteral("Подключение к серверу…\nhost db.example, port 5432, database userprop"));
    (new QWidget(connecting.Window()))->show();  // a widget inside it is no other window
    EXPECT_NE(connecting.Window(), nullptr);
    QWidget dialog;
    dialog.show();
    EXPECT_EQ(connecting.Window(), nullptr);
  }
  QPointer<QLabel> left;
  {
    TConnectingWindow connecting(QStringLiteral("server.db"));
    left = connecting.Window();
    ASSERT_NE(left, nullptr);
  }
  EXPECT_EQ(left, nullptr);
}
