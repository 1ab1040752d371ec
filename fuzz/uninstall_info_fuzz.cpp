// Fuzzing the uninstall information "Uninst.kiu": the input is the file,
// read through a handle as the uninstaller reads it; every list in its pairs
// is then parsed. Nothing is removed. Each value the uninstaller looks up is
// the one it finds again in the file the installer writes from those pairs.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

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
  TPVPList Pairs;
  const bool Read = WriteAll(Handle, reinterpret_cast<const char*>(Data), Size) && ::lseek(Handle, 0, SEEK_SET) == 0;
  if (Read) Pairs = ReadPairList(Handle);
  ::close(Handle);
  if (!Read) return;
  fuzz::ParseSetupLists(Pairs);
  // The installer writes the configuration's pairs after its first.
  TPVPList Config = {{"FileType", kConfigFileType}};
  Config.insert(Config.end(), Pairs.begin(), Pairs.end());
  const TPVPList Again =
      ReadPairList(UninstallInfoBytes(Config, FindPairValue("Group", Pairs), FindPairValue(kMimeDefaults, Pairs),
                                      FindPairValue(kEarlierGroups, Pairs)));
  if (FindPairValue("FileType", Again) != kUninstallFileType) __builtin_trap();
  for (const char* Name : {"Version", "AppName", "SoftwareKey", "UninstallKey", "Files", "RegKeys", "Flags",
                           "RegValues", "Assns", "Icons", kMimeDefaults, kEarlierGroups, "Group"})
    if (FindPairValue(Name, Again) != FindPairValue(Name, Pairs)) __builtin_trap();
}
