#include "scheme/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "scheme/Errors.h"

namespace scheme {
namespace {

[[noreturn]] void Refuse(const std::string& path) { throw WriteError("Unable to write to " + path); }

std::string DirName(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every symbolic link of its last component followed; empty for a loop.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
      if (n < 0) return path;  // gone meanwhile: the checks that follow decide
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    path = !target.empty() && target[0] == '/' ? target : DirName(path) + "/" + target;
  }
  return {};
}

struct Target {
  std::string path;  // the file that is replaced, links followed
  bool exists = false;
  struct stat st {};
};

Target CheckTarget(const std::string& path) {
  if (path.empty()) Refuse(path);
  Target target;
  target.path = FollowLinks(path);
  if (target.path.empty() || BaseName(target.path).empty()) Refuse(path);
  if (::stat(target.path.c_str(), &target.st) == 0) {
    target.exists = true;
    if (!S_ISREG(target.st.st_mode)) Refuse(path);
    // No write bit at all is the read-only attribute, which binds root too.
    if ((target.st.st_mode & 0222) == 0 || ::access(target.path.c_str(), W_OK) != 0) Refuse(path);
  } else if (errno != ENOENT) {
    Refuse(path);
  }
  struct stat folder {};
  const std::string dir = DirName(target.path);
  if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
      ::access(dir.c_str(), W_OK | X_OK) != 0) {
    Refuse(path);
  }
  return target;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename has happened; this only hastens it to the disk
  ::close(fd);
}

}  // namespace

std::string ReadProfileBytes(const std::string& path) {
  // Checked before opening too, so that no device or FIFO is ever opened.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    char more[4096];  // a file that grew meanwhile is read to its end
    for (;;) {
      const bool full = got == bytes.size();
      const ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        got = 0;  // unreadable: as if missing
        break;
      }
      if (n == 0) break;
      if (full) bytes.append(more, static_cast<std::size_t>(n));
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  return bytes;
}

void RequireWritable(const std::string& path) { (void)CheckTarget(path); }

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const Target target = CheckTarget(path);
  // Hidden and beside the file, so that the rename stays within one file system;
  // the name is shortened so that a long file name still leaves room for it.
  std::string temp = DirName(target.path) + "/." + BaseName(target.path).substr(0, 200) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) Refuse(path);

  bool ok = WriteAll(fd, bytes);
  if (ok && target.exists && ::geteuid() == 0) {
    // Keep the owner too where we can; before chmod, which chown may clear bits of.
    [[maybe_unused]] const int owned = ::fchown(fd, target.st.st_uid, target.st.st_gid);
  }
  const mode_t mode = target.exists ? (target.st.st_mode & 07777) : (0666 & ~CurrentUmask());
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), target.path.c_str()) != 0) {
    ::unlink(temp.c_str());
    Refuse(path);
  }
  SyncFolder(DirName(target.path));
}

ProfileFile::ProfileFile(std::string path)
    : path_(std::move(path)), document_(ReadProfileBytes(path_)) {}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  return document_.ReadString(section, key, defaultValue);
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  if (!document_.WriteString(section, key, value)) {
    RequireWritable(path_);  // a read-only file refuses even a write that changes nothing
    return;
  }
  try {
    ReplaceFileAtomically(path_, document_.Bytes());
  } catch (...) {
    document_ = ProfileDocument(ReadProfileBytes(path_));
    throw;
  }
}

const std::string& ProfileFile::Path() const { return path_; }

}  // namespace scheme
