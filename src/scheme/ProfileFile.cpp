#include "scheme/ProfileFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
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

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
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

// ---- Finding the file ----

// As the kernel does: more links than this on one path is a loop.
constexpr int kMaxLinks = 40;

// Where the path's last entry lives: its folder, held open, and its name
// there. Everything after the lookup acts on these, never on the path again,
// so that no entry swapped in later can lead anywhere else.
struct Place {
  mutable Descriptor folder;  // O_PATH
  std::string folderPath;     // where the folder is still to be opened
  std::string name;
  bool exists = false;
  struct stat entry {};  // of the entry itself, never a link

  // The folder's descriptor, or -1 when it cannot be had without a link.
  [[nodiscard]] int Folder() const;
};

// The path's parts, last first, so that the next one is back().
void PushParts(std::string_view path, std::vector<std::string>& parts) {
  std::vector<std::string> forward;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) forward.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  parts.insert(parts.end(), forward.rbegin(), forward.rend());
}

int OpenRoot(bool absolute, Descriptor& folder) {
  folder = Descriptor(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder.get() < 0 ? errno : 0;
}

// The kernel's protected-symlinks rule, applied here too because a kernel may
// have it switched off: in a sticky world-writable folder (a shared /tmp) a
// link is followed only when it belongs to the caller or to the folder's owner.
bool IsPlantedLink(int folder, const struct stat& link) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return true;
  const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
  return shared && link.st_uid != ::geteuid() && link.st_uid != st.st_uid;
}

// Reads the link named in folder and queues its target's parts in place of
// it: 0 or an errno value. The owner checked and the target read are of the
// one inode opened, so a link swapped meanwhile is never half checked.
// kNotRegular when the entry is no link (any more).
int FollowLink(Descriptor& folder, const std::string& name, std::vector<std::string>& parts, int& links) {
  if (++links > kMaxLinks) return ELOOP;
  Descriptor link(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (link.get() < 0) return errno;
  if (::fstat(link.get(), &st) != 0) return errno;
  if (!S_ISLNK(st.st_mode)) return kNotRegular;
  if (IsPlantedLink(folder.get(), st)) return EACCES;
  std::string target(PATH_MAX, '\0');
  const ssize_t n = ::readlinkat(link.get(), "", target.data(), target.size());
  if (n < 0) return errno;
  if (n == 0) return ENOENT;
  if (static_cast<std::size_t>(n) >= target.size()) return ENAMETOOLONG;
  target.resize(static_cast<std::size_t>(n));
  if (target.front() == '/') {
    if (const int error = OpenRoot(true, folder); error != 0) return error;
  }
  PushParts(target, parts);
  return 0;
}

// Down the parts one at a time with O_PATH descriptors, every link met
// checked by the rule above and followed by hand: 0 or an errno value (or
// kNotRegular for a path that names a folder). A missing last entry is no
// error: place.exists says so.
int WalkParts(Descriptor& folder, std::vector<std::string>& parts, bool folderOnly, Place& place) {
  int links = 0;
  while (!parts.empty()) {
    std::string part = std::move(parts.back());
    parts.pop_back();
    if (part == ".") continue;
    const bool last = parts.empty() && !folderOnly;
    if (last && part != "..") {
      if (::fstatat(folder.get(), part.c_str(), &place.entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return errno;
        place.folder = std::move(folder);
        place.name = std::move(part);
        place.exists = false;
        return 0;
      }
      if (!S_ISLNK(place.entry.st_mode)) {
        place.folder = std::move(folder);
        place.name = std::move(part);
        place.exists = true;
        return 0;
      }
      const int error = FollowLink(folder, part, parts, links);
      if (error == kNotRegular) parts.push_back(std::move(part));  // swapped back meanwhile: look again
      if (error != 0 && error != kNotRegular) return error;
      continue;
    }
    Descriptor next(::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
    if (next.get() >= 0) {
      folder = std::move(next);
      continue;
    }
    if (errno != ENOTDIR) return errno;
    const int error = FollowLink(folder, part, parts, links);
    if (error == kNotRegular) return ENOTDIR;
    if (error != 0) return error;
  }
  return kNotRegular;  // "/", "..", "x/." or a path ending in "/"
}

// Finds where path leads: 0 or an errno value (kNotRegular for a folder).
int Locate(const std::string& path, Place& place) {
  if (path.empty()) return ENOENT;
  const bool folderOnly = path.back() == '/';
  const std::size_t slash = path.rfind('/', folderOnly ? path.size() - 2 : std::string::npos);
  std::vector<std::string> parts;
  Descriptor folder;
  // Most paths hold no link at all: then the kernel opens the folder in one
  // step, refusing any link on the way, and only a path with links is walked.
  const std::string head = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const int fd = static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, head.c_str(), &how, sizeof how));
  if (fd >= 0) {
    folder = Descriptor(fd);
    PushParts(slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1),
              parts);
  } else {
    if (const int error = OpenRoot(path.front() == '/', folder); error != 0) return error;
    PushParts(path, parts);
  }
  return WalkParts(folder, parts, folderOnly, place);
}

