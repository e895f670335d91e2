// An image as PNG bytes, written for speed: the diagram holds a few dozen flat
// colours, so it goes out as an indexed image (one byte a pixel, which libpng
// writes without trying row filters), decoding to exactly the same pixels as
// the truecolour image at a fraction of the cost. An image of more than 256
// colours is written in truecolour.
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace widgets {

// Empty when the image is null or the encoder refuses it.
[[nodiscard]] std::optional<QByteArray> PngBytes(const QImage& image);

}  // namespace widgets
