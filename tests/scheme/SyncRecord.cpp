#include "SyncRecord.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

bool recording = false;
std::vector<scheme::testing_support::SyncCall> calls;

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void NoteRename(int dirFd, const char* from) {
  struct stat st {};
  if (recording && ::fstatat(dirFd, from, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    calls.push_back({scheme::testing_support::SyncCall::Rename, st.st_ino});
  }
}

}  // namespace

namespace scheme::testing_support {

void RecordSyncCalls(bool on) {
  recording = on;
  if (on) calls.clear();
}

const std::vector<SyncCall>& RecordedSyncCalls() { return calls; }

}  // namespace scheme::testing_support

extern "C" int fsync(int fd) {
  struct stat st {};
  if (recording && ::fstat(fd, &st) == 0) {
    calls.push_back({scheme::testing_support::SyncCall::Fsync, st.st_ino});
  }
  static const auto real = Real<int (*)(int)>("fsync");
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
  NoteRename(AT_FDCWD, from);
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  NoteRename(fromDir, from);
  static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return real(fromDir, from, toDir, to, flags);
}
