// The PNG writer: signature, header, one compressed image chunk of filter-0
// rows, end chunk; each chunk with its CRC.
#include "png_writer.h"

#include <zlib.h>

#include <cstdint>

#include "zlib2.h"

namespace ornivel {

namespace {

void PutU32(std::string& S, std::uint32_t V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) S += char((V >> Shift) & 0xFF);
}

void PutChunk(std::string& S, const char* Type, const std::string& Body) {
  PutU32(S, std::uint32_t(Body.size()));
  const std::size_t TypeAt = S.size();
  S.append(Type, 4);
  S += Body;
  const auto* Start = reinterpret_cast<const Bytef*>(S.data() + TypeAt);
  PutU32(S, std::uint32_t(::crc32(0L, Start, uInt(S.size() - TypeAt))));
}

}  // namespace

std::string EncodePNG(const TBitmap& Bitmap, const std::function<bool(TColor)>& Clear) {
  const std::int32_t W = Bitmap.Width(), H = Bitmap.Height();
  std::string Header;
  PutU32(Header, std::uint32_t(W));
  PutU32(Header, std::uint32_t(H));
  Header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, no interlace
  std::string Rows;
  Rows.reserve((std::size_t(W) * 4 + 1) * std::size_t(H));
  for (std::int32_t Y = 0; Y < H; ++Y) {
    Rows += '\0';
    for (std::int32_t X = 0; X < W; ++X) {
      const TColor C = Bitmap.Pixel(X, Y) & 0xFFFFFF;
      Rows += char(RedOf(C));
      Rows += char(GreenOf(C));
      Rows += char(BlueOf(C));
      Rows += char(Clear && Clear(C) ? 0 : 255);
    }
  }
  std::string S("\x89PNG\r\n\x1a\n", 8);
  PutChunk(S, "IHDR", Header);
  PutChunk(S, "IDAT", CompressString(Rows));
  PutChunk(S, "IEND", "");
  return S;
}

}  // namespace ornivel
