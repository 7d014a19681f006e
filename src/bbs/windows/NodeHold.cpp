#include "bbs/NodeHold.h"

#include <windows.h>

#include <utility>

#include "bbs/ActivityFile.h"
#include "bbs/windows/WindowsFile.h"

namespace gyr {
namespace {

// Each visit holds a shared LockFileEx lock on its node's record. Windows
// cannot ask who holds a range, and a handle's own shared lock stands in the
// way of its exclusive one, so a visit asks by letting go of its record for a
// moment and trying for it alone. The look is made under a gate (a byte far
// past every record, taken exclusively) so that two visits leaving together
// never see each other's empty moment.
constexpr unsigned long long kGateOffset = 1ULL << 62;

OVERLAPPED At(unsigned long long offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

unsigned long long RecordStart(int node) {
  return static_cast<unsigned long long>(node - 1) * kActivityRecordSize;
}

bool Lock(HANDLE file, unsigned long long offset, DWORD length, DWORD flags) {
  OVERLAPPED at = At(offset);
  return ::LockFileEx(file, flags, 0, length, 0, &at) != 0;
}

void Unlock(HANDLE file, unsigned long long offset, DWORD length) {
  OVERLAPPED at = At(offset);
  ::UnlockFileEx(file, 0, length, 0, &at);
}

}  // namespace

void NodeHold::Take(const std::string& path, int node) {
  file_ = UniqueFd();
  if (node < 1) return;
  UniqueFd file = OpenFolderFile(path, FolderAccess::Read);
  if (!file) return;
  // Through the gate, so that another visit's look does not refuse us.
  const HANDLE handle = HandleOf(file.Get());
  if (!Lock(handle, kGateOffset, 1, LOCKFILE_EXCLUSIVE_LOCK)) return;
  const bool held = Lock(handle, RecordStart(node), kActivityRecordSize, LOCKFILE_FAIL_IMMEDIATELY);
  Unlock(handle, kGateOffset, 1);
  if (!held) return;
  file_ = std::move(file);
  node_ = node;
}

bool NodeHold::Shared() const {
  if (!file_) return false;
  const HANDLE file = HandleOf(file_.Get());
  // The gate's wait is the length of another visit's look: a moment.
  if (!Lock(file, kGateOffset, 1, LOCKFILE_EXCLUSIVE_LOCK)) return false;
  const unsigned long long start = RecordStart(node_);
  Unlock(file, start, kActivityRecordSize);
  const bool alone =
      Lock(file, start, kActivityRecordSize, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY);
  if (alone) Unlock(file, start, kActivityRecordSize);
  // Ours again, as before the look.
  Lock(file, start, kActivityRecordSize, LOCKFILE_FAIL_IMMEDIATELY);
  Unlock(file, kGateOffset, 1);
  return !alone;
}

}  // namespace gyr
