// The typed failures of the model. The window catches them in one place
// (its handler guard) and shows their message in the error box.
#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace scheme
