#pragma once
// Errors that reach the application's handler are reported the way the host reports them, in a
// modal message box, and the user dismisses each box with Enter as soon as it is up. Key presses
// then arrive in the middle of the key press whose handler raised.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/vcl/Application.h"

struct MessageBoxReports {
  std::vector<QString> reported;
  std::function<void()> afterEachReport;  // what changes while the box is up
  TExceptionHandler previous;

  MessageBoxReports() {
    previous = SetApplicationExceptionHandler([this](const std::exception& e) {
      reported.push_back(QString::fromUtf8(e.what()));
      if (afterEachReport) afterEachReport();
      QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
      });
      QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), QString::fromUtf8(e.what()));
    });
  }
  ~MessageBoxReports() { SetApplicationExceptionHandler(previous); }
  MessageBoxReports(const MessageBoxReports&) = delete;
  MessageBoxReports& operator=(const MessageBoxReports&) = delete;
};
