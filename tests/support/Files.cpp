/*
 * Both functions report a failed open through GoogleTest; ReadBytes then still returns an empty
 * array, while WriteBytes leaves without writing.
 */
#include "tests/support/Files.h"

#include <QFile>
#include <gtest/gtest.h>

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << path.toStdString();
  return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << "cannot write " << path.toStdString();
  file.write(bytes);
}
