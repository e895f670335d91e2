// Scheme files are edited by hand and passed around, so every byte in them is
// untrusted, and on a shared machine so is what lies at a path. Each file here
// either loads by the profile rules or is refused with its reason before any
// element changes; none hangs or crashes, a large one costs a few times its
// size in memory at most. A save either writes the scheme into the very file
// named, keeping its owner, group, mode, ACL, attributes and links, or is
// refused and leaves it as it was.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <set>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ReadFault.h"
#include "ScratchDir.h"
#include "scheme/ColorValue.h"
#include "scheme/Errors.h"
#include "scheme/HintText.h"
#include "scheme/ProfileDocument.h"
#include "scheme/ProfileFile.h"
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
using testing_support::ModeOf;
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
  std::string reason = "";  // of the ReadError that refuses the file, or none
  // Runs in the loading process first, with root's rights where the test has
  // them; false skips the row (the machine cannot set the case up).
  std::function<bool(const std::string& path)> prepare = nullptr;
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

void Unchanged(ElementList&) {}

// The process that holds a lease or the like for a row, ended after it.
pid_t helper = 0;

void EndHelper() {
  if (helper <= 0) return;
  ::kill(helper, SIGKILL);
  ::waitpid(helper, nullptr, 0);
  helper = 0;
}

// Another process takes a write lease on the file, as a program that syncs
// or indexes files may: opening it then fails at once with EAGAIN.
bool LeasedByAnotherProcess(const std::string& path) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  helper = ::fork();
  if (helper == 0) {
    ::signal(SIGIO, SIG_IGN);  // the break request must not end the holder
    const int fd = ::open(path.c_str(), O_RDONLY);
    const char held = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 1 : 0;
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &held, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char held = 0;
  const bool ok = ::read(ready[0], &held, 1) == 1 && held == 1;
  ::close(ready[0]);
  return ok;
}

bool ReadErrorAfter4K(const std::string& path) {
  testing_support::FailReadsOf(path, 4096);
  return true;
}

// A scheme file that is some kilobytes long, so that a read can fail midway.
std::string PaddedScheme() {
  return "[Colors]\r\nKether=255\r\n[HintData]\r\nKether=x|y\r\n[Padding]\r\n" +
         Repeated(500, [](std::size_t i) { return "k" + std::to_string(i) + "=padding\r\n"; });
}

std::string Sparse(const std::string& path, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) throw std::runtime_error("no sparse file");
  ::close(fd);
  return path;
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
     Unchanged, "", false, "not a regular file"},
    {"Fifo",
     [](const ScratchDir& dir) {
       ::mkfifo((dir / "pipe.ini").c_str(), 0666);
       return dir / "pipe.ini";
     },
     Unchanged, "", false, "not a regular file"},
    {"EndlessDevice", [](const ScratchDir&) { return std::string("/dev/zero"); }, Unchanged, "", false,
     "not a regular file"},
    {"NoReadPermission",
     [](const ScratchDir& dir) {
       const std::string path = dir / "secret.ini";
       WriteBytes(path, "[Colors]\r\nKether=255\r\n");
       ::chmod(path.c_str(), 0);
       return path;
     },
     Unchanged, "", true, "permission denied"},
    {"WriteOnlyFileOfItsOwner",
     [](const ScratchDir& dir) {
       const std::string path = dir / "drop-box.ini";
       WriteBytes(path, "[Colors]\r\nKether=255\r\n");
       ::chmod(path.c_str(), 0200);
       [[maybe_unused]] const int owned = ::chown(path.c_str(), 65534, 65534);
       return path;
     },
     Unchanged, "", true, "permission denied"},
    {"ReadErrorInTheMiddle", File(PaddedScheme), Unchanged, "", false, "input/output error", ReadErrorAfter4K},
    {"LeasedByAnotherProcess", File(PaddedScheme), Unchanged, "", false, "the file is in use by another program",
     LeasedByAnotherProcess},
    {"SparseGigabyte", [](const ScratchDir& dir) { return Sparse(dir / "sparse.ini", 1024 * kMiB); }, Unchanged, "",
     false, "the file is larger than 64 MB"},
    {"OneByteOverTheLimit", [](const ScratchDir& dir) { return Sparse(dir / "over.ini", kMaxProfileBytes + 1); },
     Unchanged, "", false, "the file is larger than 64 MB"},
    // The kernel reports the size of this procfs file as 0 and gives 8 bytes
    // for each page of the address space when read.
    {"LinkToProcfsFileOfSizeZero",
     [](const ScratchDir& dir) {
       ::symlink("/proc/self/pagemap", (dir / "scheme.ini").c_str());
       return dir / "scheme.ini";
     },
     Unchanged, "", false, "the file is larger than 64 MB"},
    {"AtTheLimit",
     File([] {
       const std::string scheme = "\r\n[Colors]\r\nKether=255\r\n[HintData]\r\nKether=x|y\r\n";
       return "x=" + std::string(kMaxProfileBytes - 2 - scheme.size(), 'x') + scheme;
     }),
     [](ElementList& e) { KetherRedWithHint(e, "x|y"); }},
};

