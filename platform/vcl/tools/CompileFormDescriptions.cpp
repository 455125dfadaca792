// compile_form_descriptions: the build's step from form descriptions to the C++ source that embeds
// them compiled (platform/vcl/CompiledForm.h) and registers them while the binary is loaded, as
// embed_resources does for other files.
//   compile_form_descriptions OUT.cpp [RESOURCE FILE SHOWN_PATH] ...
// A description that does not parse stops the build with the reader's own message.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstdio>

#include "platform/sysutils/Exception.h"
#include "platform/vcl/CompiledForm.h"
#include "platform/vcl/FormParser.h"

namespace {

QByteArray ByteList(const QByteArray& bytes) {
  QByteArray list;
  list.reserve(bytes.size() * 5);
  for (const char byte : bytes) list += "0x" + QByteArray::number(static_cast<unsigned char>(byte), 16) + ',';
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: compile_form_descriptions OUT.cpp [RESOURCE FILE SHOWN_PATH] ...\n");
    return 2;
  }
  QByteArray source =
      "// Generated from the form descriptions by compile_form_descriptions; do not edit.\n"
      "#include \"platform/sysutils/Resources.h\"\n#include <span>\nnamespace {\n";
  QByteArray entries;
  for (int i = 2; i < argc; i += 3) {
    const QByteArray parts[] = {argv[i], argv[i + 1], argv[i + 2]};
    QFile file(QString::fromLocal8Bit(parts[1]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "compile_form_descriptions: cannot read %s\n", parts[1].constData());
      return 1;
    }
    QByteArray compiled;
    try {
      const QString where = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[2]));
      compiled = CompileFormDescription(ParseFormDescription(file.readAll(), where));
    } catch (const Exception& error) {
      std::fprintf(stderr, "%s: %s\n", parts[2].constData(), error.what());
      return 1;
    }
    const QByteArray index = QByteArray::number((i - 2) / 3);
    source += "const unsigned char data" + index + "[] = {" + ByteList(compiled) + " 0};\n";
    entries += "  {\"" + parts[0] + "\", reinterpret_cast<const char*>(data" + index + "), " +
               QByteArray::number(compiled.size()) + ", \"" + parts[2] + "\"},\n";
  }
  source += "const ResourceEntry entries[] = {\n" + entries + "};\n";
  source += "const ResourceRegistration registration{entries};\n}  // namespace\n";
  QSaveFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size() || !out.commit()) {
    std::fprintf(stderr, "compile_form_descriptions: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
