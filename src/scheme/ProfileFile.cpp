#include "scheme/ProfileFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "scheme/Errors.h"

namespace scheme {

void FileBytes::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  std::copy_n(data_.get(), size_, grown.get());
  data_ = std::move(grown);
  capacity_ = capacity;
}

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

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  // Closes now, so that a failing close is seen.
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

constexpr int kTooLarge = -1;
constexpr int kNotRegular = -2;

std::string Reason(int error) {
  switch (error) {
    case kTooLarge: return "the file is larger than 64 MB";
    case kNotRegular: return "not a regular file";
    case ENOENT: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case EIO: return "input/output error";
    case EAGAIN: return "the file is in use by another program";
    case ELOOP: return "too many levels of symbolic links";
    case ENAMETOOLONG: return "the name is too long";
    case ENOTDIR: return "a part of the path is not a folder";
    default: break;
  }
  const char* text = ::strerrordesc_np(error);
  std::string reason = text != nullptr ? text : "error " + std::to_string(error);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

// Reads the open file from where it stands to its end: 0, an errno value or
// kTooLarge. Memory never grows past the limit, whatever the file says: sizeHint
// (st_size) is only a first guess, and only when it is within the limit, so
// that a whole scheme is read in one go; procfs says 0, a file may grow
// meanwhile, and a sparse file's size is no promise of its cost, so the buffer
// then grows with what was read. Once the limit is reached, one small read
// past it tells a file of exactly the limit from a larger one; it is 8 bytes,
// not 1, because some kernel files take only whole records.
int ReadAll(int fd, FileBytes& bytes, off_t sizeHint) {
  bytes.SetSize(0);
  if (sizeHint > 0 && static_cast<std::uintmax_t>(sizeHint) < kMaxProfileBytes) {
    bytes.Reserve(static_cast<std::size_t>(sizeHint) + 1);  // the one byte more sees the end at once
  }
  for (;;) {
    const std::size_t got = bytes.Size();
    if (got == bytes.Capacity()) {
      if (got == kMaxProfileBytes) break;
      bytes.Reserve(std::min(std::max<std::size_t>(65536, 2 * got), kMaxProfileBytes));
    }
    const ssize_t n = ::read(fd, bytes.Data() + got, bytes.Capacity() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.SetSize(got + static_cast<std::size_t>(n));
  }
  for (;;) {
    char past[8];
    const ssize_t n = ::read(fd, past, sizeof past);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    return n == 0 ? 0 : kTooLarge;
  }
}

// 0 or the errno value of a failed step.
int WriteAllAt(int fd, std::string_view bytes, off_t offset, std::size_t* written = nullptr) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (written != nullptr) *written = done;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written != nullptr) *written = done;
  return 0;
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

// The kernel's protected-symlinks rule, applied here too because a kernel may
// have it switched off: in a sticky world-writable folder (a shared /tmp) a
// link is followed only when it belongs to the caller or to the folder's owner.
bool IsPlantedLink(const std::string& path, const struct stat& link) {
  struct stat folder {};
  if (::stat(DirName(path).c_str(), &folder) != 0) return true;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

struct Attribute {
  std::string name;
  std::string value;
};

// The file's ACL and user attributes, which a new file can be given; nothing
// when it carries any other attribute, which a new file might not get.
std::optional<std::vector<Attribute>> CopyableAttributes(int fd) {
  std::vector<Attribute> attributes;
  const ssize_t size = ::flistxattr(fd, nullptr, 0);
  if (size < 0) return errno == ENOTSUP ? std::optional(attributes) : std::nullopt;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::flistxattr(fd, names.data(), names.size());
  if (got < 0) return std::nullopt;  // changed meanwhile: write in place
  names.resize(static_cast<std::size_t>(got));
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty()) continue;
    if (name != "system.posix_acl_access" && name.rfind("user.", 0) != 0) return std::nullopt;
    const ssize_t length = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (length < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(length), '\0');
    const ssize_t read = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (read < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(read));
    attributes.push_back({name, std::move(value)});
  }
  return attributes;
}