class HostileFile : public testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override { ::alarm(120); }  // a load that blocks fails instead of hanging
  void TearDown() override { ::alarm(0); }
  ScratchDir dir_;
};

TEST_P(HostileFile, LoadsByTheRulesOrIsRefusedUnchanged) {
  const HostileCase& c = GetParam();
  const std::string path = c.make(dir_);
  ElementList expected = Start();
  c.expect(expected);
  const std::string error = c.reason.empty() ? c.error : "Unable to read " + path + ": " + c.reason;

  const auto load = [&path](ElementList& elements) {
    try {
      LoadScheme(path, elements);
    } catch (const ConversionError& e) {
      return std::string(e.what());
    } catch (const ReadError& e) {
      return std::string(e.what());
    }
    return std::string();
  };

  if ((c.unprivileged && ::geteuid() == 0) || c.prepare) {
    // Root reads every file, so such a load runs in a child without root's rights.
    ::chmod(dir_.Path().c_str(), 0755);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(120);  // a child that blocks ends too
      if (c.prepare && !c.prepare(path)) ::_exit(77);
      if (c.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
      ElementList elements = Start();
      const std::string got = load(elements);
      EndHelper();
      ::_exit(got == error && SameScheme(elements, expected) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the load crashed";
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this machine cannot set the case up";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the load gave another scheme or error";
    return;
  }
  ElementList elements = Start();
  EXPECT_EQ(load(elements), error);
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

// Nearly the largest file that loads: other sections, then the scheme.
std::size_t WriteLargestScheme(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const std::string filler(60, 'v');
  std::string block;
  std::size_t size = 0;
  for (std::size_t i = 0; size < kMaxProfileBytes - kMiB; ++i) {
    block = "[Section" + std::to_string(i) + "]\r\nKether=1\r\nkey=" + filler + "\r\n";
    out << block;
    size += block.size();
  }
  const std::string scheme = "[Colors]\r\nKether=255\r\n[HintData]\r\nKether=x|y\r\n";
  out << scheme;
  return size + scheme.size();
}

TEST(HostileFileLoad, LargestFileTakesAFewTimesItsSize) {
  ::alarm(300);
  ScratchDir dir;
  const std::string path = dir / "large.ini";
  const std::size_t size = WriteLargestScheme(path);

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

// ---- A save keeps what the file carried, or is refused ----------------------------

struct FileState {
  std::string bytes;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  std::string acl;
  std::string attribute;
};

std::string Attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return value;
}

FileState StateOf(const std::string& path) {
  FileState state;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return state;
  state.bytes = ReadBytes(path);
  state.uid = st.st_uid;
  state.gid = st.st_gid;
  state.mode = st.st_mode;
  state.links = st.st_nlink;
  state.acl = Attribute(path, "system.posix_acl_access");
  state.attribute = Attribute(path, "user.velorin.note");
  return state;
}

// Another user (1234) and a group (4321) the saver 65534 belongs to.
constexpr uid_t kOther = 1234;
constexpr gid_t kShared = 4321;
constexpr uid_t kSaver = 65534;

// The scheme saved in every row: every element red.
ElementList Saved() {
  ElementList elements = DefaultElements();
  for (TreeElement& e : elements) e.color = 255;
  return elements;
}

// What a save of Saved() makes of these bytes.
std::string AfterSave(const std::string& before) {
  ProfileDocument document(before);
  for (const TreeElement& e : Saved()) {
    document.WriteString("Colors", e.name, DecimalForm(e.color));
    document.WriteString("HintData", e.name, FileForm(e.hint));
  }
  return document.Bytes();
}

std::string Folder(const ScratchDir& dir, std::string_view name, mode_t mode, uid_t owner = 0) {
  const std::string path = dir / name;
  ::mkdir(path.c_str(), 0700);
  [[maybe_unused]] const int owned = ::chown(path.c_str(), owner, owner);
  ::chmod(path.c_str(), mode);
  return path;
}

std::string Owned(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
  WriteBytes(path, ReadBytes(kFixtures + "/extras.ini"));
  [[maybe_unused]] const int owned = ::chown(path.c_str(), uid, gid);
  ::chmod(path.c_str(), mode);
  return path;
}

// An access ACL in the kernel's form: version 2, then (tag, permissions, id).
std::string Acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  std::string acl;
  const auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const auto& [tag, perm, id] : entries) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  }
  return acl;
}

// Owner rw, user 1234 rw, group r, mask rw, others nothing.
bool WithAcl(const std::string& path) {
  const std::string acl = Acl({{0x01, 6, 0xFFFFFFFF}, {0x02, 6, kOther}, {0x04, 4, 0xFFFFFFFF},
                               {0x10, 6, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}});
  return ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
}

// A link to the saver's own file in a shared sticky folder, owned by owner.
std::string LinkInShared(const ScratchDir& dir, uid_t folderOwner, uid_t owner) {
  const std::string home = Folder(dir, "home", 0755, kSaver);
  Owned(home + "/victim.ini", kSaver, kSaver, 0644);
  const std::string shared = Folder(dir, "shared", 01777, folderOwner);
  ::symlink((home + "/victim.ini").c_str(), (shared + "/scheme.ini").c_str());
  [[maybe_unused]] const int owned = ::lchown((shared + "/scheme.ini").c_str(), owner, owner);
  return shared + "/scheme.ini";
}

