// Hint texts: "short part|long part", single-byte Windows-1252. The short part
// is the tooltip; its lines are separated by a lone carriage return. In a
// scheme file the hint is one line with its carriage returns written as "^".
// Every transform works byte by byte and copies all other bytes unchanged.
#pragma once

#include <string>
#include <string_view>

namespace scheme {

using HintText = std::string;

// Everything before the first "|", or the whole text when there is none.
[[nodiscard]] std::string_view ShortPart(std::string_view hint);

// Everything after the first "|", or the whole text when there is none.
[[nodiscard]] std::string_view LongPart(std::string_view hint);

// Each CR becomes CR LF.
[[nodiscard]] std::string HintToDisplay(std::string_view text);

// HintToDisplay(short part) + CR LF + long part: the text of the hint display.
[[nodiscard]] std::string DisplayForm(std::string_view hint);

// Each CR becomes "^".
[[nodiscard]] std::string EncodeHint(std::string_view text);

// Each "^" becomes CR.
[[nodiscard]] std::string DecodeHint(std::string_view text);
// The same into out, whose room is used again; text must not lie in out.
void DecodeHint(std::string_view text, std::string& out);

// EncodeHint(short part + "|" + long part): the value written to a scheme file.
// A hint without "|" comes out doubled ("abc" gives "abc|abc").
[[nodiscard]] std::string FileForm(std::string_view hint);
// The same into out, whose room is used again: a save forms 32 of them.
void FileForm(std::string_view hint, std::string& out);

}  // namespace scheme
