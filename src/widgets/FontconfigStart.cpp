#include "widgets/FontconfigStart.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace widgets {

FontconfigStart::FontconfigStart() {
  try {
    reader_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: Qt reads the configuration itself, as it would anyway.
  }
}

FontconfigStart::~FontconfigStart() {
  if (reader_.joinable()) reader_.join();
}

}  // namespace widgets
