#include "scheme/ProfileEncoding.h"

namespace scheme::profile {
namespace {

// Code points of the bytes 0x80-0x9F; every other byte is its own code point.
constexpr char32_t kHighCodes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

Decoded DecodeUtf8(std::string_view raw, std::size_t pos) {
  const Utf8Sequence sequence = DecodeUtf8Sequence(raw, pos);
  return {sequence.code ? FromUnicode(*sequence.code) : '?', sequence.width};
}

Decoded DecodeUtf16(std::string_view raw, std::size_t pos, bool bigEndian) {
  auto unit = [&](std::size_t at) -> char32_t {
    const auto lo = static_cast<unsigned char>(raw[at + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(raw[at + (bigEndian ? 0 : 1)]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  const char32_t u = unit(pos);
  if (u >= 0xD800 && u <= 0xDBFF) {
    if (raw.size() - pos >= 4) {
      const char32_t low = unit(pos + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) return {'?', 4};  // beyond Windows-1252 anyway
    }
    return {'?', 2};
  }
  return {FromUnicode(u), 2};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::string& out, char32_t cp, bool bigEndian) {
  const auto hi = static_cast<char>(cp >> 8);
  const auto lo = static_cast<char>(cp & 0xFF);
  out += bigEndian ? hi : lo;
  out += bigEndian ? lo : hi;
}

}  // namespace

Utf8Sequence DecodeUtf8Sequence(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t width = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    width = 2, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    width = 3, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    width = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    return {std::nullopt, 1};
  }
  if (text.size() - pos < width) return {std::nullopt, 1};
  for (std::size_t i = 1; i < width; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return {std::nullopt, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {std::nullopt, width};
  return {cp, width};
}

ByteOrderMark DetectByteOrderMark(std::string_view raw) {
  if (raw.starts_with("\xEF\xBB\xBF")) return {Encoding::Utf8, 3};
  if (raw.starts_with("\xFF\xFE")) return {Encoding::Utf16Le, 2};
  if (raw.starts_with("\xFE\xFF")) return {Encoding::Utf16Be, 2};
  return {};
}

char32_t ToUnicode(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 && b < 0xA0 ? kHighCodes[b - 0x80] : b;
}

char FromUnicode(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < 32; ++i) {
    if (kHighCodes[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

Decoded DecodeOne(std::string_view raw, std::size_t pos, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return DecodeUtf8(raw, pos);
    case Encoding::Utf16Le: return DecodeUtf16(raw, pos, false);
    case Encoding::Utf16Be: return DecodeUtf16(raw, pos, true);
    case Encoding::Ansi: break;
  }
  return {raw[pos], 1};
}

void AppendEncoded(std::string& out, std::string_view text, Encoding encoding) {
  if (encoding == Encoding::Ansi) {
    out += text;
    return;
  }
  for (const char c : text) {
    const char32_t cp = ToUnicode(c);  // always in the Basic Multilingual Plane
    if (encoding == Encoding::Utf8) {
      AppendUtf8(out, cp);
    } else {
      AppendUtf16(out, cp, encoding == Encoding::Utf16Be);
    }
  }
}

}  // namespace scheme::profile
