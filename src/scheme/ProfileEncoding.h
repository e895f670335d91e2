// The text layer of a profile file: which encoding its byte-order mark names,
// and the Windows-1252 characters read from and written to UTF-8 and UTF-16.
//
// The profile rules work on Windows-1252 text. A file without a byte-order
// mark is that text itself; one with a mark is decoded a character at a time
// (each character on its own, so a raw offset can be found again by decoding
// forward) and written back in its own encoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scheme::profile {

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct ByteOrderMark {
  Encoding encoding = Encoding::Ansi;
  std::size_t size = 0;
};

// The mark the file's bytes start with; Ansi and 0 bytes for none.
[[nodiscard]] ByteOrderMark DetectByteOrderMark(std::string_view raw);

// The code point of a Windows-1252 byte. The five bytes that Windows-1252
// leaves unassigned stand for the C1 controls of the same number, so every
// byte survives a round trip through Unicode.
[[nodiscard]] char32_t ToUnicode(char c);

// The Windows-1252 byte of a code point, or "?" where it has none.
[[nodiscard]] char FromUnicode(char32_t cp);

// The UTF-8 sequence at pos, which is before the end of text: its code point,
// or none where the bytes are no character. width is 1 where the lead byte is
// no lead or a continuation is missing (so a line break is never swallowed),
// the whole sequence where it is well formed but names no character (too
// long a form, a surrogate, beyond U+10FFFF). Each caller picks its own
// stand-in for none.
struct Utf8Sequence {
  std::optional<char32_t> code;
  std::size_t width;
};
[[nodiscard]] Utf8Sequence DecodeUtf8Sequence(std::string_view text, std::size_t pos);

struct Decoded {
  char byte;          // the character in Windows-1252
  std::size_t width;  // raw bytes it took
};

// The character at pos, which is before the end of raw (for UTF-16 at least
// two bytes before it). Malformed input reads as "?" and never swallows a
// line break.
[[nodiscard]] Decoded DecodeOne(std::string_view raw, std::size_t pos, Encoding encoding);

// Appends Windows-1252 text in the encoding.
void AppendEncoded(std::string& out, std::string_view text, Encoding encoding);

}  // namespace scheme::profile
