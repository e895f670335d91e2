// Scheme files are edited by hand and passed around, so every byte in them is
// untrusted. Each file here either loads by the profile rules or reads as
// missing; none hangs or crashes, a large one costs a few times its size in
// memory at most, and a save that fails midway leaves the file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "scheme/Errors.h"
#include "scheme/SchemeFile.h"
#include "scheme/TreeElement.h"

// Sanitizers keep freed memory aside, so peak memory says nothing under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELORIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VELORIN_SANITIZED 1
#endif
#endif
#ifndef VELORIN_SANITIZED
#define VELORIN_SANITIZED 0
#endif

namespace scheme {
namespace {

using namespace std::string_literals;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

const std::string kFixtures = VELORIN_FIXTURES;
constexpr std::size_t kMiB = 1024 * 1024;

TreeElement& Named(ElementList& elements, std::string_view name) { return elements[*FindElement(elements, name)]; }

ElementList Start() {
  ElementList elements = DefaultElements();
  for (TreeElement& e : elements) e.color = 7;
  return elements;
}

void AllBlack(ElementList& e) {
  for (TreeElement& x : e) x.color = 0;
}

bool SameScheme(const ElementList& a, const ElementList& b) {
  for (std::size_t i = 0; i < kElementCount; ++i) {
    if (a[i].color != b[i].color || a[i].hint != b[i].hint) return false;
  }
  return true;
}

// Random bytes with no "[", so that no line of them is a section header.
std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random() & 0xFF);
    if (c == '[') c = ' ';
  }
  return bytes;
}

std::string Utf16Le(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (const char16_t u : text) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

std::string Utf16Be(std::u16string_view text) {
  std::string out = "\xFE\xFF";
  for (const char16_t u : text) {
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u & 0xFF);
  }
  return out;
}

std::string Repeated(std::size_t count, const std::function<std::string(std::size_t)>& piece) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece(i);
  return out;
}

