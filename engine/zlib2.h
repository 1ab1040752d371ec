// Compression of a whole byte string into one zlib stream and its expansion.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ornivel {

// One complete zlib stream (header, deflate data at level 9, checksum) of all
// bytes of S, as libdeflate writes it; an empty S gives an empty result, not
// an empty stream.
std::string CompressString(std::string_view S);
// The same stream appended to Out in place.
void CompressInto(std::string_view S, std::string& Out);
// Compresses strings on threads of its own (two where the machine has more
// than two cores, else one) while the caller goes on with its work: Add
// hands over the next string; Finish compresses whatever the threads have
// not begun yet itself, waits for them and gives each string's
// CompressString, in order (the first failure is thrown there). Without a
// thread to be had, Add compresses at once. The destructor stops the
// threads.
class TStreamCompressor {
 public:
  TStreamCompressor() = default;
  TStreamCompressor(const TStreamCompressor&) = delete;
  TStreamCompressor& operator=(const TStreamCompressor&) = delete;
  ~TStreamCompressor();

  void Add(std::string S);
  std::vector<std::string> Finish();

 private:
  struct TJob {
    std::string* Out;  // its place in Done
    std::string In;
  };
  void Run();
  // The next job, or false when none waits; with the lock held.
  bool Next(TJob& Job);
  void Compress(TJob& Job);
  void Stop();

  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<TJob> Waiting;
  std::deque<std::string> Done;  // grows at the back only: places stay put
  std::exception_ptr Failure;
  bool Closing = false;
  bool Alone = false;  // no thread: Add compresses
  std::vector<std::thread> Workers;
};

// The first Len bytes that the zlib stream in S expands to. Len = 0 gives an
// empty result. Throws EDecompressionError when S is not a complete, intact
// zlib stream or expands to fewer than Len bytes; ERangeError for a negative
// Len. Len usually comes from a file, so it only bounds the result: memory
// grows with what the stream really produces.
std::string DecompressString(std::string_view S, std::int32_t Len);

}  // namespace ornivel