// A link to the saver's home as a folder of a shared sticky folder, owned by owner.
std::string FolderLinkInShared(const ScratchDir& dir, uid_t owner) {
  const std::string home = Folder(dir, "home", 0755, kSaver);
  Owned(home + "/victim.ini", kSaver, kSaver, 0644);
  const std::string shared = Folder(dir, "shared", 01777);
  ::symlink(home.c_str(), (shared + "/proj").c_str());
  [[maybe_unused]] const int owned = ::lchown((shared + "/proj").c_str(), owner, owner);
  return shared + "/proj/victim.ini";
}

// A path of exactly PATH_MAX - 1 bytes: no longer temporary name fits beside it.
std::string NearPathMax(const ScratchDir& dir) {
  std::string path = dir.Path();
  while (path.size() + 1 + 200 < PATH_MAX - 1) {
    path += "/" + std::string(200, 'd');
    ::mkdir(path.c_str(), 0755);
  }
  path += "/" + std::string(PATH_MAX - 1 - path.size() - 1 - 4, 'n') + ".ini";
  return Owned(path, 0, 0, 0644);
}

struct SaveCase {
  const char* name;
  // Makes what lies at the path, as root; returns the path saved to.
  std::function<std::string(const ScratchDir&)> make;
  bool saved;  // or refused
  bool unprivileged = false;  // saved by 65534, a member of group 4321
  // The file whose state is checked, when it is not the one at the path.
  std::function<std::string(const ScratchDir&)> watched = nullptr;
  // Runs in the saving process first, with root's rights; false skips the row.
  std::function<bool(const std::string& path)> prepare = nullptr;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

std::function<std::string(const ScratchDir&)> At(std::string name) {
  return [name = std::move(name)](const ScratchDir& dir) { return dir / name; };
}

// The file at path, bind-mounted over by the file beside it, in a mount
// namespace of this process alone.
bool BindMounted(const std::string& path) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount((path + ".source").c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

const std::vector<SaveCase> kSaves = {
    {"WriteOnlyFileOfTheSaver",
     [](const ScratchDir& dir) { return Owned(Folder(dir, "f", 0777) + "/s.ini", kSaver, kSaver, 0200); }, false,
     true},
    {"ReadErrorInTheMiddle",
     [](const ScratchDir& dir) {
       WriteBytes(dir / "s.ini", PaddedScheme());
       return dir / "s.ini";
     },
     false, false, nullptr, ReadErrorAfter4K},
    {"LeasedByAnotherProcess", [](const ScratchDir& dir) { return Owned(dir / "s.ini", 0, 0, 0644); }, false, false,
     nullptr, LeasedByAnotherProcess},
    {"LargerThanTheLimit", [](const ScratchDir& dir) { return Sparse(dir / "s.ini", kMaxProfileBytes + 1); }, false},
    {"GroupSharedFileOfAnotherUser",
     [](const ScratchDir& dir) { return Owned(Folder(dir, "f", 0777) + "/s.ini", kOther, kShared, 0664); }, true,
     true},
    {"GroupOfTheSaversFileKept",
     [](const ScratchDir& dir) { return Owned(Folder(dir, "f", 0777) + "/s.ini", kSaver, kShared, 0640); }, true,
     true},
    {"AclOfTheSaversFile",
     [](const ScratchDir& dir) {
       const std::string path = Owned(Folder(dir, "f", 0777) + "/s.ini", kSaver, kSaver, 0640);
       if (!WithAcl(path)) throw std::runtime_error("no ACL");
       return path;
     },
     true, true},
    {"AclKeptByRoot",
     [](const ScratchDir& dir) {
       const std::string path = Owned(dir / "s.ini", kOther, kOther, 0640);
       if (!WithAcl(path)) throw std::runtime_error("no ACL");
       return path;
     },
     true},
    {"UserAttributeKept",
     [](const ScratchDir& dir) {
       const std::string path = Owned(Folder(dir, "f", 0777) + "/s.ini", kSaver, kSaver, 0644);
       ::setxattr(path.c_str(), "user.velorin.note", "kept", 4, 0);
       return path;
     },
     true, true},
    {"SecondHardLink",
     [](const ScratchDir& dir) {
       const std::string path = Owned(dir / "s.ini", 0, 0, 0644);
       ::link(path.c_str(), (dir / "other-name.ini").c_str());
       return path;
     },
     true, false, At("other-name.ini")},
    {"ReadOnlyFolder",
     [](const ScratchDir& dir) {
       const std::string folder = Folder(dir, "f", 0777);
       Owned(folder + "/s.ini", kSaver, kSaver, 0644);
       ::chmod(folder.c_str(), 0555);
       return folder + "/s.ini";
     },
     true, true},
    {"WritableFileOfAnotherUserInStickyFolder",
     [](const ScratchDir& dir) { return Owned(Folder(dir, "f", 01777) + "/s.ini", kOther, kOther, 0666); }, true,
     true},
    {"BindMountedFile",
     [](const ScratchDir& dir) {
       Owned(dir / "s.ini.source", 0, 0, 0644);
       WriteBytes(dir / "s.ini", "[Colors]\r\nKether=1\r\n");
       return dir / "s.ini";
     },
     true, false, At("s.ini.source"), BindMounted},
    {"PathNearPathMax", NearPathMax, true},
    {"LinkPlantedByAnotherUser", [](const ScratchDir& dir) { return LinkInShared(dir, 0, kOther); }, false, true,
     At("home/victim.ini")},
    {"LinkPlantedByAnotherUserRefusedToRoot",
     [](const ScratchDir& dir) { return LinkInShared(dir, 0, kOther); }, false, false, At("home/victim.ini")},
    {"OwnLinkInStickyFolder", [](const ScratchDir& dir) { return LinkInShared(dir, 0, kSaver); }, true, true,
     At("home/victim.ini")},
    {"LinkOfTheFolderOwner", [](const ScratchDir& dir) { return LinkInShared(dir, kOther, kOther); }, true, true,
     At("home/victim.ini")},
    {"FolderLinkPlantedByAnotherUser", [](const ScratchDir& dir) { return FolderLinkInShared(dir, kOther); }, false,
     true, At("home/victim.ini")},
    {"FolderLinkPlantedByAnotherUserRefusedToRoot",
     [](const ScratchDir& dir) { return FolderLinkInShared(dir, kOther); }, false, false, At("home/victim.ini")},
    {"OwnFolderLinkInStickyFolder", [](const ScratchDir& dir) { return FolderLinkInShared(dir, kSaver); }, true,
     true, At("home/victim.ini")},
    // It loads, but the scheme would take it past the limit, where nothing could read it back.
    {"SaveWouldPassTheLoadLimit",
     [](const ScratchDir& dir) {
       const std::string path = dir / "s.ini";
       WriteBytes(path, "x=" + std::string(kMaxProfileBytes - 200 - 4, 'x') + "\r\n");
       return path;
     },
     false},
};

class SaveKeeps : public testing::TestWithParam<SaveCase> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
    ::alarm(120);
    ::chmod(dir_.Path().c_str(), 0755);
  }
  void TearDown() override { ::alarm(0); }
  ScratchDir dir_;
};

