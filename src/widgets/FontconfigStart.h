// Fontconfig's configuration, read on a thread of its own while the
// application object connects to the display.
#pragma once

#include <thread>

namespace widgets {

// Reading fontconfig's configuration and font caches is the longest single
// step before the window can be laid out, and Qt does it only when the first
// widget asks for a font, after the application object is made. Made before
// the application object and ended after it, this reads them meanwhile; the
// font database then finds fontconfig ready, with the same configuration.
class FontconfigStart {
 public:
  FontconfigStart();
  ~FontconfigStart();  // waits until the configuration is read
  FontconfigStart(const FontconfigStart&) = delete;
  FontconfigStart& operator=(const FontconfigStart&) = delete;

 private:
  std::thread reader_;
};

}  // namespace widgets
