// The one way a fuzz target reports a broken property: print what broke and
// abort, so that libFuzzer saves the input as a crash like any other.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// A target that decodes its input sets this to print what it decoded.
inline void (*describeInput)() = nullptr;

[[noreturn]] inline void Fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "\n%s:%d: broken property: %s\n", file, line, what);
  if (describeInput != nullptr) describeInput();
  std::abort();
}

// Bytes as C escapes, for messages about texts that may hold anything.
inline void PrintEscaped(const char* label, std::string_view s) {
  std::fprintf(stderr, "  %s (%zu bytes): \"", label, s.size());
  const std::size_t shown = s.size() < 300 ? s.size() : 300;
  for (std::size_t i = 0; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      std::fprintf(stderr, "\\%c", c);
    } else if (c >= 0x20 && c < 0x7F) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", c);
    }
  }
  std::fprintf(stderr, shown < s.size() ? "\"...\n" : "\"\n");
}

[[noreturn]] inline void FailUnequal(const char* file, int line, const char* what,
                                     std::string_view actual, std::string_view expected) {
  PrintEscaped("actual", actual);
  PrintEscaped("expected", expected);
  Fail(file, line, what);
}

}  // namespace fuzz

#define FUZZ_CHECK(cond)                                     \
  do {                                                       \
    if (!(cond)) ::fuzz::Fail(__FILE__, __LINE__, #cond);    \
  } while (false)

// Two texts that must be equal; both are printed when they are not.
#define FUZZ_CHECK_TEXT(actual, expected)                                               \
  do {                                                                                  \
    const std::string fuzz_a_(actual);                                                  \
    const std::string fuzz_e_(expected);                                                \
    if (fuzz_a_ != fuzz_e_) {                                                           \
      ::fuzz::FailUnequal(__FILE__, __LINE__, #actual " == " #expected, fuzz_a_, fuzz_e_); \
    }                                                                                   \
  } while (false)
