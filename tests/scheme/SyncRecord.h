// A link-time seam over fsync(2), rename(2) and renameat2(2): while recording,
// each call is noted with the inode it concerns (the synced file, the renamed
// entry), so that a test can check the order in which a save made them.
#pragma once

#include <sys/types.h>

#include <vector>

namespace scheme::testing_support {

struct SyncCall {
  enum Kind { Fsync, Rename } kind;
  ino_t inode;
};

// Starts a new record, or stops recording.
void RecordSyncCalls(bool on);
[[nodiscard]] const std::vector<SyncCall>& RecordedSyncCalls();

}  // namespace scheme::testing_support
