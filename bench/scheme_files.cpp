// Save and Load of a whole scheme, each timed beside the plain file I/O that
// touches the same bytes, in the same iterations, so that the ratio between
// the two shows what the profile format costs on top of the disk and whether
// that cost grows with the file.
//
// The files hold the default scheme and, from 10 KB up, other sections and
// keys (some of them inside Colors and HintData, ahead of the element keys)
// up to the named size. They are made once per size in a scratch folder under
// the temporary directory (TMPDIR), which is removed at exit.
//
//   plain_s  the plain I/O per call, seconds
//   ratio    operation time / plain I/O time
//
// LoadCrafted loads files of the largest size made of one tiny line over and
// over (or of ever other short names, or of the element names in every
// case); its ratio is read beside Load/64MB's.
//
// The plain I/O for Load reads the whole file. For a save that changes the
// file it reads the whole file and replaces it as the atomic save does
// (temporary file, write, fsync, rename, fsync of the folder). A save that
// changes nothing leaves the file alone, so its plain I/O is the read alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <exception>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scheme/ColorValue.h"
#include "scheme/HintText.h"
#include "scheme/ProfileFile.h"
#include "scheme/SchemeFile.h"
#include "scheme/TreeElement.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Size {
  const char* name;
  std::size_t bytes;  // 0: the default scheme alone
};

constexpr Size kSizes[] = {
    {"default", 0},
    {"10KB", 10u * 1024},
    {"1MB", 1024u * 1024},
    {"10MB", 10u * 1024 * 1024},
    // The largest file that loads, less a margin for the filler's last line.
    {"64MB", scheme::kMaxProfileBytes - 4096},
};

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

// ---- plain file I/O: the floor for touching the file at all ----

std::string ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("open " + path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) Fail("fstat " + path);
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) Fail("read " + path);
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return bytes;
}

void ReplaceWhole(const std::string& path, std::string_view bytes) {
  const std::string dir = fs::path(path).parent_path().string();
  std::string temp = dir + "/.plain.XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) Fail("mkstemp " + temp);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) Fail("write " + temp);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) Fail("fsync " + temp);
  if (::rename(temp.c_str(), path.c_str()) != 0) Fail("rename " + temp);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// ---- the files ----

class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "velorin-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp " + pattern);
    dir_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  [[nodiscard]] const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

// Sections of keys that are none of the program's, about `bytes` long, in the
// shape a hand-kept notes file would have: many sections of a hundred keys.
void AppendOtherSections(std::string& out, std::size_t bytes, int& serial) {
  const std::size_t end = out.size() + bytes;
  while (out.size() < end) {
    out += "[Notes" + std::to_string(serial++) + "]\r\n";
    for (int k = 0; k < 100 && out.size() < end; ++k) {
      out += "Key" + std::to_string(k) + "=a note that is no part of the scheme, number " +
             std::to_string(serial * 100 + k) + "\r\n";
    }
    out += "\r\n";
  }
}

// Keys inside one of the scheme's own sections that name no element.
void AppendOtherKeys(std::string& out, std::size_t bytes, int& serial) {
  const std::size_t end = out.size() + bytes;
  while (out.size() < end) {
    out += "Extra" + std::to_string(serial++) + "=kept on save, ignored on load\r\n";
  }
}

std::string SchemeFileText(const scheme::ElementList& elements, std::size_t total) {
  // Without filler the file is what a save into a new file leaves.
  std::string scheme;
  int serial = 0;
  std::string colors = "[Colors]\r\n";
  std::string hints = "[HintData]\r\n";
  for (const scheme::TreeElement& e : elements) {
    colors += e.name + "=" + scheme::DecimalForm(e.color) + "\r\n";
    hints += e.name + "=" + scheme::FileForm(e.hint) + "\r\n";
  }
  const std::size_t own = colors.size() + hints.size() + 4;
  const std::size_t filler = total > own ? total - own : 0;
  const std::size_t inside = filler / 20;  // in each of the two sections
  const std::size_t outside = (filler - 2 * inside) / 3;

  std::string out;
  out.reserve(total + 4096);
  AppendOtherSections(out, outside, serial);
  out += "[Colors]\r\n";
  AppendOtherKeys(out, inside, serial);
  out.append(colors, std::string_view("[Colors]\r\n").size());
  out += "\r\n";
  AppendOtherSections(out, outside, serial);
  out += "[HintData]\r\n";
  AppendOtherKeys(out, inside, serial);
  out.append(hints, std::string_view("[HintData]\r\n").size());
  out += "\r\n";
  if (total > out.size()) AppendOtherSections(out, total - out.size(), serial);
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
      std::fclose(f) != 0) {
    Fail("write " + path);
  }
}

