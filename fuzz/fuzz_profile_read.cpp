// The profile reader over arbitrary file bytes.
//
// The input is the whole file. It is read with the program's own section and
// key names and with names taken from the file itself (so that the keys it
// holds are found), with a short and an over-long default; a load of a whole
// scheme runs over it as well. No read may crash or return more than 1023
// bytes, reading is repeatable, a document told which names to expect reads
// the same, and a document that saw no write gives back the file's bytes
// unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "scheme/ColorValue.h"
#include "scheme/HintText.h"
#include "scheme/ProfileDocument.h"
#include "scheme/TreeElement.h"

namespace {

constexpr std::size_t kMaxRead = 1023;
constexpr std::size_t kMaxNames = 12;

void AddName(std::vector<std::string>& names, std::string_view name) {
  if (names.size() < kMaxNames) names.emplace_back(name);
}

// Section names from "[...]" and key names from "...=" of the file's first lines,
// taken raw: the reader must cope with blanks, odd bytes and NULs in names too.
void NamesFromFile(std::string_view bytes, std::vector<std::string>& sections,
                   std::vector<std::string>& keys) {
  std::size_t pos = 0;
  while (pos < bytes.size() && (sections.size() < kMaxNames || keys.size() < kMaxNames)) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(pos, end - pos);
    if (const auto open = line.find('['); open != std::string_view::npos) {
      const auto close = line.rfind(']');
      if (close != std::string_view::npos && close > open) {
        AddName(sections, line.substr(open + 1, close - open - 1));
      }
    } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
      AddName(keys, line.substr(0, eq));
    }
    pos = end + 1;
  }
}

void CheckRead(const scheme::ProfileDocument& document, std::string_view section,
               std::string_view key, std::string_view fallback) {
  const std::string value = document.ReadString(section, key, fallback);
  FUZZ_CHECK(value.size() <= kMaxRead);
  FUZZ_CHECK_TEXT(document.ReadString(section, key, fallback), value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const scheme::ProfileDocument document(bytes);

  std::vector<std::string> sections{"Colors", "HintData", "colors", ""};
  std::vector<std::string> keys{"Kether", "Path13", "MALKUTH", ""};
  NamesFromFile(bytes, sections, keys);

  const std::string longDefault(2 * kMaxRead, 'd');
  for (const std::string& section : sections) {
    for (const std::string& key : keys) {
      CheckRead(document, section, key, "none");
      CheckRead(document, section, key, longDefault);
    }
  }

  // What a load does with the file: the colour read as an integer, the hint decoded.
  static const scheme::ElementList elements = scheme::DefaultElements();
  for (const scheme::TreeElement& element : elements) {
    const std::string color = document.ReadString("Colors", element.name, "0");
    FUZZ_CHECK(color.size() <= kMaxRead);
    (void)scheme::ParseIntOr(color, 0);
    const std::string hint =
        document.ReadString("HintData", element.name, scheme::FileForm(element.hint));
    FUZZ_CHECK(hint.size() <= kMaxRead);
    (void)scheme::DecodeHint(hint);
  }

  // Told of some of the names, a document answers every read the same.
  std::vector<std::string_view> someSections(sections.begin(), sections.begin() + sections.size() / 2 + 1);
  std::vector<std::string_view> someKeys(keys.begin(), keys.begin() + keys.size() / 2 + 1);
  scheme::ProfileDocument expecting(bytes);
  expecting.Expect(someSections, someKeys);
  for (const std::string& section : sections) {
    for (const std::string& key : keys) {
      FUZZ_CHECK_TEXT(expecting.ReadString(section, key, "none"), document.ReadString(section, key, "none"));
    }
  }
  // And asked by the places of those names, the same.
  for (std::size_t s = 0; s < someSections.size(); ++s) {
    for (std::size_t k = 0; k < someKeys.size(); ++k) {
      FUZZ_CHECK(expecting.Value(scheme::ProfileNames::Key{s, k}) == document.Value(someSections[s], someKeys[k]));
    }
  }

  FUZZ_CHECK(document.Bytes() == bytes);
  return 0;
}
