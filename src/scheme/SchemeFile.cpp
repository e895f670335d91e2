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
    for (const TreeElement& element : elements) {
      changed = document.WriteString(kColors, element.name, DecimalForm(element.color)) || changed;
      changed = document.WriteString(kHintData, element.name, FileForm(element.hint)) || changed;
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
  for (TreeElement& element : elements) {
    const ColorValue color = ParseInt(file.ReadString(kColors, element.name, "0"));
    std::string hint =
        DecodeHint(file.ReadString(kHintData, element.name, [&element] { return FileForm(element.hint); }));
    element.color = color;
    element.hint = std::move(hint);
  }
}

}  // namespace scheme
