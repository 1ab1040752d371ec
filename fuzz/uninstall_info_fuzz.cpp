// Fuzzing the uninstall information "Uninst.kiu": the input is the file,
// read through a handle as the uninstaller reads it; every list in its pairs
// is then parsed. Nothing is removed.
#include <sys/mman.h>
#include <unistd.h>

#include "filestuf.h"
#include "fuzz_entry.h"
#include "pair_file.h"
#include "setup_lists.h"
#include "uninstall_info.h"

ORNIVEL_FUZZ_ENTRY(uninstall_info) {
  using namespace ornivel;
  // In memory: the reader takes a handle, whatever file is behind it.
  const int Handle = ::memfd_create(kUninstallFileName, MFD_CLOEXEC);
  if (Handle < 0) return;
  if (WriteAll(Handle, reinterpret_cast<const char*>(Data), Size) && ::lseek(Handle, 0, SEEK_SET) == 0)
    fuzz::ParseSetupLists(ReadPairList(Handle));
  ::close(Handle);
}