struct HostileCase {
  const char* name;
  // Makes what lies at the path; returns the path.
  std::function<std::string(const ScratchDir&)> make;
  // Turns Start() into the scheme expected after the load.
  std::function<void(ElementList&)> expect;
  std::string error = "";  // the conversion error's message, or none
  bool unprivileged = false;  // needs a process without root's rights
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// A file with these bytes in the scratch folder.
std::function<std::string(const ScratchDir&)> File(std::function<std::string()> bytes) {
  return [bytes = std::move(bytes)](const ScratchDir& dir) {
    const std::string path = dir / "hostile.ini";
    WriteBytes(path, bytes());
    return path;
  };
}

void KetherRedWithHint(ElementList& e, const std::string& hint) {
  AllBlack(e);
  Named(e, "Kether").color = 255;
  Named(e, "Kether").hint = hint;
}

const std::vector<HostileCase> kHostile = {
    {"BinaryNoise", File([] { return Noise(kMiB, 1); }), AllBlack},
    {"NoiseAroundTheSections",
     File([] { return Noise(kMiB, 2) + "\n[Colors]\nKether=255\n[HintData]\nKether=x|y\n" + Noise(kMiB, 3); }),
     [](ElementList& e) { KetherRedWithHint(e, "x|y"); }},
    {"NulBytesInKeysAndValues",
     File([] {
       return "[Colors]\r\nKether=255\0junk\r\nPath\0" "13=77\r\nPath19\0=88\r\n[Hint\0Data]\r\n"
              "[HintData]\r\nKether=x|y\0z\r\nHod\0=gone\r\n"s;
     }),
     [](ElementList& e) { KetherRedWithHint(e, "x|y"); }},
    {"TenMegabyteLineBeforeTheSections",
     File([] { return "x=" + std::string(10 * kMiB, 'x') + "\r\n[Colors]\r\nKether=255\r\n[HintData]\r\nKether=x|y"; }),
     [](ElementList& e) { KetherRedWithHint(e, "x|y"); }},
    {"TenMegabytesWithoutALineBreak", File([] { return std::string(10 * kMiB, 'a'); }), AllBlack},
    {"TenMegabyteHint", File([] { return "[HintData]\r\nKether=" + std::string(10 * kMiB, 'h'); }),
     [](ElementList& e) {
       AllBlack(e);
       Named(e, "Kether").hint = std::string(1023, 'h');
     }},
    {"TenMegabyteColour", File([] { return "[Colors]\r\nKether=" + std::string(10 * kMiB, '1'); }),
     [](ElementList& e) {
       for (std::size_t i = 0; i < kKether; ++i) e[i].color = 0;
     },
     "'" + std::string(1023, '1') + "' is not a valid integer value"},
    {"ManyOtherSections",
     File([] {
       auto other = [](std::size_t i) { return "[Other" + std::to_string(i) + "]\r\nPath13=1\r\n"; };
       return Repeated(200000, other) + "[Colors]\r\nKether=255\r\n[HintData]\r\nKether=x|y\r\n" +
              Repeated(200000, other);
     }),
     [](ElementList& e) { KetherRedWithHint(e, "x|y"); }},
    {"ManyOtherKeys",
     File([] {
       return "[HintData]\r\nKether=x|y\r\n[Colors]\r\n" +
              Repeated(200000, [](std::size_t i) { return "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n"; }) +
              "Kether=255\r\n";
     }),
     [](ElementList& e) { KetherRedWithHint(e, "x|y"); }},
    {"ManyTwinSections",
     File([] {
       return "[Colors]\r\nKether=255\r\n[HintData]\r\nKether=x|y\r\n" +
              Repeated(100000, [](std::size_t) { return "[colors]\r\nKether=1\r\nHod=2\r\n"s; });
     }),
     [](ElementList& e) { KetherRedWithHint(e, "x|y"); }},
    {"Utf16LeWithByteOrderMark",
     File([] { return Utf16Le(u"[Colors]\r\nKether=255\r\n[HintData]\r\nKether=\u0416|\u20AC\u00C6\r\n"); }),
     [](ElementList& e) { KetherRedWithHint(e, "?|\x80\xC6"); }},
    {"Utf16BeWithByteOrderMark",
     File([] { return Utf16Be(u"[Colors]\nKether=255\n[HintData]\nKether=\u0416|\u20AC\u00C6"); }),
     [](ElementList& e) { KetherRedWithHint(e, "?|\x80\xC6"); }},
    {"Utf16WithStrayLastByte",
     File([] { return Utf16Le(u"[Colors]\r\nKether=255\r\n[HintData]\r\nKether=x|y\r\n") + "A"; }),
     [](ElementList& e) { KetherRedWithHint(e, "x|y"); }},
    {"Utf8WithByteOrderMark",
     File([] { return "\xEF\xBB\xBF[Colors]\r\nKether=255\r\n[HintData]\r\nKether=\xD0\x96|\xE2\x82\xAC\xC3\x86"s; }),
     [](ElementList& e) { KetherRedWithHint(e, "?|\x80\xC6"); }},
    {"Directory",
     [](const ScratchDir& dir) {
       ::mkdir((dir / "folder.ini").c_str(), 0755);
       return dir / "folder.ini";
     },
     AllBlack},
    {"Fifo",
     [](const ScratchDir& dir) {
       ::mkfifo((dir / "pipe.ini").c_str(), 0666);
       return dir / "pipe.ini";
     },
     AllBlack},
    {"EndlessDevice", [](const ScratchDir&) { return std::string("/dev/zero"); }, AllBlack},
    {"NoReadPermission",
     [](const ScratchDir& dir) {
       const std::string path = dir / "secret.ini";
       WriteBytes(path, "[Colors]\r\nKether=255\r\n");
       ::chmod(path.c_str(), 0);
       return path;
     },
     AllBlack, "", true},
};

class HostileFile : public testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override { ::alarm(120); }  // a load that blocks fails instead of hanging
  void TearDown() override { ::alarm(0); }
  ScratchDir dir_;
};

