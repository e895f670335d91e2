// A link-time seam over read(2) for the tests that need a failing disk: the
// test binary's own read() stands in for the C library's, and once armed for
// one file it reads that file only up to a given offset and then fails with
// EIO, as a bad sector in the middle of the file does.
#pragma once

#include <sys/types.h>

#include <string>

namespace scheme::testing_support {

// From now on in this process, reads of the file at path fail from offset on.
void FailReadsOf(const std::string& path, off_t offset);

}  // namespace scheme::testing_support
