// The typed failures of the model, each with the message the user reads.
// The model throws them and never shows them: the window catches them in one
// place (its handler guard) and shows their message in the error box, where
// a path in a message is replaced by the path as the user typed it.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace scheme {

// Text that is not an integer: "'%s' is not a valid integer value".
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A scheme file that could not be written: "Unable to write to %s".
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that exists but could not be read whole: "Unable to read <path>:
// <reason>", the reason in plain words ("permission denied").
class ReadError : public std::runtime_error {
 public:
  ReadError(const std::string& path, std::string reason)
      : std::runtime_error("Unable to read " + path + ": " + reason), reason_(std::move(reason)) {}
  [[nodiscard]] const std::string& Reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

}  // namespace scheme