// A file per size, made on first use, holding the default scheme.
const std::string& SchemePath(const Size& size) {
  static std::map<std::string, std::string> made;
  auto found = made.find(size.name);
  if (found != made.end()) return found->second;
  const std::string path = (TheScratch().Dir() / (std::string(size.name) + ".ini")).string();
  WriteFile(path, SchemeFileText(scheme::DefaultElements(), size.bytes));
  return made.emplace(size.name, path).first->second;
}

// ---- timing ----

template <typename F>
double Seconds(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the operation and its plain I/O in each iteration, alternating which
// goes first so that neither always finds the other's cache state; reports
// the operation's time, the plain time and their ratio.
template <typename Op, typename Plain>
void TimeBeside(benchmark::State& state, const std::string& path, Op&& op, Plain&& plain) {
  double opTotal = 0;
  double plainTotal = 0;
  bool opFirst = true;
  for (auto _ : state) {
    double t = 0;
    if (opFirst) {
      t = Seconds(op);
      plainTotal += Seconds(plain);
    } else {
      plainTotal += Seconds(plain);
      t = Seconds(op);
    }
    opFirst = !opFirst;
    opTotal += t;
    state.SetIterationTime(t);
  }
  const auto bytes = static_cast<double>(fs::file_size(path));
  state.counters["bytes"] = bytes;
  state.counters["plain_s"] = benchmark::Counter(plainTotal, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = plainTotal > 0 ? opTotal / plainTotal : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

void Load(benchmark::State& state, const Size& size) {
  const std::string& path = SchemePath(size);
  scheme::ElementList elements = scheme::DefaultElements();
  TimeBeside(
      state, path, [&] { scheme::LoadScheme(path, elements); },
      [&] { benchmark::DoNotOptimize(ReadWhole(path)); });
  if (elements[scheme::kKether].color != scheme::kWhite) state.SkipWithError("load read wrong colour");
}

// Alternates Kether between two colours, so that every save rewrites the file.
void SaveChanged(benchmark::State& state, const Size& size) {
  const std::string& path = SchemePath(size);
  scheme::ElementList elements = scheme::DefaultElements();
  bool white = true;
  TimeBeside(
      state, path,
      [&] {
        white = !white;
        elements[scheme::kKether].color = white ? scheme::kWhite : scheme::kBlack;
        scheme::SaveScheme(path, elements);
      },
      [&] { ReplaceWhole(path, ReadWhole(path)); });
  // Leave the file as the other benchmarks expect it.
  elements[scheme::kKether].color = scheme::kWhite;
  scheme::SaveScheme(path, elements);
}

void SaveUnchanged(benchmark::State& state, const Size& size) {
  const std::string& path = SchemePath(size);
  const scheme::ElementList elements = scheme::DefaultElements();
  const auto before = fs::last_write_time(path);
  TimeBeside(
      state, path, [&] { scheme::SaveScheme(path, elements); },
      [&] { benchmark::DoNotOptimize(ReadWhole(path)); });
  if (fs::last_write_time(path) != before) state.SkipWithError("unchanged save touched the file");
}

// ---- crafted files: what a file made to cost the most does ----

// Files of the largest size that loads, each of one short line repeated (or
// of ever other short names), the shapes that cost the most per byte.
struct Crafted {
  const char* name;
  std::string (*line)(std::size_t i);
  const char* start;
};

std::string ThreeByteName(std::size_t i) {
  std::string name;
  for (int k = 0; k < 3; ++k, i /= 90) {
    const char c = static_cast<char>('!' + i % 90);
    name += c == '=' || c == '[' ? '~' : c;
  }
  return name;
}

// An element's name with its letters' case changed by the line's number.
std::string CaseVariant(std::size_t i) {
  static const scheme::ElementList elements = scheme::DefaultElements();
  std::string name = elements[i % scheme::kElementCount].name;
  for (std::size_t k = 0; k < name.size(); ++k) {
    if (((i / scheme::kElementCount) >> (k % 16)) & 1) name[k] = static_cast<char>(std::toupper(name[k]));
  }
  return name;
}

const Crafted kCrafted[] = {
    {"TinyLines", [](std::size_t) { return std::string("a\n"); }, "[Colors]\n"},
    {"ThreeByteNames", [](std::size_t i) { return ThreeByteName(i) + "\n"; }, "[Colors]\n"},
    {"TwoTinyNamesInTurn", [](std::size_t i) { return std::string(i % 2 ? "a\n" : "b\n"); }, "[Colors]\n"},
    {"TinySections", [](std::size_t) { return std::string("[a]\n"); }, ""},
    {"ThreeByteSections", [](std::size_t i) { return "[" + ThreeByteName(i) + "]\n"; }, ""},
    {"EmptyKeys", [](std::size_t) { return std::string("=\n"); }, "[Colors]\n"},
    {"CaseVariantsAsKeys", [](std::size_t i) { return CaseVariant(i) + "=1\n"; }, "[Colors]\n"},
    {"CaseVariantsAsNames", [](std::size_t i) { return CaseVariant(i) + "\n"; }, "[Colors]\n"},
    {"Utf8MarkTinyLines", [](std::size_t) { return std::string("a\n"); }, "\xEF\xBB\xBF[Colors]\n"},
};

const std::string& CraftedPath(const Crafted& shape) {
  static std::map<std::string, std::string> made;
  auto found = made.find(shape.name);
  if (found != made.end()) return found->second;
  std::string bytes = shape.start;
  bytes.reserve(scheme::kMaxProfileBytes);
  for (std::size_t i = 0;; ++i) {
    const std::string line = shape.line(i);
    if (bytes.size() + line.size() > scheme::kMaxProfileBytes - 4096) break;
    bytes += line;
  }
  const std::string path = (TheScratch().Dir() / (std::string("crafted-") + shape.name + ".ini")).string();
  WriteFile(path, bytes);
  return made.emplace(shape.name, path).first->second;
}

// Beside Load/64MB, whose ratio is that of an ordinary file of the same size.
void LoadCrafted(benchmark::State& state, const Crafted& shape) {
  const std::string& path = CraftedPath(shape);
  scheme::ElementList elements = scheme::DefaultElements();
  TimeBeside(
      state, path,
      [&] {
        try {
          scheme::LoadScheme(path, elements);
        } catch (const std::exception&) {
          state.SkipWithError("a crafted file did not load");
        }
      },
      [&] { benchmark::DoNotOptimize(ReadWhole(path)); });
}

void RegisterAll() {
  using Fn = void (*)(benchmark::State&, const Size&);
  const std::pair<const char*, Fn> ops[] = {
      {"Load", Load}, {"SaveChanged", SaveChanged}, {"SaveUnchanged", SaveUnchanged}};
  for (const Size& size : kSizes) {
    for (const auto& [name, fn] : ops) {
      auto* b = benchmark::RegisterBenchmark((std::string(name) + "/" + size.name).c_str(),
                                             [fn, &size](benchmark::State& s) { fn(s, size); });
      const bool large = size.bytes >= 10u * 1024 * 1024;
      b->UseManualTime()->Unit(large ? benchmark::kMillisecond : benchmark::kMicrosecond);
      // Enough calls of the large sizes that one slow flush to disk does not decide the figure.
      if (large) b->MinTime(size.bytes >= 64u * 1024 * 1024 - 4096 ? 3.0 : 1.0);
    }
  }
  for (const Crafted& shape : kCrafted) {
    benchmark::RegisterBenchmark((std::string("LoadCrafted/") + shape.name).c_str(),
                                 [&shape](benchmark::State& s) { LoadCrafted(s, shape); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