TEST_P(SaveKeeps, EverythingTheFileCarried) {
  const SaveCase& c = GetParam();
  const std::string path = c.make(dir_);
  const std::string watched = c.watched ? c.watched(dir_) : path;
  const FileState before = StateOf(watched);
  const mode_t entryType = ModeOf(path) & S_IFMT;
  const std::string folder = path.substr(0, path.rfind('/'));
  const auto entries = [&folder] {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
  };
  const std::size_t entriesBefore = entries();

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(120);
    if (c.prepare && !c.prepare(path)) ::_exit(77);
    if (c.unprivileged) {
      const gid_t groups[] = {kShared};
      if (::setgroups(1, groups) != 0 || ::setgid(kSaver) != 0 || ::setuid(kSaver) != 0) ::_exit(2);
    }
    int result = 0;
    try {
      SaveScheme(path, Saved());
    } catch (const WriteError& e) {
      result = std::string(e.what()) == "Unable to write to " + path ? 3 : 4;
    } catch (...) {
      result = 5;
    }
    EndHelper();
    ::_exit(result);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the save crashed";
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this machine cannot set the case up";
  EXPECT_EQ(WEXITSTATUS(status), c.saved ? 0 : 3) << "0: saved, 3: refused, else: another failure";

  const FileState after = StateOf(watched);
  EXPECT_TRUE(after.bytes == (c.saved ? AfterSave(before.bytes) : before.bytes)) << "the file's bytes";
  EXPECT_EQ(after.uid, before.uid);
  EXPECT_EQ(after.gid, before.gid);
  EXPECT_EQ(after.mode, before.mode);
  EXPECT_EQ(after.links, before.links);
  EXPECT_EQ(after.acl, before.acl);
  EXPECT_EQ(after.attribute, before.attribute);
  EXPECT_EQ(ModeOf(path) & S_IFMT, entryType) << "a link must stay a link";
  EXPECT_EQ(entries(), entriesBefore) << "a temporary file stayed behind";
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, SaveKeeps, testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });


// ---- Saves racing other processes ------------------------------------------------

// A child process as uid (0: root), ending with what body returns.
pid_t Spawn(uid_t uid, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);  // a child that hangs ends too
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(2);
    ::_exit(body());
  }
  return pid;
}

// The exit status, or 128 + the signal that ended it.
int Reap(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Stop(pid_t pid) {
  ::kill(pid, SIGKILL);
  Reap(pid);
}

// Bounds a loop in time so that a slow machine runs fewer rounds, never longer.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds span) : end_(std::chrono::steady_clock::now() + span) {}
  [[nodiscard]] bool Passed() const { return std::chrono::steady_clock::now() >= end_; }

 private:
  std::chrono::steady_clock::time_point end_;
};

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Every element in one colour.
ElementList AllColoured(ColorValue color) {
  ElementList elements = DefaultElements();
  for (TreeElement& e : elements) e.color = color;
  return elements;
}