TEST_P(HostileFile, LoadsByTheRulesOrAsMissing) {
  const HostileCase& c = GetParam();
  const std::string path = c.make(dir_);
  ElementList expected = Start();
  c.expect(expected);

  const auto load = [&path](ElementList& elements) {
    try {
      LoadScheme(path, elements);
    } catch (const ConversionError& e) {
      return std::string(e.what());
    }
    return std::string();
  };

  if (c.unprivileged && ::geteuid() == 0) {
    // Root reads every file, so this load runs in a child without root's rights.
    ::chmod(dir_.Path().c_str(), 0755);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(120);  // a child that blocks ends too
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      ElementList elements = Start();
      const std::string error = load(elements);
      ::_exit(error == c.error && SameScheme(elements, expected) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the load crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the load gave another scheme or error";
    return;
  }
  ElementList elements = Start();
  EXPECT_EQ(load(elements), c.error);
  for (std::size_t i = 0; i < kElementCount; ++i) {
    EXPECT_EQ(elements[i].color, expected[i].color) << expected[i].name;
    EXPECT_EQ(elements[i].hint, expected[i].hint) << expected[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, HostileFile, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileFileSave, KeepsEveryByteItDoesNotOwn) {
  ScratchDir dir;
  const std::string noise = Noise(kMiB, 4) + "\0=\0\r\n"s;
  WriteBytes(dir / "noise.ini", noise);
  SaveScheme(dir / "noise.ini", DefaultElements());
  EXPECT_EQ(ReadBytes(dir / "noise.ini"), noise + ReadBytes(kFixtures + "/default-scheme.ini"));
}

// About 100 MB of other sections, then the scheme.
std::size_t WriteHundredMegabytes(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const std::string filler(60, 'v');
  std::string block;
  std::size_t size = 0;
  for (std::size_t i = 0; size < 100 * kMiB; ++i) {
    block = "[Section" + std::to_string(i) + "]\r\nKether=1\r\nkey=" + filler + "\r\n";
    out << block;
    size += block.size();
  }
  const std::string scheme = "[Colors]\r\nKether=255\r\n[HintData]\r\nKether=x|y\r\n";
  out << scheme;
  return size + scheme.size();
}

TEST(HostileFileLoad, HundredMegabytesTakeAFewTimesTheirSize) {
  ::alarm(300);
  ScratchDir dir;
  const std::string path = dir / "large.ini";
  const std::size_t size = WriteHundredMegabytes(path);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(300);
    ElementList elements = Start();
    ElementList expected = Start();
    KetherRedWithHint(expected, "x|y");
    try {
      LoadScheme(path, elements);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(SameScheme(elements, expected) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::alarm(0);
  ASSERT_TRUE(WIFEXITED(status)) << "the load crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the load gave another scheme";
  if (!VELORIN_SANITIZED) {
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto peak = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
    EXPECT_LT(peak, 3 * size) << "peak resident memory " << peak / kMiB << " MiB";
  }
}

// ---- A save that fails midway ----------------------------------------------------

struct InterruptedSave {
  const char* name;
  bool ignoreSignal;  // EFBIG reaches the save, or SIGXFSZ ends the process
};
void PrintTo(const InterruptedSave& c, std::ostream* os) { *os << c.name; }

class SaveInterrupted : public testing::TestWithParam<InterruptedSave> {};

TEST_P(SaveInterrupted, LeavesTheFileByteForByte) {
  ScratchDir dir;
  const std::string path = dir / "big.ini";
  const std::string before = ReadBytes(kFixtures + "/extras.ini") + "\r\n[Padding]\r\n" +
                             Repeated(100000, [](std::size_t i) { return "k" + std::to_string(i) + "=padding padding\r\n"; });
  WriteBytes(path, before);
  ASSERT_GT(before.size(), 2 * kMiB);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(300);
    if (GetParam().ignoreSignal) ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kMiB, kMiB};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ElementList elements = DefaultElements();
    for (TreeElement& e : elements) e.color = 255;
    try {
      SaveScheme(path, elements);
    } catch (const WriteError&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (GetParam().ignoreSignal) {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report its failure";
    EXPECT_EQ(dir.EntryCount(), 1u) << "a temporary file stayed behind";
  } else {
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  }
  EXPECT_TRUE(ReadBytes(path) == before);
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, SaveInterrupted,
                         testing::Values(InterruptedSave{"WriteFails", true}, InterruptedSave{"ProcessKilled", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scheme
