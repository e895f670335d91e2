// The window icon's sizes as premultiplied ARGB32 pixels, made from the
// icon's PNG files when the program is built (window_icon_pixels), so that
// setting the icon decodes nothing.
#pragma once

#include <cstdint>
#include <span>

struct WindowIconImage {
  int side;                      // width and height in pixels
  const std::uint32_t* pixels;  // side * side, row by row
};

[[nodiscard]] std::span<const WindowIconImage> WindowIconImages();
