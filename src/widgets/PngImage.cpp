#include "widgets/PngImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QList>
#include <algorithm>

namespace widgets {
namespace {

// The same pixels with a colour table, or a null image above 256 colours.
// Unpremultiplied first, as PNG keeps its colours.
QImage Indexed(const QImage& image) {
  const QImage argb = image.convertToFormat(
      image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  QImage indexed(argb.size(), QImage::Format_Indexed8);
  if (argb.isNull() || indexed.isNull()) return {};
  // Opaque formats leave the top byte of a pixel undefined; the table's must be opaque.
  const QRgb opaque = argb.hasAlphaChannel() ? 0 : 0xff000000U;
  QList<QRgb> table;
  QRgb last = 0;
  uchar lastIndex = 0;
  bool any = false;
  const int width = argb.width();
  for (int y = 0; y < argb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* out = indexed.scanLine(y);
    for (int x = 0; x < width; ++x) {
      // Flat fills: the colour is nearly always the one before.
      if (!any || in[x] != last) {
        last = in[x];
        any = true;
        auto found = std::find(table.cbegin(), table.cend(), last | opaque);
        if (found == table.cend()) {
          if (table.size() == 256) return {};
          table.push_back(last | opaque);
          found = table.cend() - 1;
        }
        lastIndex = static_cast<uchar>(found - table.cbegin());
      }
      out[x] = lastIndex;
    }
  }
  indexed.setColorTable(table);
  return indexed;
}

}  // namespace

std::optional<QByteArray> PngBytes(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  const QImage indexed = Indexed(image);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // On Qt's scale of 0 to 100: zlib's level 3, which on these runs of one
  // index costs half the default level's time for a file a third larger.
  writer.setCompression(33);
  if (!writer.write(indexed.isNull() ? image : indexed)) return std::nullopt;
  return bytes;
}

}  // namespace widgets
