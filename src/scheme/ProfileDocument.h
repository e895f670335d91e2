// The Windows profile (INI) format as GetPrivateProfileStringA (with a buffer
// of 1024) and WritePrivateProfileStringA see it, on a file's bytes in memory.
//
// A ProfileDocument takes the bytes of a file, answers reads and applies
// writes by the profile rules, and gives back the bytes that the same calls
// would leave on disk. It does no I/O: ProfileFile binds it to a path.
//
// Texts in and out are Windows-1252 bytes. A file that starts with a UTF-8 or
// UTF-16 byte-order mark is read through that encoding ("?" for characters
// that Windows-1252 lacks) and written back in it; lines a write does not
// touch keep their bytes exactly.
//
// The sections are indexed on the first read or write and the keys of a
// section on its first use, so that many lookups in a large file cost about
// one pass over it; a document told which names it will be asked for
// (Expect) keeps the lines of those alone. Writes are kept as edits beside
// the original bytes and only joined by Bytes(), so that a write costs no
// copy of the file.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scheme {

// The sections and keys that reads and writes will name, as they will name
// them, prepared once for any number of documents (see Expect).
class ProfileNames {
 public:
  ProfileNames(std::span<const std::string_view> sections, std::span<const std::string_view> keys);

  // A key by the places of its section and its name in the two lists.
  struct Key {
    std::size_t section = 0;
    std::size_t key = 0;
  };

 private:
  friend class ProfileDocument;
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

class ProfileDocument {
 public:
  // An empty or missing file.
  ProfileDocument();
  // The raw bytes as on disk, byte-order mark included; at most 4 GB (the
  // index keeps 4-byte offsets), else std::length_error.
  explicit ProfileDocument(std::string fileBytes);
  // The same without a copy, over bytes that the caller keeps, unchanged,
  // for as long as the document lives.
  static ProfileDocument Over(std::string_view fileBytes);
  ~ProfileDocument();
  ProfileDocument(ProfileDocument&&) noexcept;
  ProfileDocument& operator=(ProfileDocument&&) noexcept;
  ProfileDocument(const ProfileDocument&) = delete;
  ProfileDocument& operator=(const ProfileDocument&) = delete;

  // The sections and keys that the reads and writes to come will name, as
  // they will name them. Each index then keeps the lines of these names
  // alone, so that a large file of other names costs one pass over it and no
  // memory for them; a name not given is still found, through a full index
  // made when it is first asked for. Only before the first read or write,
  // else std::logic_error.
  void Expect(const ProfileNames& names);
  // The same with names prepared for this document alone.
  void Expect(std::span<const std::string_view> sections, std::span<const std::string_view> keys);

  // The key's value, or the default when the section or key is missing; at
  // most 1023 bytes either way.
  [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const;
  // The same with a default that is made only when it is needed.
  [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                       const std::function<std::string()>& makeDefault) const;

  // The key's value as ReadString gives it, or nothing when the section or
  // key is missing; a view into the document that lasts until its next write.
  [[nodiscard]] std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

  // Value and WriteString of a key of the names this document was told, by
  // their places (std::logic_error when it was told none, std::out_of_range
  // past the lists): the same answers without reading the names again.
  [[nodiscard]] std::optional<std::string_view> Value(ProfileNames::Key key) const;
  bool WriteString(ProfileNames::Key key, std::string_view value);

  // Stores the key's value, creating the section or key where needed. Returns
  // true when the file's bytes changed, false when the key already had it.
  // A line without "=" that holds just the key's name, before any line of the
  // key, becomes the key's line: reads skip such a line, but some readers of
  // the format take it for the key, and then they find the value too.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // The file's bytes now, in the file's own encoding.
  [[nodiscard]] std::string Bytes() const;

 private:
  struct Impl;
  explicit ProfileDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace scheme
