/*
 * Tests the zlib-format helpers from zlib2.h. CompressString and CompressInto must give exactly
 * libdeflate's level 9 zlib stream. DecompressString must expand both that stream and zlib's own,
 * and must throw on bad streams or lengths. TStreamCompressor must return one stream per added
 * input, in order. Under AddressSanitizer, malloc hooks record the largest allocation, so the test
 * can check that a claimed length does not become a buffer of that size.
 */
#include "zlib2.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <atomic>
#include <climits>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "errors.h"

#if defined(__SANITIZE_ADDRESS__)
// The test at the end takes a nonzero result as the hooks being installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*MallocHook)(const volatile void*, std::size_t), void (*FreeHook)(const volatile void*));
#endif

namespace ornivel {
namespace {

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

std::string RandomBytes(std::size_t Size) {
  // The fixed seed makes calls with the same Size give the same bytes, so kText and each parameter
  // are the same on every run.
  std::mt19937 random(7);
  std::string s(Size, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

struct TRoundTrip {
  const char* Label;
  std::string Data;
};

// Lets gtest name a case by its label instead of dumping up to 300000 bytes of Data.
void PrintTo(const TRoundTrip& Case, std::ostream* Out) { *Out << Case.Label; }

class CompressionRoundTrip : public testing::TestWithParam<TRoundTrip> {};

// zlib's own one-call level 9 stream of Data.
std::string ZlibStream(const std::string& Data) {
  // compressBound is the worst-case size, and compress2 overwrites Size with the length it wrote.
  // On failure the empty result makes the later comparison fail.
  uLongf Size = compressBound(uLong(Data.size()));
  std::string Stream(Size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(Stream.data()), &Size, reinterpret_cast<const Bytef*>(Data.data()),
                uLong(Data.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  Stream.resize(Size);
  return Stream;
}

TEST_P(CompressionRoundTrip, GivesTheBytesBackFromALevel9Stream) {
  const std::string& data = GetParam().Data;
  const std::string packed = CompressString(data);
  ASSERT_GE(packed.size(), 2u);
  // zlib header: deflate with a 32K window, maximum compression.
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA);
  EXPECT_EQ(DecompressString(packed, static_cast<std::int32_t>(data.size())), data);
}

// The stream is libdeflate's own one-call level 9 stream, appended in place
// after whatever the output holds.
TEST_P(CompressionRoundTrip, AppendsLibdeflatesOwnStream) {
  const std::string& data = GetParam().Data;
  libdeflate_compressor* C = libdeflate_alloc_compressor(9);
  ASSERT_NE(C, nullptr);
  std::string Own(libdeflate_zlib_compress_bound(C, data.size()), '\0');
  // The bound makes the buffer large enough, and the returned length trims it to the stream.
  Own.resize(libdeflate_zlib_compress(C, data.data(), data.size(), Own.data(), Own.size()));
  libdeflate_free_compressor(C);
  EXPECT_EQ(CompressString(data), Own);
  // The "kept" prefix shows that CompressInto appends and does not overwrite.
  std::string Out = "kept";
  CompressInto(data, Out);
  EXPECT_EQ(Out, "kept" + Own);
}

// Streams that zlib wrote (documents and PDF of earlier versions) still
// expand.
TEST_P(CompressionRoundTrip, ExpandsZlibsOwnStream) {
  const std::string& data = GetParam().Data;
  EXPECT_EQ(DecompressString(ZlibStream(data), std::int32_t(data.size())), data);
}

INSTANTIATE_TEST_SUITE_P(
    Data, CompressionRoundTrip,
    testing::Values(TRoundTrip{"OneByte", "a"}, TRoundTrip{"ZeroAnd255", std::string("\0\xFF\0", 3)},
                    TRoundTrip{"AllBytes", AllBytes()},
                    TRoundTrip{"Repetitive", std::string(300000, 'x')},
                    TRoundTrip{"Incompressible", RandomBytes(200000)}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(CompressString, OfAnEmptyStringIsEmpty) { EXPECT_EQ(CompressString(""), ""); }

// Deflated on a thread of its own, each input still gets its own stream, in
// order.
TEST(StreamCompressor, GivesEachInputsStreamInOrder) {
  std::vector<std::string> Inputs;
  // Every seventh input, starting at i = 0, is empty. The other sizes run from 97 to 97 × 39 =
  // 3783 bytes.
  for (int i = 0; i < 40; ++i) Inputs.push_back(i % 7 == 0 ? std::string() : RandomBytes(std::size_t(97 * i)));
  TStreamCompressor Deflate;
  for (const std::string& In : Inputs) Deflate.Add(In);
  const std::vector<std::string> Streams = Deflate.Finish();
  ASSERT_EQ(Streams.size(), Inputs.size());
  for (std::size_t i = 0; i < Inputs.size(); ++i) EXPECT_EQ(Streams[i], CompressString(Inputs[i])) << i;
  // A compressor that was given nothing yields no streams.
  EXPECT_TRUE(TStreamCompressor().Finish().empty());
}

// Left without Finish (the export failed half-way): the thread stops.
TEST(StreamCompressor, StopsWhenDroppedUnfinished) {
  // Only the destructor ends the worker thread here. If it does not, the test hangs or crashes.
  TStreamCompressor Deflate;
  Deflate.Add(RandomBytes(100000));
  Deflate.Add("more");
}

TEST(DecompressString, GivesOnlyTheFirstLenBytes) {
  // With Len 3 and six bytes in the stream, only "abc" is returned.
  EXPECT_EQ(DecompressString(CompressString("abcdef"), 3), "abc");
}

TEST(DecompressString, OfLenZeroIsEmptyWhateverTheData) {
  EXPECT_EQ(DecompressString("", 0), "");
  EXPECT_EQ(DecompressString("not a stream", 0), "");
}

TEST(DecompressString, RejectsANegativeLength) {
  EXPECT_THROW(DecompressString(CompressString("abc"), -1), ERangeError);
}

struct TBadStream {
  const char* Label;
  std::string Data;
  std::int32_t Len;
};

void PrintTo(const TBadStream& Case, std::ostream* Out) { *Out << Case.Label; }

class DecompressBadStream : public testing::TestWithParam<TBadStream> {};

TEST_P(DecompressBadStream, Throws) {
  EXPECT_THROW(DecompressString(GetParam().Data, GetParam().Len), EDecompressionError);
}

// Random text barely compresses, so kPacked is long enough to cut in half, and its last four bytes
// are the Adler-32 checksum.
const std::string kText = RandomBytes(5000);
const std::string kPacked = CompressString(kText);
const std::int32_t kLen = static_cast<std::int32_t>(kText.size());

std::string WithByteFlipped(std::string S, std::size_t Index) {
  // Flipping only the low bit keeps the length the same, so only the byte's value is damaged.
  S[Index] = static_cast<char>(S[Index] ^ 0x01);
  return S;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, DecompressBadStream,
    testing::Values(TBadStream{"Empty", "", 1}, TBadStream{"Garbage", "not a zlib stream", 5},
                    TBadStream{"HeaderOnly", kPacked.substr(0, 2), kLen},
                    TBadStream{"CutInHalf", kPacked.substr(0, kPacked.size() / 2), kLen},
                    TBadStream{"WithoutChecksum", kPacked.substr(0, kPacked.size() - 4), kLen},
                    TBadStream{"CutInsideChecksum", kPacked.substr(0, kPacked.size() - 1), kLen},
                    TBadStream{"DamagedChecksum", WithByteFlipped(kPacked, kPacked.size() - 1), kLen},
                    TBadStream{"ShorterThanLen", kPacked, kLen + 1}),
    [](const auto& info) { return std::string(info.param.Label); });

#if defined(__SANITIZE_ADDRESS__)
// The hooks see every allocation in the process, so sizes are recorded only while this flag is set
// around the call under test.
std::atomic<bool> gWatching{false};
std::atomic<std::size_t> gLargest{0};

// On failure, compare_exchange_weak reloads largest, so the loop ends once Size is no longer the
// largest.
void RecordAllocation(const volatile void*, std::size_t Size) {
  if (!gWatching) return;
  std::size_t largest = gLargest;
  while (Size > largest && !gLargest.compare_exchange_weak(largest, Size)) {
  }
}
void IgnoreFree(const volatile void*) {}
#endif

// The length comes from the file: a huge claim must not turn into a huge
// allocation before the stream shows how much it really holds.
TEST(DecompressString, AllocatesWhatTheStreamProducesNotLen) {
#if defined(__SANITIZE_ADDRESS__)
  // Static, so the hooks are installed once even when the test repeats.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(RecordAllocation, IgnoreFree) != 0;
  ASSERT_TRUE(installed);
  for (const std::string& data : {CompressString("small"), std::string("garbage")}) {
    gLargest = 0;
    gWatching = true;
    // INT32_MAX is claimed, but "small" expands to five bytes and "garbage" to nothing. Both must
    // throw while every allocation stays under 1 MiB.
    EXPECT_THROW(DecompressString(data, INT32_MAX), EDecompressionError);
    gWatching = false;
    EXPECT_LT(gLargest.load(), std::size_t{1} << 20);
  }
#else
  GTEST_SKIP() << "allocation sizes are watched only under AddressSanitizer";
#endif
}

}  // namespace
}  // namespace ornivel
