#include "ReadFault.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

bool armed = false;
dev_t faultDev = 0;
ino_t faultIno = 0;
off_t faultOffset = 0;

using ReadFunction = ssize_t (*)(int, void*, size_t);

ReadFunction RealRead() {
  static const auto real = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
  return real;
}

}  // namespace

namespace scheme::testing_support {

void FailReadsOf(const std::string& path, off_t offset) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  faultDev = st.st_dev;
  faultIno = st.st_ino;
  faultOffset = offset;
  armed = true;
}

}  // namespace scheme::testing_support

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  struct stat st {};
  if (armed && ::fstat(fd, &st) == 0 && st.st_dev == faultDev && st.st_ino == faultIno) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= faultOffset) {
      errno = EIO;
      return -1;
    }
    count = std::min(count, static_cast<size_t>(faultOffset - at));  // the good part first
  }
  return RealRead()(fd, buffer, count);
}
