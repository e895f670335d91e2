// Saving and loading a whole scheme: the colour and the hint of all 32
// elements, in the profile sections "Colors" and "HintData", one key per
// element name, in element-list order.
//
// A save reads the file once, applies the 64 writes to it in memory and
// writes it once, all or nothing: the result is what writing key after key
// would leave, but a failure never leaves half a scheme behind.
#pragma once

#include <string>
#include <string_view>

#include "scheme/TreeElement.h"

namespace scheme {

// The name a caption shows: the file's name after the last "/", less
// everything from its last "." ("/home/u/King Scale.ini" gives "King Scale").
[[nodiscard]] std::string SchemeName(std::string_view path);

// Writes every element's DecimalForm colour and file-form hint. Leaves the
// file untouched when it holds them already; throws WriteError("Unable to
// write to <path>") when refused, also for a file that exists but cannot be
// read whole, leaving the file as it was.
void SaveScheme(const std::string& path, const ElementList& elements);

// What a load makes of a path where no file is.
enum class MissingFile {
  kReadsAsEmpty,  // every colour black, as a missing file on Windows reads
  kIsAnError,     // ReadError "Unable to read <path>: no such file"
};

// Reads every element's colour (default "0") and hint (default: the file form
// of its current hint, so a hint without "|" comes back doubled). A file that
// exists but cannot be read whole throws ReadError before any element
// changes. A colour that ParseInt rejects throws ConversionError there: the
// elements before it keep what they loaded, that one and the rest keep their
// colour and hint.
void LoadScheme(const std::string& path, ElementList& elements,
                MissingFile missing = MissingFile::kReadsAsEmpty);

}  // namespace scheme
