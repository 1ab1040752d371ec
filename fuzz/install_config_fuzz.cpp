// Fuzzing the installer's configuration: the first byte says whether the
// rest is a plain pair file or the scrambled "Main.kc2"; its pairs are read
// as the installer reads them, and every list in them is parsed. The pairs
// read are what the writer makes of the input's whole pairs, byte for byte.
#include "fuzz_entry.h"
#include "pair_file.h"
#include "setup_lists.h"
#include "setup_writer.h"
#include "unscramble.h"

ORNIVEL_FUZZ_ENTRY(install_config) {
  using namespace ornivel;
  if (Size == 0) return;
  const bool Scrambled = Data[0] & 1;
  const std::string Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  const TPVPList Pairs = ReadPairList(Scrambled ? Unscramble(Bytes, kConfigStartValue) : Bytes);
  fuzz::ParseSetupLists(Pairs);
  // Each byte of a scrambled file depends only on those before it, so the
  // whole pairs written again are the file's first bytes too.
  const std::string Written =
      Scrambled ? setup_writer::ConfigurationBytes(Pairs) : setup_writer::PairFileBytes(Pairs);
  if (Bytes.compare(0, Written.size(), Written) != 0) __builtin_trap();
  if (FillsPairFile(Pairs, Bytes.size()) != (Written.size() == Bytes.size())) __builtin_trap();
}