// The file at a path without any link, opened in one step: the common case,
// which then takes no walk. -1 for anything else, for the walk to sort out:
// a link on the way, a missing file, a folder, a FIFO or a device (looked at
// first, so that none is opened here).
int OpenDirect(const std::string& path, int flags, Place& place) {
  if (path.empty() || path.back() == '/') return -1;
  if (::lstat(path.c_str(), &place.entry) != 0 || !S_ISREG(place.entry.st_mode)) return -1;
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const int fd = static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
  if (fd < 0) return -1;
  const auto slash = path.rfind('/');
  place.folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  place.exists = true;
  return fd;
}

int Place::Folder() const {
  if (folder.get() < 0 && !folderPath.empty()) {
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    folder = Descriptor(static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, folderPath.c_str(), &how, sizeof how)));
  }
  return folder.get();
}

// ---- Locks ----

// An open-file-description lock on the whole file, so that two saves, or a
// save and a load, by this program never mix: 0, or EAGAIN when another
// holds it for longer than a user would wait. A file system without such
// locks goes without.
int Lock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    const int error = errno;
    if (error == EINTR) continue;
    if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP) return 0;
    if ((error != EAGAIN && error != EACCES) || std::chrono::steady_clock::now() >= giveUp) return EAGAIN;
    ::usleep(5000);
  }
}

// ---- Reading and writing ----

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
    // Short of the one byte more at exactly the size it has: a regular file
    // read stops short only at its end, so no read more is needed to see it.
    if (got == 0 && bytes.Size() == static_cast<std::size_t>(sizeHint) && bytes.Size() < bytes.Capacity()) return 0;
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

void SyncFolder(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename has happened; this only hastens it to the disk
  ::close(fd);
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
std::string TemporaryName(const std::string& name) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, 0) != sizeof random) {
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(now >> (8 * i));
  }
  std::string out = "." + name.substr(0, 200) + ".";
  for (const unsigned char r : random) out += kLetters[r % (sizeof kLetters - 1)];
  return out;
}

