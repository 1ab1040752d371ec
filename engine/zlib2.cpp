#include "zlib2.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

#include "errors.h"

namespace ornivel {

namespace {

// Output grows in steps of at most this many bytes beyond what is produced.
constexpr std::size_t kGrowStep = 64 * 1024;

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

}  // namespace

void CompressInto(std::string_view S, std::string& Out) {
  if (S.empty()) return;

  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
    throw EInOutError("Compression failed");
  std::size_t offset = 0;
  // Each call's output (a small part of the input, as a rule) is appended
  // to Out from a buffer here: cheaper than growing Out ahead and clearing
  // what it does not take.
  std::array<Bytef, 16 * 1024> buffer;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    FeedInput(stream, S, offset);
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    const int flush = offset == S.size() ? Z_FINISH : Z_NO_FLUSH;
    status = deflate(&stream, flush);
    if (status == Z_STREAM_ERROR) {
      deflateEnd(&stream);
      throw EInOutError("Compression failed");
    }
    Out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
  }
  deflateEnd(&stream);
}

std::string CompressString(std::string_view S) {
  std::string result;
  CompressInto(S, result);
  return result;
}

std::vector<std::string> CompressEach(const std::vector<std::string>& Inputs) {
  std::vector<std::string> Outputs(Inputs.size());
  std::vector<std::exception_ptr> Failures(Inputs.size());
  std::atomic<std::size_t> Next{0};
  auto Work = [&] {
    for (std::size_t i = Next++; i < Inputs.size(); i = Next++) {
      try {
        CompressInto(Inputs[i], Outputs[i]);
      } catch (...) {
        Failures[i] = std::current_exception();
      }
    }
  };
  const std::size_t Threads =
      std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, Inputs.size()});
  std::vector<std::thread> Helpers;
  try {
    for (std::size_t t = 1; t < Threads; ++t) Helpers.emplace_back(Work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones there and this one do the rest.
  }
  Work();
  for (std::thread& T : Helpers) T.join();
  for (const std::exception_ptr& F : Failures)
    if (F) std::rethrow_exception(F);
  return Outputs;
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
