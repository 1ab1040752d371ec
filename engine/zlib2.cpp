#include "zlib2.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>

#include "errors.h"

namespace ornivel {

namespace {

// Output grows in steps of at most this many bytes beyond what is produced.
constexpr std::size_t kGrowStep = 64 * 1024;
// Deflate expands its input at most about 1032-fold.
constexpr std::size_t kMostExpansion = 1032;
// Two threads deflate a document's pages about as fast as they are made;
// each more would cost its own compressor's memory.
constexpr unsigned kMostWorkers = 2;

Bytef* InputBytes(std::string_view S) {
  // zlib's input pointer is not const-qualified but is never written through.
  return reinterpret_cast<Bytef*>(const_cast<char*>(S.data()));
}

// Feeds at most UINT_MAX bytes of the remaining input to the stream.
void FeedInput(z_stream& Stream, std::string_view S, std::size_t& Offset) {
  if (Stream.avail_in != 0 || Offset >= S.size()) return;
  const std::size_t chunk = std::min<std::size_t>(S.size() - Offset, UINT_MAX);
  Stream.next_in = InputBytes(S) + Offset;
  Stream.avail_in = static_cast<uInt>(chunk);
  Offset += chunk;
}

struct TFreeCompressor {
  void operator()(libdeflate_compressor* C) const { libdeflate_free_compressor(C); }
};

// libdeflate at level 9 writes the same zlib format as zlib's level 9, a
// little smaller and in well under half the time. One compressor per
// thread, made at its first stream.
libdeflate_compressor& Compressor() {
  thread_local const std::unique_ptr<libdeflate_compressor, TFreeCompressor> Kept(libdeflate_alloc_compressor(9));
  if (!Kept) throw EInOutError("Compression failed");
  return *Kept;
}

}  // namespace

void CompressInto(std::string_view S, std::string& Out) {
  if (S.empty()) return;
  libdeflate_compressor& Deflate = Compressor();
  // The whole stream in one call, straight onto Out's end.
  const std::size_t At = Out.size();
  const std::size_t Bound = libdeflate_zlib_compress_bound(&Deflate, S.size());
  Out.resize(At + Bound);
  const std::size_t Size = libdeflate_zlib_compress(&Deflate, S.data(), S.size(), Out.data() + At, Bound);
  if (Size == 0) {
    Out.resize(At);
    throw EInOutError("Compression failed");
  }
  Out.resize(At + Size);
}

std::string CompressString(std::string_view S) {
  std::string result;
  CompressInto(S, result);
  return result;
}

TStreamCompressor::~TStreamCompressor() { Stop(); }

void TStreamCompressor::Stop() {
  {
    std::lock_guard<std::mutex> L(Lock);
    Closing = true;
  }
  Changed.notify_all();
  for (std::thread& Worker : Workers)
    if (Worker.joinable()) Worker.join();
  Workers.clear();
}

void TStreamCompressor::Add(std::string S) {
  if (!Alone && Workers.empty()) {
    const unsigned Count = std::thread::hardware_concurrency() > 2 ? kMostWorkers : 1;
    try {
      while (Workers.size() < Count) Workers.emplace_back(&TStreamCompressor::Run, this);
    } catch (const std::system_error&) {
      Alone = Workers.empty();
    }
  }
  if (Alone) {
    Done.emplace_back();
    CompressInto(S, Done.back());
    return;
  }
  {
    std::lock_guard<std::mutex> L(Lock);
    Done.emplace_back();
    Waiting.push_back({&Done.back(), std::move(S)});
  }
  Changed.notify_one();
}

bool TStreamCompressor::Next(TJob& Job) {
  if (Waiting.empty()) return false;
  Job = std::move(Waiting.front());
  Waiting.pop_front();
  return true;
}

void TStreamCompressor::Compress(TJob& Job) {
  try {
    CompressInto(Job.In, *Job.Out);
  } catch (...) {
    std::lock_guard<std::mutex> L(Lock);
    if (!Failure) Failure = std::current_exception();
  }
}

void TStreamCompressor::Run() {
  for (;;) {
    TJob Job;
    {
      std::unique_lock<std::mutex> L(Lock);
      Changed.wait(L, [&] { return !Waiting.empty() || Closing; });
      if (!Next(Job)) return;
    }
    Compress(Job);
  }
}

std::vector<std::string> TStreamCompressor::Finish() {
  for (;;) {
    TJob Job;
    {
      std::lock_guard<std::mutex> L(Lock);
      if (!Next(Job)) break;
    }
    Compress(Job);
  }
  Stop();
  if (Failure) std::rethrow_exception(Failure);
  return std::vector<std::string>(std::make_move_iterator(Done.begin()), std::make_move_iterator(Done.end()));
}

std::string DecompressString(std::string_view S, std::int32_t Len) {
  if (Len < 0) throw ERangeError();
  std::string result;
  if (Len == 0) return result;
  const std::size_t wanted = static_cast<std::size_t>(Len);

  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw EDecompressionError("Decompression failed");
  std::size_t offset = 0;
  std::size_t produced = 0;
  // Bytes past the first Len are expanded into this scratch buffer and
  // dropped, so that the stream's checksum is still verified.
  std::array<Bytef, 4096> overflow;
  // The room for all the stream can give is taken at once, so that growing
  // never moves what is produced; it is only reserved, and each step still
  // touches no more than it did.
  result.reserve(S.size() < wanted / kMostExpansion ? S.size() * kMostExpansion : wanted);
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    FeedInput(stream, S, offset);
    if (produced < wanted) {
      if (produced == result.size())
        result.resize(produced + std::min(wanted - produced, std::max(kGrowStep, produced)));
      stream.next_out = reinterpret_cast<Bytef*>(result.data()) + produced;
      stream.avail_out = static_cast<uInt>(std::min<std::size_t>(result.size() - produced, UINT_MAX));
    } else {
      stream.next_out = overflow.data();
      stream.avail_out = static_cast<uInt>(overflow.size());
    }
    const uInt before = stream.avail_out;
    status = inflate(&stream, Z_NO_FLUSH);
    if (produced < wanted) produced += before - stream.avail_out;
    // Z_BUF_ERROR: no progress was possible, so the input ended before the
    // stream did.
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      throw EDecompressionError(status == Z_BUF_ERROR ? "Compressed data ends early"
                                                      : "Compressed data is damaged");
    }
  }
  inflateEnd(&stream);
  if (produced < wanted) throw EDecompressionError("Compressed data ends early");
  result.resize(wanted);
  return result;
}

}  // namespace ornivel
