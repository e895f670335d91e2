// A profile (INI) file on disk: a ProfileDocument bound to a path.
//
// The file is read once, when the object is made; every write changes it at
// once. Like the read-only attribute on Windows, a file without any write
// permission bit refuses writes, even for root.
//
// The free functions below are the two halves of that I/O, for callers that
// apply many writes to one document and change the file once.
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

// The bytes of a regular file, or nothing when there is no such file. Throws
// ReadError for anything else: a folder, FIFO or device (never opened), no
// read permission, a read error, a file held by another program, or more
// than kMaxProfileBytes (however large the file says it is). Never blocks.
[[nodiscard]] std::optional<FileBytes> ReadProfileBytes(const std::string& path);

// Gets the file's current bytes (empty for a missing file) and returns its
// new bytes, or nothing to leave the file as it is.
using ProfileRewrite = std::function<std::optional<std::string>(std::string_view current)>;

// Rewrites the file at path: links are followed by the kernel, and only the
// very file that was opened is written. A link planted by another user in a
// sticky world-writable folder is refused, as is a file that exists but
// cannot be read whole, one without write permission and anything but a
// regular file. Owner, group, mode, ACL, extended attributes and hard links
// are kept. Throws WriteError("Unable to write to <path>") when refused or
// when a step fails, leaving the file as it was.
void RewriteProfileFile(const std::string& path, const ProfileRewrite& rewrite);

}  // namespace scheme
