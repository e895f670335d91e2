#include "scheme/SchemeFile.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "scheme/ColorValue.h"
#include "scheme/Errors.h"
#include "scheme/HintText.h"
#include "scheme/ProfileDocument.h"
#include "scheme/ProfileFile.h"

namespace scheme {
namespace {

constexpr std::string_view kColors = "Colors";
constexpr std::string_view kHintData = "HintData";
constexpr std::array<std::string_view, 2> kSections = {kColors, kHintData};

// An element's two keys by their places in the names told to the document.
ProfileNames::Key ColorKey(std::size_t element) { return {0, element}; }
ProfileNames::Key HintKey(std::size_t element) { return {1, element}; }

ProfileNames NamesOf(const ElementList& elements) {
  std::array<std::string_view, kElementCount> names;
  for (std::size_t i = 0; i < kElementCount; ++i) names[i] = elements[i].name;
  return ProfileNames(kSections, names);
}

// The reads and writes of a scheme name these alone, so that a file of
// millions of other names is indexed for none of them. The names are the
// built-in elements', prepared once.
void ExpectScheme(ProfileDocument& document, const ElementList& elements) {
  static const ElementList builtIn = DefaultElements();
  static const ProfileNames builtInNames = NamesOf(builtIn);
  bool same = true;
  for (std::size_t i = 0; i < kElementCount && same; ++i) same = elements[i].name == builtIn[i].name;
  document.Expect(same ? builtInNames : NamesOf(elements));
}

}  // namespace

std::string SchemeName(std::string_view path) {
  if (const auto slash = path.rfind('/'); slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  if (const auto dot = path.rfind('.'); dot != std::string_view::npos) path = path.substr(0, dot);
  return std::string(path);
}

void SaveScheme(const std::string& path, const ElementList& elements) {
  RewriteProfileFile(path, [&elements](std::string_view current) -> std::optional<std::string> {
    ProfileDocument document = ProfileDocument::Over(current);
    ExpectScheme(document, elements);
    bool changed = false;
    DecimalRoom color;
    std::string hint;
    for (std::size_t i = 0; i < kElementCount; ++i) {
      changed = document.WriteString(ColorKey(i), DecimalForm(elements[i].color, color)) || changed;
      FileForm(elements[i].hint, hint);
      changed = document.WriteString(HintKey(i), hint) || changed;
    }
    if (!changed) return std::nullopt;
    return document.Bytes();
  });
}

void LoadScheme(const std::string& path, ElementList& elements, MissingFile missing) {
  // Read and parsed whole before the first element changes.
  const std::optional<FileBytes> bytes = ReadProfileBytes(path);
  if (!bytes && missing == MissingFile::kIsAnError) throw ReadError(path, "no such file");
  ProfileDocument file = ProfileDocument::Over(bytes ? bytes->View() : std::string_view());
  ExpectScheme(file, elements);
  for (std::size_t i = 0; i < kElementCount; ++i) {
    TreeElement& element = elements[i];
    // Read without a copy; a missing key reads as its default, as ReadString gives it.
    const std::optional<std::string_view> colorText = file.Value(ColorKey(i));
    const ColorValue color = ParseInt(colorText ? *colorText : "0");
    const std::optional<std::string_view> hintText = file.Value(HintKey(i));
    element.color = color;
    if (hintText) {
      DecodeHint(*hintText, element.hint);  // into the room the old hint had
    } else {
      element.hint = DecodeHint(file.ReadString(kHintData, element.name, FileForm(element.hint)));
    }
  }
}

}  // namespace scheme
