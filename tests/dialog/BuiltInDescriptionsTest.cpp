#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/sysutils/Resources.h"
#include "platform/vcl/CompiledForm.h"
#include "platform/vcl/FormParser.h"

// Every description of the source tree is built in compiled, under its class's name, and reads back
// as the tree its text parses to now: a change to a .form that the build did not carry over fails.
TEST(BuiltInDescriptions, AreTheirTextsCompiled) {
  int checked = 0;
  for (const char* folder : {"pages", "dialog"}) {
    const QDir dir(QStringLiteral(USERPROP_SOURCE_DIR "/") + QLatin1String(folder));
    const QStringList files = dir.entryList({QStringLiteral("*.form")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << folder;
    for (const QString& name : files) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
      const TFormObject parsed = ParseFormDescription(file.readAll(), name);
      const ResourceEntry* entry = FindResource(parsed.className.toUpper());
      ASSERT_NE(entry, nullptr) << name.toStdString();
      EXPECT_EQ(QString::fromUtf8(entry->sourcePath), QLatin1String(folder) + u'/' + name);
      const QByteArray bytes = entry->Bytes();
      ASSERT_TRUE(IsCompiledFormDescription(bytes)) << name.toStdString();
      EXPECT_EQ(bytes, CompileFormDescription(parsed)) << name.toStdString();
      EXPECT_EQ(CompileFormDescription(ReadCompiledFormDescription(bytes, name)), bytes) << name.toStdString();
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}
