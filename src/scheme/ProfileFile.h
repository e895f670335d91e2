// A profile (INI) file on disk: a ProfileDocument bound to a path.
//
// The file is read once, when the object is made; every write replaces it at
// once and atomically, so that it always holds its old or its new content.
// Like the read-only attribute on Windows, a file without any write
// permission bit refuses writes, even for root.
//
// The free functions below are the two halves of that I/O, for callers that
// apply many writes to one document and replace the file once.
#pragma once

#include <string>
#include <string_view>

#include "scheme/ProfileDocument.h"

namespace scheme {

class ProfileFile {
 public:
  // A missing, unreadable or non-regular file reads as empty.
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

// The bytes of a regular file; empty when it is missing, cannot be opened or
// is something else (a directory, a FIFO, a device). Never blocks.
[[nodiscard]] std::string ReadProfileBytes(const std::string& path);

// Throws WriteError("Unable to write to <path>") unless the file could be
// replaced: its folder exists and it is missing or a regular file with a
// write permission bit that this process may write.
void RequireWritable(const std::string& path);

// Replaces the file with bytes through a temporary file beside it and a
// rename, keeping its permission bits. A symbolic link is followed: its final
// target is replaced and the link stays. Throws as RequireWritable does, and
// when any step fails, leaving the file as it was.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace scheme
