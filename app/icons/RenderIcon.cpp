// Draws the program's SVG icon into PNG files at fixed sizes, once, when the program is built: a
// window icon from PNGs needs no icon-engine plugin at start-up, where the SVG one costs a plugin
// load and a parse on every start.
//   render_program_icon ICON.svg OUTPUT_FOLDER SIZE...
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s ICON.svg OUTPUT_FOLDER SIZE...\n", argv[0]);
    return 2;
  }
  // The image-format plugins are found through the application's library paths.
  const QCoreApplication application(argc, argv);
  const QString svg = QString::fromLocal8Bit(argv[1]);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = QByteArray(argv[i]).toInt();
    QImageReader reader(svg, "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    const QString output = QStringLiteral("%1/%2.png").arg(folder).arg(size);
    if (image.isNull() || image.size() != QSize(size, size) || !image.save(output, "PNG")) {
      std::fprintf(stderr, "%s: cannot draw %s at %d px into %s: %s\n", argv[0], argv[1], size,
                   output.toLocal8Bit().constData(), reader.errorString().toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