// Whether entry is a temporary name that TemporaryName(name) could give.
bool IsTemporaryOf(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name.substr(0, 200) + ".";
  if (entry.size() != prefix.size() + 6 || !entry.starts_with(prefix)) return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A save killed in the instant between naming its new file and the rename
// leaves that file; the next save of the file removes it. Called under the
// file's lock, when no other save of it is under way: only this caller's own
// single-named regular files of that form go.
void RemoveLeftovers(int folder, const std::string& name) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.' || !IsTemporaryOf(entry->d_name, name)) continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && st.st_nlink == 1) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// The new file before it has its place. Made without a name where the file
// system allows it, so that a process killed before the rename leaves
// nothing behind; named only for the rename itself.
class NewFile {
 public:
  NewFile(int folder, const std::string& name) : folder_(folder), base_(name) {
    fd_ = Descriptor(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd_.get() >= 0) return;
    // No O_TMPFILE here: a hidden name from the start.
    for (int tries = 0; tries < 16 && fd_.get() < 0; ++tries) {
      std::string temp = TemporaryName(base_);
      fd_ = Descriptor(::openat(folder, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd_.get() >= 0) {
        temp_ = std::move(temp);
      } else if (errno != EEXIST) {
        break;
      }
    }
  }
  ~NewFile() {
    if (!temp_.empty()) ::unlinkat(folder_, temp_.c_str(), 0);
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  [[nodiscard]] bool Made() const { return fd_.get() >= 0; }
  [[nodiscard]] int get() const { return fd_.get(); }
  bool Close() { return fd_.Close(); }

  // Moves the file in at its name: over the entry there, or only where none
  // is (noReplace). False, with nothing changed, when that fails.
  bool MoveIn(bool noReplace) {
    if (temp_.empty() && !GiveName()) return false;
    int moved = ::renameat2(folder_, temp_.c_str(), folder_, base_.c_str(), noReplace ? RENAME_NOREPLACE : 0);
    // A file system without that flag: a plain rename, as close as it gets.
    if (moved != 0 && noReplace && errno == EINVAL) {
      struct stat st {};
      if (::fstatat(folder_, base_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return false;
      moved = ::renameat(folder_, temp_.c_str(), folder_, base_.c_str());
    }
    if (moved != 0) return false;
    temp_.clear();
    return true;
  }

 private:
  bool GiveName() {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_.get());
    for (int tries = 0; tries < 16; ++tries) {
      std::string temp = TemporaryName(base_);
      // Only a privileged process may link a descriptor itself; others go through procfs.
      if (::linkat(fd_.get(), "", folder_, temp.c_str(), AT_EMPTY_PATH) == 0 ||
          ((errno == ENOENT || errno == EPERM) &&
           ::linkat(AT_FDCWD, self, folder_, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
        temp_ = std::move(temp);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  int folder_;
  std::string base_;
  Descriptor fd_;
  std::string temp_;  // its name while it has one
};

// Replace by rename: all or nothing, even if the process dies or the machine
// stops at any point, since the entry is the old file until the rename and
// the whole new one after it. Taken only when the new file can carry all that
// the old one did; false (nothing changed) when it cannot, so that the caller
// writes in place instead.
bool ReplaceByRename(const Place& place, const struct stat& st, int fd, std::string_view bytes) {
  if (st.st_nlink != 1) return false;  // the other names would keep the old bytes
  const bool root = ::geteuid() == 0;
  if (!root && st.st_uid != ::geteuid()) return false;  // the owner could not be kept
  const auto attributes = CopyableAttributes(fd);
  if (!attributes) return false;

  // The folder found again without links; its entry is checked for this file below.
  const int folder = place.Folder();
  if (folder < 0) return false;
  RemoveLeftovers(folder, place.name);
  NewFile out(folder, place.name);
  if (!out.Made()) return false;  // read-only folder, ...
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
  if (!ok) return false;
  // Only a plain entry for this very file is renamed over: a link stays a link.
  struct stat entry {};
  if (::fstatat(folder, place.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(entry.st_mode) || entry.st_dev != st.st_dev || entry.st_ino != st.st_ino) {
    return false;
  }
  // A refused rename (sticky folder, bind-mounted file) leaves the old file.
  if (!out.MoveIn(false)) return false;
  SyncFolder(folder);
  return true;
}

// Write in place through the descriptor, the whole file from its start, all
// or nothing unless the process is killed or the machine stops mid-write,
// which the old bytes (kept in memory) cannot then repair. Any failing step
// puts the old bytes back, where there are any to put back, and refuses.
void WriteInPlace(const std::string& path, int fd, std::optional<std::string_view> old, std::string_view bytes) {
  std::size_t written = 0;
  bool ok = WriteAllAt(fd, bytes, 0, &written) == 0;
  const bool resize = !old || bytes.size() != old->size();
  ok = ok && (!resize || ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0);
  ok = ok && ::fsync(fd) == 0;
  if (ok) return;
  if (old) {
    const std::size_t end = resize ? old->size() : std::min(old->size(), written);
    [[maybe_unused]] const int restored = WriteAllAt(fd, old->substr(0, end), 0);
    if (resize || written > old->size()) {
      [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(old->size()));
    }
    ::fsync(fd);
  }
  Refuse(path);
}

// A file that is not there yet: made whole beside its place and moved in
// without replacing anything that appeared meanwhile. False when something
// did appear, for the caller to look again.
bool CreateFile(const std::string& path, const Place& place, const ProfileRewrite& rewrite) {
  const auto bytes = rewrite(std::string_view());
  if (!bytes) {
    // Nothing to write; the folder must take a new file all the same.
    if (::faccessat(place.folder.get(), ".", W_OK | X_OK, 0) != 0) Refuse(path);
    return true;
  }
  if (bytes->size() > kMaxProfileBytes) Refuse(path);
  const mode_t mode = 0666 & ~CurrentUmask();
  NewFile out(place.folder.get(), place.name);
  if (!out.Made()) {
    // No room for a temporary file: make the file itself.
    Descriptor fd(::openat(place.folder.get(), place.name.c_str(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
    if (fd.get() < 0 && errno == EEXIST) return false;
    if (fd.get() < 0) Refuse(path);
    try {
      WriteInPlace(path, fd.get(), std::nullopt, *bytes);
    } catch (const WriteError&) {
      ::unlinkat(place.folder.get(), place.name.c_str(), 0);
      throw;
    }
    return true;
  }
  bool ok = WriteAllAt(out.get(), *bytes, 0) == 0 && ::fchmod(out.get(), mode) == 0 && ::fsync(out.get()) == 0;
  if (!ok) Refuse(path);
  if (!out.MoveIn(true)) {
    if (errno == EEXIST) return false;
    Refuse(path);
  }
  SyncFolder(place.folder.get());
  return true;
}

// Enough to outlast another saver or two, never a loop.
constexpr int kAttempts = 8;

// The file that path leads to, opened with mode and locked for writing, for
// write(place, fd, st); or the file made by create(place) where none is. Each
// returns false when what it found changed meanwhile, to look again.
void OpenForWrite(const std::string& path, int mode, const std::function<bool(const Place&)>& create,
                  const std::function<bool(const Place&, int, struct stat&)>& write) {
  if (path.empty() || path.back() == '/') Refuse(path);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    Place place;
    Descriptor fd(attempt == 0 ? OpenDirect(path, mode, place) : -1);
    if (fd.get() < 0) {
      place = Place();
      if (Locate(path, place) != 0) Refuse(path);
      if (!place.exists) {
        if (create(place)) return;
        continue;
      }
      if (!S_ISREG(place.entry.st_mode)) Refuse(path);
      fd = Descriptor(::openat(place.Folder(), place.name.c_str(), mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
      if (fd.get() < 0 && (errno == ENOENT || errno == ELOOP)) continue;  // swapped meanwhile
      if (fd.get() < 0) Refuse(path);
    }
    if (Lock(fd.get(), F_WRLCK) != 0) Refuse(path);
    // No write bit at all is the read-only attribute, which binds root too.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) Refuse(path);
    // Replaced by another save while this one waited (a replaced file has no
    // name left): take the new one.
    if (st.st_nlink == 0) continue;
    if (write(place, fd.get(), st)) return;
  }
  Refuse(path);
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Not descriptors: what a lookup for a load found instead of a file.
constexpr int kGone = -10;
constexpr int kLookAgain = -11;

Descriptor OpenFound(const std::string& path, Place& place, int attempt);

}  // namespace

std::optional<FileBytes> ReadProfileBytes(const std::string& path) {
  for (int attempt = 0;; ++attempt) {
    Place place;
    Descriptor fd(attempt == 0 ? OpenDirect(path, O_RDONLY, place) : -1);
    if (fd.get() < 0) {
      place = Place();
      fd = OpenFound(path, place, attempt);
      if (fd.get() == kGone) return std::nullopt;
      if (fd.get() == kLookAgain) continue;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw ReadError(path, Reason(errno));
    if (!S_ISREG(st.st_mode)) throw ReadError(path, Reason(kNotRegular));
    if (const int error = Lock(fd.get(), F_RDLCK); error != 0) throw ReadError(path, Reason(error));
    FileBytes bytes;
    if (const int error = ReadAll(fd.get(), bytes, st.st_size); error != 0) throw ReadError(path, Reason(error));
    return bytes;
  }
}

namespace {

// The walk's answer for a load: the file opened, or kGone for none there,
// kLookAgain for one swapped meanwhile; throws ReadError for the rest.
Descriptor OpenFound(const std::string& path, Place& place, int attempt) {
  {
    if (const int error = Locate(path, place); error != 0) {
      if (error == ENOENT) return Descriptor(kGone);
      throw ReadError(path, Reason(error));
    }
    if (!place.exists) return Descriptor(kGone);
    // Checked before opening, so that no device or FIFO is opened but one swapped in at the last moment.
    if (!S_ISREG(place.entry.st_mode)) throw ReadError(path, Reason(kNotRegular));
    Descriptor fd(::openat(place.Folder(), place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
      if (errno == ENOENT) return Descriptor(kGone);  // gone meanwhile
      if (errno == ELOOP && attempt < kAttempts) return Descriptor(kLookAgain);  // a link swapped in
      throw ReadError(path, Reason(errno));
    }
    return fd;
  }
}

}  // namespace

void RewriteProfileFile(const std::string& path, const ProfileRewrite& rewrite) {
  OpenForWrite(
      path, O_RDWR, [&](const Place& place) { return CreateFile(path, place, rewrite); },
      [&](const Place& place, int fd, struct stat& st) {
        // A file that cannot be read whole is never replaced by what little was read.
        FileBytes old;
        for (int round = 0;; ++round) {
          if ((round > 0 && ::lseek(fd, 0, SEEK_SET) != 0) || ReadAll(fd, old, st.st_size) != 0) Refuse(path);
          const auto bytes = rewrite(old.View());
          if (!bytes) return true;
          // A file the program could not read back is never made.
          if (bytes->size() > kMaxProfileBytes) Refuse(path);
          if (ReplaceByRename(place, st, fd, *bytes)) return true;
          // In place only over the very bytes read: another program (which
          // takes no lock) may have changed the file meanwhile.
          struct stat now {};
          if (::fstat(fd, &now) != 0) Refuse(path);
          if (now.st_size == static_cast<off_t>(old.Size()) && SameTime(now.st_mtim, st.st_mtim)) {
            WriteInPlace(path, fd, old.View(), *bytes);
            return true;
          }
          if (round == 1) Refuse(path);
          st = now;
        }
      });
}

void ReplaceProfileFile(const std::string& path, std::string_view bytes) {
  OpenForWrite(
      path, O_WRONLY,
      [&](const Place& place) {
        return CreateFile(path, place, [&](std::string_view) { return std::optional<std::string>(bytes); });
      },
      [&](const Place& place, int fd, struct stat& st) {
        if (!ReplaceByRename(place, st, fd, bytes)) WriteInPlace(path, fd, std::nullopt, bytes);
        return true;
      });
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
