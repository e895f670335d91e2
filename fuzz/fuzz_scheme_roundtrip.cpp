// A whole scheme through real files: any bytes as a scheme file, loaded by
// LoadScheme, saved back into that same file by SaveScheme and loaded again.
// The second load must give the same 32 colours and 32 hints as the first:
// whatever a file held, a save writes back what the window shows.
//
// Three things the file rules themselves change, and which are allowed for:
// - a hint is stored in its file form, and a value is read back cut to 1023
//   bytes, so a hint without "|" comes back doubled (and then maybe cut);
// - every read takes one pair of quotes off a value, so a hint whose file
//   form is itself in quotes (from a file with two pairs) loses them;
// - a colour of -2147483648 (from "$80000000") is written in decimal, which
//   ParseInt rejects: the one value a save cannot write back. It is set to 0
//   before the save and so skipped.
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "scheme/Errors.h"
#include "scheme/HintText.h"
#include "scheme/ProfileLines.h"
#include "scheme/SchemeFile.h"
#include "scheme/TreeElement.h"

namespace {

constexpr std::size_t kMaxRead = 1023;

const std::string& SchemePath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/velorin-fuzz-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    return dir + "/scheme.ini";
  }();
  static const bool cleaned = [] {
    std::atexit([] {
      ::unlink(path.c_str());
      ::rmdir(path.substr(0, path.rfind('/')).c_str());
    });
    return true;
  }();
  (void)cleaned;
  return path;
}

// As the window holds them before a load: anything a file might not hold.
scheme::ElementList Before() {
  scheme::ElementList elements = scheme::DefaultElements();
  for (scheme::TreeElement& e : elements) {
    e.color = 7;
    e.hint += "\rbefore";
  }
  return elements;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = SchemePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  scheme::ElementList first = Before();
  try {
    scheme::LoadScheme(path, first);
  } catch (const scheme::ConversionError&) {
    return 0;  // stopped by a malformed colour: no whole scheme to save back
  }
  for (scheme::TreeElement& e : first) {
    if (e.color == INT_MIN) e.color = 0;  // written as "-2147483648", which no load accepts
  }
  scheme::SaveScheme(path, first);

  scheme::ElementList second = Before();
  try {
    scheme::LoadScheme(path, second);
  } catch (const scheme::ConversionError& e) {
    fuzz::PrintEscaped("error", e.what());
    FUZZ_CHECK(!"the saved scheme does not load");
  }
  for (std::size_t i = 0; i < scheme::kElementCount; ++i) {
    FUZZ_CHECK(second[i].color == first[i].color);
    // What a load reads of what the save wrote: trimmed, one pair of quotes off, cut.
    const std::string written = scheme::FileForm(first[i].hint);
    const std::string_view read = scheme::profile::Unquote(scheme::profile::Trim(written)).substr(0, kMaxRead);
    const std::string expected = scheme::DecodeHint(read);
    FUZZ_CHECK_TEXT(second[i].hint, expected);
  }
  return 0;
}