struct RaceScene {
  std::string path;        // saved again and again
  std::string a, b;        // exchanged again and again by the attacker
  std::string victim;      // must never be written
  std::vector<std::string> folders;  // must hold no temporary file afterwards
};

struct RaceCase {
  const char* name;
  uid_t saver;  // the victim 65534, or root
  std::function<RaceScene(const ScratchDir&)> make;
};
void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

std::string Victim(const std::string& path, uid_t owner) {
  WriteBytes(path, "notes of the victim, not a scheme\n");
  [[maybe_unused]] const int owned = ::chown(path.c_str(), owner, owner);
  ::chmod(path.c_str(), 0644);
  return path;
}

void PlantLink(const std::string& target, const std::string& at, uid_t owner) {
  ::symlink(target.c_str(), at.c_str());
  [[maybe_unused]] const int owned = ::lchown(at.c_str(), owner, owner);
}

// The attacker's shared 0666 scheme in a sticky world-writable folder, and
// beside it a link of theirs to the victim's file, swapped in turn.
RaceScene LinkBesideSharedScheme(const ScratchDir& dir, const std::string& victim) {
  const std::string shared = Folder(dir, "shared", 01777);
  Owned(shared + "/scheme.ini", kOther, kOther, 0666);
  PlantLink(victim, shared + "/swap", kOther);
  return {shared + "/scheme.ini", shared + "/scheme.ini", shared + "/swap", victim,
          {shared, victim.substr(0, victim.rfind('/'))}};
}

const std::vector<RaceCase> kRaces = {
    {"LinkExchangedWhileTheVictimSaves", kSaver,
     [](const ScratchDir& dir) {
       return LinkBesideSharedScheme(dir, Victim(Folder(dir, "home", 0755, kSaver) + "/notes.txt", kSaver));
     }},
    {"LinkExchangedWhileRootSaves", 0,
     [](const ScratchDir& dir) {
       return LinkBesideSharedScheme(dir, Victim(Folder(dir, "system", 0755) + "/system.conf", 0));
     }},
    // A folder of the attacker's, and a link of theirs to the victim's home.
    {"FolderLinkExchangedWhileTheVictimSaves", kSaver,
     [](const ScratchDir& dir) {
       const std::string home = Folder(dir, "home", 0755, kSaver);
       const std::string victim = Owned(home + "/scheme.ini", kSaver, kSaver, 0644);
       const std::string shared = Folder(dir, "shared", 01777);
       Owned(Folder(dir, "shared/proj", 0777, kOther) + "/scheme.ini", kOther, kOther, 0666);
       PlantLink(home, shared + "/swap", kOther);
       return RaceScene{shared + "/proj/scheme.ini", shared + "/proj", shared + "/swap", victim, {shared, home}};
     }},
};

class SaveRace : public testing::TestWithParam<RaceCase> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
    ::chmod(dir_.Path().c_str(), 0755);
  }
  ScratchDir dir_;
};

