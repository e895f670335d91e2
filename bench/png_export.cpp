// The PNG export's encoding, King Scale at the default scale 2 (482 x 1178),
// transparent and on the workspace grey:
//
//   PngEncode/qimage_save  the image saved as QImage::save writes it by default
//   PngEncode/export       the export's encoder (widgets::PngBytes)
//
// Each is timed alone (the drawing is made once, outside the timed part); the
// counters are the file's size and, from the export's encoder, whether its
// bytes decode to exactly the pixels of the default's (1 = yes).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include "scheme/SchemeFile.h"
#include "widgets/DiagramPainter.h"
#include "widgets/PngImage.h"

namespace {

QImage Drawing(bool background) {
  scheme::ElementList elements = scheme::DefaultElements();
  scheme::LoadScheme(QFile::encodeName(QStringLiteral(VELORIN_SCHEMES "/King Scale.ini")).toStdString(),
                     elements, scheme::MissingFile::kIsAnError);
  return widgets::DiagramImage(elements, 2, background);
}

QByteArray DefaultSave(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QImage Decoded(const QByteArray& bytes) {
  return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
}

void QImageSave(benchmark::State& state) {
  const QImage image = Drawing(state.range(0) != 0);
  QByteArray bytes;
  for (auto _ : state) {
    bytes = DefaultSave(image);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void Export(benchmark::State& state) {
  const QImage image = Drawing(state.range(0) != 0);
  QByteArray bytes;
  for (auto _ : state) {
    bytes = widgets::PngBytes(image).value_or(QByteArray());
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["same_pixels"] = Decoded(bytes) == Decoded(DefaultSave(image)) ? 1 : 0;
}

}  // namespace

BENCHMARK(QImageSave)->Name("PngEncode/qimage_save")->ArgName("background")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Export)->Name("PngEncode/export")->ArgName("background")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
