// A profile (INI) file on disk: a ProfileDocument bound to a path.
//
// The file is read once, when the object is made; every write changes it at
// once. Like the read-only attribute on Windows, a file without any write
// permission bit refuses writes, even for root.
//
// The free functions below are that I/O, for callers that apply many writes
// to one document and change the file once, and for files replaced whole.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "scheme/ProfileDocument.h"

namespace scheme {

// A scheme is a few kilobytes; anything larger than this is not one, and
// reading it would only freeze the window.
inline constexpr std::size_t kMaxProfileBytes = std::size_t{64} * 1024 * 1024;

// A file's bytes as read. Unlike a std::string it is not cleared before a
// read fills it, which for a large file would cost a third of the read.
class FileBytes {
 public:
  [[nodiscard]] std::string_view View() const { return {data_.get(), size_}; }
  [[nodiscard]] std::size_t Size() const { return size_; }
  [[nodiscard]] std::size_t Capacity() const { return capacity_; }
  [[nodiscard]] char* Data() { return data_.get(); }
  // Room for capacity bytes: the first Size() are kept, the rest is unset.
  void Reserve(std::size_t capacity);
  // At most Capacity().
  void SetSize(std::size_t size) { size_ = size; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class ProfileFile {
 public:
  // A missing file reads as empty; throws ReadError for a file that exists
  // but cannot be read whole.
  explicit ProfileFile(std::string path);

  [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const;

  // Changes the file at once; throws WriteError("Unable to write to <path>")
  // and leaves both the file and this object as they were when refused.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  [[nodiscard]] const std::string& Path() const;

 private:
  std::string path_;
  ProfileDocument document_;
};

// Paths are looked up a part at a time, and every symbolic link met on the
// way, in any part, is checked as the kernel's protected-symlinks rule does:
// a link in a sticky world-writable folder (a shared /tmp) is followed only
// when it belongs to the caller or to the folder's owner; a planted one
// refuses the path ("permission denied" to a read). Every step after the
// lookup acts on the folder and the file it found, so an entry swapped in
// meanwhile leads nowhere else. A load holds a shared lock on the file while
// it reads, a save an exclusive one from its read to its last write, so that
// two saves, or a save and a load, by this program never mix; a lock held
// for more than about two seconds refuses the load or save.
//
// Special files are never read or written: what the lookup finds is checked
// before it is opened, and only a FIFO or device swapped in at the very last
// moment is opened at all (without blocking) and then refused unread.

// The bytes of a regular file, or nothing when there is no such file. Throws
// ReadError for anything else: a folder, FIFO or device, no read permission,
// a read error, a file held by another program, or more than kMaxProfileBytes
// (however large the file says it is). Never blocks.
[[nodiscard]] std::optional<FileBytes> ReadProfileBytes(const std::string& path);

// Gets the file's current bytes (empty for a missing file) and returns its
// new bytes, or nothing to leave the file as it is. It may be called a second
// time, with the file's bytes read again, when another program changed the
// file meanwhile.
using ProfileRewrite = std::function<std::optional<std::string>(std::string_view current)>;

// Rewrites the file at path: only the very file that was found is written. A
// file that exists but cannot be read whole is refused, as is one without
// write permission, anything but a regular file, and new bytes larger than
// kMaxProfileBytes, which no load would take. Owner, group, mode, ACL,
// extended attributes and hard links are kept: the new file replaces the old
// one by rename where it can carry all of them, otherwise the old file is
// rewritten in place from its start (only while it still holds the bytes
// read). Throws WriteError("Unable to write to <path>") when refused or when
// a step fails, leaving the file as it was.
void RewriteProfileFile(const std::string& path, const ProfileRewrite& rewrite);

// Replaces the file at path by bytes whole, without reading it, under the
// same rules of links, owner and kept attributes as RewriteProfileFile, for
// a file whose old content is of no use. A failure in place may leave the
// file cut short.
void ReplaceProfileFile(const std::string& path, std::string_view bytes);

}  // namespace scheme
