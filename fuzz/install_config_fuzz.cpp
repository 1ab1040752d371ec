// Fuzzing the installer's configuration: the first byte says whether the
// rest is a plain pair file or the scrambled "Main.kc2"; its pairs are read
// as the installer reads them, and every list in them is parsed.
#include "fuzz_entry.h"
#include "pair_file.h"
#include "setup_lists.h"
#include "unscramble.h"

ORNIVEL_FUZZ_ENTRY(install_config) {
  using namespace ornivel;
  if (Size == 0) return;
  const std::string Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  const TPVPList Pairs = ReadPairList(Data[0] & 1 ? Unscramble(Bytes, kConfigStartValue) : Bytes);
  fuzz::ParseSetupLists(Pairs);
}