// Hidden and beside the file, so that a rename stays within one file system;
// the name is shortened so that a long file name still leaves room for it.
std::string TemporaryName(const std::string& path) {
  return DirName(path) + "/." + BaseName(path).substr(0, 200) + ".XXXXXX";
}

// Replace by rename: all or nothing, even if the process dies or the machine
// stops at any point, since the file at path is the old one until the rename
// and the whole new one after it. Taken only when the new file can carry all
// that the old one did; false (nothing changed) when it cannot, so that the
// caller writes in place instead.
bool ReplaceByRename(const std::string& path, const struct stat& st, int fd, std::string_view bytes) {
  if (st.st_nlink != 1) return false;  // the other names would keep the old bytes
  // Only a plain entry for this very file is renamed over: a link stays a link.
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_dev != st.st_dev ||
      entry.st_ino != st.st_ino) {
    return false;
  }
  const bool root = ::geteuid() == 0;
  if (!root && st.st_uid != ::geteuid()) return false;  // the owner could not be kept
  const auto attributes = CopyableAttributes(fd);
  if (!attributes) return false;

  std::string temp = TemporaryName(path);
  const int tempFd = ::mkstemp(temp.data());
  if (tempFd < 0) return false;  // read-only folder, name too long, ...
  Descriptor out(tempFd);
  bool ok = WriteAllAt(out.get(), bytes, 0) == 0;
  // Owner and group before the mode, which chown may clear bits of; a group
  // the caller may not give makes the check below fail.
  if (ok) ok = ::fchown(out.get(), root ? st.st_uid : static_cast<uid_t>(-1), st.st_gid) == 0;
  ok = ok && ::fchmod(out.get(), st.st_mode & 07777) == 0;
  for (const Attribute& a : *attributes) {
    ok = ok && ::fsetxattr(out.get(), a.name.c_str(), a.value.data(), a.value.size(), 0) == 0;
  }
  struct stat made {};
  ok = ok && ::fstat(out.get(), &made) == 0 && made.st_uid == st.st_uid && made.st_gid == st.st_gid &&
       (made.st_mode & 07777) == (st.st_mode & 07777);
  ok = ok && ::fsync(out.get()) == 0;
  ok = out.Close() && ok;
  // A refused rename (sticky folder, bind-mounted file) leaves the old file.
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(DirName(path));
  return true;
}

// Write in place through the descriptor: all or nothing unless the process is
// killed or the machine stops mid-write, which the old bytes (kept in memory)
// cannot then repair. Any failing step puts the old bytes back and refuses.
void WriteInPlace(const std::string& path, int fd, std::string_view old, std::string_view bytes) {
  const auto differ = std::mismatch(old.begin(), old.end(), bytes.begin(), bytes.end());
  const std::size_t from = static_cast<std::size_t>(differ.first - old.begin());
  std::size_t written = 0;
  bool resized = false;
  bool ok = WriteAllAt(fd, bytes.substr(from), static_cast<off_t>(from), &written) == 0;
  if (ok && bytes.size() != old.size()) {
    resized = true;
    ok = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  }
  ok = ok && ::fsync(fd) == 0;
  if (ok) return;
  const std::size_t end = resized ? old.size() : std::min(old.size(), from + written);
  if (end > from) {
    [[maybe_unused]] const int restored =
        WriteAllAt(fd, old.substr(from, end - from), static_cast<off_t>(from));
  }
  if (resized || from + written > old.size()) {
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(old.size()));
  }
  ::fsync(fd);
  Refuse(path);
}

