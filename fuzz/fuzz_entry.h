// One fuzzing entry point per file. Built alone with libFuzzer (the fuzz
// build defines ORNIVEL_LIBFUZZER) it is the fuzzer's entry; in the test
// build it registers by name, so that every kept input is replayed by an
// ordinary test through the very same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace ornivel::fuzz {

using TFuzzEntry = void (*)(const std::uint8_t* Data, std::size_t Size);

// The entries of the test build, by name.
std::map<std::string, TFuzzEntry>& FuzzEntries();

struct TRegisterFuzzEntry {
  TRegisterFuzzEntry(const char* Name, TFuzzEntry Entry) { FuzzEntries()[Name] = Entry; }
};

}  // namespace ornivel::fuzz

#ifdef ORNIVEL_LIBFUZZER
#define ORNIVEL_FUZZ_ENTRY(Name)                                                                     \
  static void FuzzOne(const std::uint8_t* Data, std::size_t Size);                                   \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {                \
    FuzzOne(Data, Size);                                                                             \
    return 0;                                                                                        \
  }                                                                                                  \
  static void FuzzOne(const std::uint8_t* Data, std::size_t Size)
#else
#define ORNIVEL_FUZZ_ENTRY(Name)                                                                     \
  static void FuzzOne(const std::uint8_t* Data, std::size_t Size);                                   \
  static const ::ornivel::fuzz::TRegisterFuzzEntry Registered##Name(#Name, FuzzOne);                 \
  static void FuzzOne(const std::uint8_t* Data, std::size_t Size)
#endif