TEST_P(SaveRace, NeverWritesTheVictimsFileNorLeavesATemporaryOne) {
  const RaceScene scene = GetParam().make(dir_);
  const FileState before = StateOf(scene.victim);
  struct stat victimBefore {};
  ASSERT_EQ(::stat(scene.victim.c_str(), &victimBefore), 0);
  std::vector<std::set<std::string>> entriesBefore;
  for (const std::string& folder : scene.folders) entriesBefore.push_back(Entries(folder));

  const pid_t attacker = Spawn(kOther, [&] {
    for (;;) ::renameat2(AT_FDCWD, scene.a.c_str(), AT_FDCWD, scene.b.c_str(), RENAME_EXCHANGE);
    return 0;
  });
  const pid_t saver = Spawn(GetParam().saver, [&] {
    const Deadline deadline(std::chrono::seconds(3));
    for (int i = 0; i < 3000 && !deadline.Passed(); ++i) {
      try {
        SaveScheme(scene.path, AllColoured(i % 2 == 0 ? 255 : 65280));
      } catch (const WriteError&) {
        // Refused while the link stood there: what the rule is for.
      }
    }
    return 0;
  });
  EXPECT_EQ(Reap(saver), 0) << "the saver crashed";
  Stop(attacker);

  struct stat victimAfter {};
  ASSERT_EQ(::stat(scene.victim.c_str(), &victimAfter), 0);
  EXPECT_TRUE(StateOf(scene.victim).bytes == before.bytes) << "the victim's file was written";
  EXPECT_EQ(victimAfter.st_ino, victimBefore.st_ino) << "the victim's file was replaced";
  EXPECT_EQ(victimAfter.st_mtim.tv_sec, victimBefore.st_mtim.tv_sec);
  EXPECT_EQ(victimAfter.st_mtim.tv_nsec, victimBefore.st_mtim.tv_nsec);
  for (std::size_t i = 0; i < scene.folders.size(); ++i) {
    EXPECT_EQ(Entries(scene.folders[i]), entriesBefore[i]) << "a temporary file was left in " << scene.folders[i];
  }
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, SaveRace, testing::ValuesIn(kRaces),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Two saves and a load of one file at the same time ------------------------------

struct SharedFileCase {
  const char* name;
  bool hardLinked;  // written in place, or replaced by rename
};
void PrintTo(const SharedFileCase& c, std::ostream* os) { *os << c.name; }

class SharedFile : public testing::TestWithParam<SharedFileCase> {};

// A scheme in a file of some pages, so that a write in pieces would show.
std::string PaddedExtras() {
  return ReadBytes(kFixtures + "/extras.ini") + "\r\n[Padding]\r\n" +
         Repeated(2000, [](std::size_t i) { return "k" + std::to_string(i) + "=padding\r\n"; });
}

TEST_P(SharedFile, EveryLoadAndTheEndAreOneWholeScheme) {
  ScratchDir dir;
  const std::string path = dir / "team.ini";
  WriteBytes(path, PaddedExtras());
  if (GetParam().hardLinked) ::link(path.c_str(), (dir / "second-name.ini").c_str());
  ElementList original = Start();
  LoadScheme(path, original);
  const ElementList red = AllColoured(255);
  const ElementList green = AllColoured(65280);

  const auto saveLoop = [&](const ElementList& scheme) {
    return Spawn(0, [&] {
      for (int i = 0; i < 300; ++i) {
        try {
          SaveScheme(path, scheme);
        } catch (const WriteError&) {
          return 3;
        }
      }
      return 0;
    });
  };
  const pid_t reader = Spawn(0, [&] {
    for (;;) {
      ElementList got = Start();
      try {
        LoadScheme(path, got);
      } catch (const std::exception&) {
        return 4;
      }
      if (!SameScheme(got, original) && !SameScheme(got, red) && !SameScheme(got, green)) return 5;
    }
  });
  const pid_t first = saveLoop(red);
  const pid_t second = saveLoop(green);
  EXPECT_EQ(Reap(first), 0) << "3: a save was refused";
  EXPECT_EQ(Reap(second), 0) << "3: a save was refused";
  ::kill(reader, SIGKILL);
  EXPECT_EQ(Reap(reader), 128 + SIGKILL) << "4: a load failed, 5: a load gave a scheme nobody saved";

  ElementList last = Start();
  LoadScheme(path, last);
  EXPECT_TRUE(SameScheme(last, red) || SameScheme(last, green));
  EXPECT_EQ(ReadBytes(path).find('\0'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, SharedFile,
                         testing::Values(SharedFileCase{"HardLinkedWrittenInPlace", true},
                                         SharedFileCase{"ReplacedByRename", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Another program changes the file between the read and the write -------------

struct ChangedMeanwhileCase {
  const char* name;
  // What the other program writes before the given call of the rewrite (0, 1),
  // or nothing to leave the file alone.
  std::function<std::optional<std::string>(int call)> other;
  bool saved;
  std::string expected;  // the file's bytes afterwards
};
void PrintTo(const ChangedMeanwhileCase& c, std::ostream* os) { *os << c.name; }

const std::string kShorter = "[Colors]\r\nKether=1\r\n";
const std::string kShortest = "[Colors]\r\n";

const std::vector<ChangedMeanwhileCase> kChangedMeanwhile = {
    {"ShrunkOnce",
     [](int call) { return call == 0 ? std::optional(kShorter) : std::nullopt; }, true, AfterSave(kShorter)},
    {"EmptiedOnce", [](int call) { return call == 0 ? std::optional(""s) : std::nullopt; }, true, AfterSave("")},
    {"ShrunkAgainAndAgain", [](int call) { return std::optional(call == 0 ? kShorter : kShortest); }, false,
     kShortest},
};

class ChangedMeanwhile : public testing::TestWithParam<ChangedMeanwhileCase> {};

// A hard-linked file is written in place, over the very bytes read or not at all.
TEST_P(ChangedMeanwhile, WritesOverWhatItReadOrRefuses) {
  ScratchDir dir;
  const std::string path = dir / "linked.ini";
  WriteBytes(path, PaddedExtras());
  ::link(path.c_str(), (dir / "second-name.ini").c_str());
  int call = 0;
  bool saved = true;
  try {
    RewriteProfileFile(path, [&](std::string_view current) -> std::optional<std::string> {
      const std::string now(current);
      if (const auto other = GetParam().other(call++)) WriteBytes(path, *other);
      return AfterSave(now);
    });
  } catch (const WriteError& e) {
    saved = false;
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
  EXPECT_EQ(saved, GetParam().saved);
  EXPECT_TRUE(ReadBytes(path) == GetParam().expected) << "no hole, no bytes of the old file";
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, ChangedMeanwhile, testing::ValuesIn(kChangedMeanwhile),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A save killed at any moment ----------------------------------------------------

struct KilledSaveCase {
  const char* name;
  bool hardLinked;  // in place; else by rename, which is all or nothing
};
void PrintTo(const KilledSaveCase& c, std::ostream* os) { *os << c.name; }

class KilledSave : public testing::TestWithParam<KilledSaveCase> {};

TEST_P(KilledSave, LeavesNoTemporaryFileAndOnRenameNoTornOne) {
  ScratchDir dir;
  const std::string path = dir / "scheme.ini";
  const std::string base = PaddedExtras();
  WriteBytes(path, base);
  if (GetParam().hardLinked) ::link(path.c_str(), (dir / "second-name.ini").c_str());
  const std::set<std::string> entries = Entries(dir.Path());
  // Every whole file a save of red or green over any of these can leave.
  std::set<std::string> whole = {base};
  for (int round = 0; round < 2; ++round) {
    for (const std::string& bytes : std::set<std::string>(whole)) {
      for (const ElementList& scheme : {AllColoured(255), AllColoured(65280)}) {
        ProfileDocument document(bytes);
        for (const TreeElement& e : scheme) {
          document.WriteString("Colors", e.name, DecimalForm(e.color));
          document.WriteString("HintData", e.name, FileForm(e.hint));
        }
        whole.insert(document.Bytes());
      }
    }
  }

  std::mt19937 random(GetParam().hardLinked ? 1 : 2);
  int kills = 0;
  int leftBehind = 0;
  int torn = 0;
  const Deadline deadline(std::chrono::seconds(3));
  for (; kills < 500 && !deadline.Passed(); ++kills) {
    const pid_t saver = Spawn(0, [&] {
      for (int i = 0;; ++i) SaveScheme(path, AllColoured(i % 2 == 0 ? 255 : 65280));
      return 0;
    });
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    Stop(saver);
    if (Entries(dir.Path()) != entries) ++leftBehind;
    if (whole.count(ReadBytes(path)) == 0) ++torn;
  }
  RecordProperty("kills", kills);
  RecordProperty("temporary_files_seen_after_a_kill", leftBehind);
  RecordProperty("torn_files", torn);
  std::cout << kills << " kills: a temporary file seen after " << leftBehind << ", a torn file after " << torn
            << "\n";
  // The rare kill between naming the new file and the rename leaves it to the next save.
  SaveScheme(path, AllColoured(255));
  EXPECT_EQ(Entries(dir.Path()), entries) << "a temporary file outlived the saves";
  if (!GetParam().hardLinked) {
    EXPECT_EQ(torn, 0) << "a rename is all or nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, KilledSave,
                         testing::Values(KilledSaveCase{"ReplacedByRename", false},
                                         KilledSaveCase{"HardLinkedWrittenInPlace", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Crafted content: memory bounded by the file -----------------------------------

// Just under the load limit, of one piece repeated after a start.
std::string Filled(std::string start, const std::function<std::string(std::size_t)>& piece) {
  const std::size_t end = kMaxProfileBytes - 64;
  std::string out = std::move(start);
  out.reserve(kMaxProfileBytes);
  for (std::size_t i = 0;; ++i) {
    const std::string p = piece(i);
    if (out.size() + p.size() > end) break;
    out += p;
  }
  return out;
}

std::string Letters3(std::size_t i) {
  // Three printable bytes, none of them "=", "[" or a blank: 90^3 names.
  std::string name;
  for (int k = 0; k < 3; ++k, i /= 90) {
    char c = static_cast<char>('!' + i % 90);
    if (c == '=' || c == '[') c = '~';
    name += c;
  }
  return name;
}

std::string CaseVariant(std::size_t i) {
  static const ElementList elements = DefaultElements();
  std::string name = elements[i % kElementCount].name;
  for (std::size_t k = 0; k < name.size(); ++k) {
    if (((i / kElementCount) >> (k % 16)) & 1) name[k] = static_cast<char>(std::toupper(name[k]));
  }
  return name;
}

std::string ToUtf16Le(std::string_view ascii) {
  std::string out = "\xFF\xFE";
  out.reserve(2 * ascii.size() + 2);
  for (const char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

struct CraftedCase {
  const char* name;
  std::function<std::string()> bytes;
};
void PrintTo(const CraftedCase& c, std::ostream* os) { *os << c.name; }

const std::string kUtf8Mark = "\xEF\xBB\xBF";

const std::vector<CraftedCase> kCrafted = {
    // What an ordinary file of this size costs, to read the others beside.
    {"OrdinarySectionsOfKeys",
     [] {
       return Filled("", [](std::size_t i) {
         return "[Section" + std::to_string(i) + "]\r\nKether=1\r\nkey=" + std::string(60, 'v') + "\r\n";
       });
     }},
    {"TinyLinesInColors", [] { return Filled("[Colors]\n", [](std::size_t) { return "a\n"s; }); }},
    {"TwoTinyNamesInTurn", [] { return Filled("[Colors]\n", [](std::size_t i) { return i % 2 ? "a\n"s : "b\n"s; }); }},
    {"ThreeByteNamesAllDifferent", [] { return Filled("[Colors]\n", [](std::size_t i) { return Letters3(i) + "\n"; }); }},
    {"TinySections", [] { return Filled("", [](std::size_t) { return "[a]\n"s; }); }},
    {"TinySectionsAllDifferent", [] { return Filled("", [](std::size_t i) { return "[" + Letters3(i) + "]\n"; }); }},
    {"EmptyKeys", [] { return Filled("[Colors]\n", [](std::size_t) { return "=\n"s; }); }},
    {"CaseVariantsOfElementNames",
     [] { return Filled("[Colors]\n", [](std::size_t i) { return CaseVariant(i) + "=1\n"; }); }},
    {"NameOnlyLinesOfElementNames",
     [] { return Filled("[Colors]\n", [](std::size_t i) { return CaseVariant(i) + "\n"; }); }},
    {"Utf8MarkTinyLines", [] { return Filled(kUtf8Mark + "[Colors]\n", [](std::size_t) { return "a\n"s; }); }},
    {"Utf8MarkNameOnlyLines",
     [] { return Filled(kUtf8Mark + "[Colors]\n", [](std::size_t i) { return CaseVariant(i) + "\n"; }); }},
    {"Utf8MarkTinySections", [] { return Filled(kUtf8Mark, [](std::size_t) { return "[a]\n"s; }); }},
    {"Utf16MarkTinyLines",
     [] { return ToUtf16Le(Filled("", [](std::size_t) { return "a\n"s; }).substr(0, kMaxProfileBytes / 2 - 64)); }},
    {"Utf16MarkThreeByteNames",
     [] { return ToUtf16Le(Filled("[Colors]\n", [](std::size_t i) { return Letters3(i) + "\n"; }).substr(0, kMaxProfileBytes / 2 - 64)); }},
};

class CraftedContent : public testing::TestWithParam<CraftedCase> {};

// At most 2.5 times the file's size and a few MiB, measured in a child.
TEST_P(CraftedContent, LoadTakesAtMostTwoAndAHalfTimesItsSize) {
  ScratchDir dir;
  const std::string path = dir / "crafted.ini";
  std::size_t size = 0;
  {
    const std::string bytes = GetParam().bytes();
    size = bytes.size();
    WriteBytes(path, bytes);
  }
  ASSERT_LE(size, kMaxProfileBytes);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(120);
    ElementList elements = Start();
    try {
      LoadScheme(path, elements);
    } catch (const ConversionError&) {
      // A colour of the crafted lines: refused by the rules, not by the memory.
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  ASSERT_TRUE(WIFEXITED(status)) << "the load crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the load failed";
  const auto peak = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  RecordProperty("peak_mib", static_cast<int>(peak / kMiB));
  RecordProperty("cpu_ms", static_cast<int>(cpu * 1000));
  std::cout << GetParam().name << ": " << size / kMiB << " MiB file, peak " << peak / kMiB << " MiB, cpu "
            << static_cast<int>(cpu * 1000) << " ms\n";
  if (!VELORIN_SANITIZED) {
    EXPECT_LT(peak, size * 5 / 2 + 8 * kMiB) << "peak resident memory " << peak / kMiB << " MiB";
  }
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, CraftedContent, testing::ValuesIn(kCrafted),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The export's output: replaced whole, never read ---------------------------------

struct ExportOutputCase {
  const char* name;
  std::function<std::string(const ScratchDir&)> make;  // as root; returns the output's path
  bool replaced;
  std::function<std::string(const ScratchDir&)> watched = nullptr;  // when not the output itself
};
void PrintTo(const ExportOutputCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ExportOutputCase> kExportOutputs = {
    {"LargerThanTheLoadLimit",
     [](const ScratchDir& dir) {
       const std::string path = Sparse(Folder(dir, "f", 0777) + "/big.gpl", kMaxProfileBytes + kMiB);
       [[maybe_unused]] const int owned = ::chown(path.c_str(), kSaver, kSaver);
       return path;
     },
     true},
    {"WriteOnlyOutputOfTheSaver",
     [](const ScratchDir& dir) { return Owned(Folder(dir, "f", 0777) + "/drop.gpl", kSaver, kSaver, 0200); }, true},
    {"FolderLinkPlantedByAnotherUser",
     [](const ScratchDir& dir) {
       Owned(Folder(dir, "home", 0755, kSaver) + "/palette.gpl", kSaver, kSaver, 0644);
       PlantLink(dir / "home", Folder(dir, "shared", 01777) + "/proj", kOther);
       return dir / "shared/proj/palette.gpl";
     },
     false, At("home/palette.gpl")},
};

class ExportOutput : public testing::TestWithParam<ExportOutputCase> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
    ::chmod(dir_.Path().c_str(), 0755);
  }
  ScratchDir dir_;
};

TEST_P(ExportOutput, ReplacedWholeWithItsModeOrRefused) {
  const ExportOutputCase& c = GetParam();
  const std::string path = c.make(dir_);
  const std::string watched = c.watched ? c.watched(dir_) : path;
  const FileState before = StateOf(watched);
  const std::string bytes = "GIMP Palette\nName: Velorin\n";
  const int result = Reap(Spawn(kSaver, [&] {
    try {
      ReplaceProfileFile(path, bytes);
    } catch (const WriteError& e) {
      return std::string(e.what()) == "Unable to write to " + path ? 3 : 4;
    }
    return 0;
  }));
  EXPECT_EQ(result, c.replaced ? 0 : 3) << "0: replaced, 3: refused, else: another failure";
  const FileState after = StateOf(watched);
  EXPECT_TRUE(after.bytes == (c.replaced ? bytes : before.bytes));
  EXPECT_EQ(after.mode, before.mode);
  EXPECT_EQ(after.uid, before.uid);
}

INSTANTIATE_TEST_SUITE_P(SchemeFile, ExportOutput, testing::ValuesIn(kExportOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scheme
