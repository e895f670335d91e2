// Build step: writes the C++ source of WindowIconImages() from the window
// icon's PNG files, each converted the way a pixmap stores it.
//
//   window_icon_pixels OUTPUT.cpp PNG...
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fputs("usage: window_icon_pixels OUTPUT.cpp PNG...\n", stderr);
    return 2;
  }
  QString text;
  QTextStream out(&text);
  out << "// Made by window_icon_pixels from the window icon's PNG files.\n"
         "#include \"WindowIconPixels.h\"\n\nnamespace {\n";
  QStringList entries;
  for (int i = 2; i < argc; ++i) {
    const QString path = QFile::decodeName(argv[i]);
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.width() != image.height()) {
      std::fprintf(stderr, "window_icon_pixels: %s: not a square PNG image\n", argv[i]);
      return 1;
    }
    const QString name = QStringLiteral("k%1").arg(image.width());
    out << "const std::uint32_t " << name << "[] = {";
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      out << "\n   ";
      for (int x = 0; x < image.width(); ++x) {
        out << QStringLiteral(" 0x%1,").arg(row[x], 8, 16, QLatin1Char('0'));
      }
    }
    out << "\n};\n";
    entries << QStringLiteral("{%1, %2}").arg(image.width()).arg(name);
  }
  out << "const WindowIconImage kImages[] = {" << entries.join(QStringLiteral(", "))
      << "};\n}  // namespace\n\n"
         "std::span<const WindowIconImage> WindowIconImages() { return kImages; }\n";
  out.flush();
  QSaveFile file(QFile::decodeName(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 ||
      !file.commit()) {
    std::fprintf(stderr, "window_icon_pixels: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