// A file that is not there yet: made whole beside its place and moved in
// without replacing anything that appeared meanwhile.
void CreateFile(const std::string& path, const ProfileRewrite& rewrite) {
  const auto bytes = rewrite(std::string_view());
  if (!bytes) {
    // Nothing to write; the folder must take a new file all the same.
    if (::access(DirName(path).c_str(), W_OK | X_OK) != 0) Refuse(path);
    return;
  }
  const mode_t mode = 0666 & ~CurrentUmask();
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) == 0) {
    // A dangling link: the kernel follows it and makes its target.
    Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) Refuse(path);
    FileBytes old;
    if (ReadAll(fd.get(), old, st.st_size) != 0) Refuse(path);
    WriteInPlace(path, fd.get(), old.View(), *bytes);
    return;
  }
  std::string temp = TemporaryName(path);
  const int tempFd = ::mkstemp(temp.data());
  if (tempFd < 0) {
    // No room for a temporary name: make the file itself.
    Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
    if (fd.get() < 0) Refuse(path);
    try {
      WriteInPlace(path, fd.get(), std::string_view(), *bytes);
    } catch (const WriteError&) {
      ::unlink(path.c_str());
      throw;
    }
    return;
  }
  Descriptor out(tempFd);
  bool ok = WriteAllAt(out.get(), *bytes, 0) == 0 && ::fchmod(out.get(), mode) == 0 &&
            ::fsync(out.get()) == 0;
  ok = out.Close() && ok;
  if (ok && ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    // A file system without that flag: a plain rename, as close as it gets.
    ok = errno == EINVAL && ::rename(temp.c_str(), path.c_str()) == 0;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Refuse(path);
  }
  SyncFolder(DirName(path));
}

}  // namespace

std::optional<FileBytes> ReadProfileBytes(const std::string& path) {
  // Checked before opening too, so that no device or FIFO is ever opened.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw ReadError(path, Reason(errno));
  }
  if (!S_ISREG(st.st_mode)) throw ReadError(path, Reason(kNotRegular));
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;  // gone meanwhile
    throw ReadError(path, Reason(errno));
  }
  if (::fstat(fd.get(), &st) != 0) throw ReadError(path, Reason(errno));
  if (!S_ISREG(st.st_mode)) throw ReadError(path, Reason(kNotRegular));
  FileBytes bytes;
  if (const int error = ReadAll(fd.get(), bytes, st.st_size); error != 0) throw ReadError(path, Reason(error));
  return bytes;
}

void RewriteProfileFile(const std::string& path, const ProfileRewrite& rewrite) {
  if (path.empty() || path.back() == '/') Refuse(path);
  // One look at the entry, which for anything but a link is what stat says.
  struct stat st {};
  int looked = ::lstat(path.c_str(), &st);
  if (looked == 0 && S_ISLNK(st.st_mode)) {
    if (IsPlantedLink(path, st)) Refuse(path);
    looked = ::stat(path.c_str(), &st);
  }
  if (looked != 0) {
    // Only a missing file is an empty one; any other failure is a refusal.
    if (errno != ENOENT) Refuse(path);
    CreateFile(path, rewrite);
    return;
  }
  // No write bit at all is the read-only attribute, which binds root too.
  if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) Refuse(path);
  Descriptor fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) {
    Refuse(path);
  }
  // A file that cannot be read whole is never replaced by what little was read.
  FileBytes old;
  if (ReadAll(fd.get(), old, st.st_size) != 0) Refuse(path);
  const auto bytes = rewrite(old.View());
  if (!bytes) return;
  if (!ReplaceByRename(path, st, fd.get(), *bytes)) WriteInPlace(path, fd.get(), old.View(), *bytes);
}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
  if (const auto bytes = ReadProfileBytes(path_)) document_ = ProfileDocument(std::string(bytes->View()));
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  return document_.ReadString(section, key, defaultValue);
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  ProfileDocument changed(document_.Bytes());
  const bool changes = changed.WriteString(section, key, value);
  // A read-only file refuses even a write that changes nothing.
  RewriteProfileFile(path_, [&](std::string_view) -> std::optional<std::string> {
    if (!changes) return std::nullopt;
    return changed.Bytes();
  });
  if (changes) document_ = std::move(changed);
}

const std::string& ProfileFile::Path() const { return path_; }

}  // namespace scheme
