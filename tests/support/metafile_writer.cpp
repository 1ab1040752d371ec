#include "metafile_writer.h"

#include <algorithm>

namespace ornivel::test {

namespace {

void Put16(std::string& S, std::uint32_t V) {
  S += char(V & 0xFF);
  S += char((V >> 8) & 0xFF);
}

void Put32(std::string& S, std::uint32_t V) {
  Put16(S, V & 0xFFFF);
  Put16(S, V >> 16);
}

// One WMF record: its size in 16-bit words, its function, its parameters.
void WmfRecord(std::string& S, std::uint16_t Function, const std::vector<std::int32_t>& Words,
               const std::string& Tail = "") {
  Put32(S, std::uint32_t(3 + Words.size() + Tail.size() / 2));
  Put16(S, Function);
  for (std::int32_t W : Words) Put16(S, std::uint32_t(W));
  S += Tail;
}

}  // namespace

std::string CheckedBitmap(std::uint32_t Width, std::uint32_t Height) {
  const std::uint32_t Row = (Width + 31) / 32 * 4;
  std::string B;
  for (std::uint32_t V : {40u, Width, Height, 1u | 1u << 16, 0u, Row * Height, 0u, 0u, 2u, 0u, 0u, 0xFFFFFFu}) Put32(B, V);
  for (std::uint32_t R = 0; R < Height; ++R) {
    const std::uint32_t Top = Height - 1 - R;  // rows are stored bottom up
    std::string Bits(Row, '\0');
    for (std::uint32_t X = 0; X < Width; ++X)
      if ((X + Top) % 2) Bits[X / 8] = char(std::uint8_t(Bits[X / 8]) | 0x80 >> (X % 8));
    B += Bits;
  }
  return B;
}

namespace {

std::string WmfBody(const TMetafileDrawing& D, std::uint16_t Version = 0x0300) {
  std::string R;
  WmfRecord(R, 0x020B, {0, 0});                // window origin (y, x)
  WmfRecord(R, 0x020C, {D.Height, D.Width});  // window extent (y, x)
  WmfRecord(R, 0x02FA, {5, 0, 0, 0, 0});       // a null pen in slot 0
  WmfRecord(R, 0x012D, {0});
  for (const TMetafileFill& F : D.Fills) {
    // A solid brush in slot 1, selected, used and deleted again.
    WmfRecord(R, 0x02FC, {0, std::int32_t(F.Colour & 0xFFFF), std::int32_t(F.Colour >> 16), 0});
    WmfRecord(R, 0x012D, {1});
    WmfRecord(R, 0x041B, {F.Box.Bottom, F.Box.Right, F.Box.Top, F.Box.Left});
    WmfRecord(R, 0x01F0, {1});
  }
  if (D.BitmapWidth > 0) {
    const TRect& Box = D.BitmapBox;
    const std::int32_t W = std::int32_t(D.BitmapWidth), H = std::int32_t(D.BitmapHeight);
    // Stretched from the whole bitmap: raster operation, colour use, source
    // height, width, y, x, destination height, width, y, x.
    WmfRecord(R, 0x0F43, {0x0020, 0x00CC, 0, H, W, 0, 0, Box.Height(), Box.Width(), Box.Top, Box.Left},
              CheckedBitmap(D.BitmapWidth, D.BitmapHeight));
  }
  if (!D.Text.empty()) {
    std::string Face("Arial\0", 6);
    WmfRecord(R, 0x02FB, {-12, 0, 0, 0, 400, 0, 0, 0, 0}, Face);  // a font in slot 1
    WmfRecord(R, 0x012D, {1});
    WmfRecord(R, 0x0209, {0, 0});  // black text
    WmfRecord(R, 0x0102, {1});     // on a transparent background
    std::string Text = D.Text;
    if (Text.size() % 2) Text += '\0';
    std::string Tail = Text;
    Put16(Tail, 1);  // y, x
    Put16(Tail, 1);
    WmfRecord(R, 0x0521, {std::int32_t(D.Text.size())}, Tail);
  }
  WmfRecord(R, 0x0000, {});
  std::uint32_t Largest = 0;
  for (std::size_t At = 0; At < R.size();) {
    const std::uint32_t Words = std::uint8_t(R[At]) | std::uint8_t(R[At + 1]) << 8 | std::uint8_t(R[At + 2]) << 16;
    Largest = std::max(Largest, Words);
    At += 2 * Words;
  }
  std::string H;
  Put16(H, 1);       // on disk
  Put16(H, 9);       // header words
  Put16(H, Version);
  Put32(H, std::uint32_t((18 + R.size()) / 2));
  Put16(H, 2);  // object slots
  Put32(H, Largest);
  Put16(H, 0);
  return H + R;
}

}  // namespace

std::string PlaceableWmf(const TMetafileDrawing& Drawing, std::uint16_t UnitsPerInch) {
  std::string S;
  Put32(S, 0x9AC6CDD7u);
  Put16(S, 0);  // handle
  Put16(S, 0);  // left, top, right, bottom
  Put16(S, 0);
  Put16(S, std::uint32_t(Drawing.Width));
  Put16(S, std::uint32_t(Drawing.Height));
  Put16(S, UnitsPerInch);
  Put32(S, 0);
  std::uint16_t Sum = 0;
  for (std::size_t i = 0; i < S.size(); i += 2) Sum ^= std::uint16_t(std::uint8_t(S[i]) | std::uint8_t(S[i + 1]) << 8);
  Put16(S, Sum);
  return S + WmfBody(Drawing);
}

std::string PlainWmf(const TMetafileDrawing& Drawing, std::uint16_t Version) { return WmfBody(Drawing, Version); }

std::string Emf(const TMetafileDrawing& D) {
  std::string R;
  std::uint32_t Records = 1;
  auto Record = [&R, &Records](std::uint32_t Type, const std::vector<std::uint32_t>& Values,
                                const std::string& Tail = "") {
    Put32(R, Type);
    Put32(R, std::uint32_t(8 + 4 * Values.size() + Tail.size()));
    for (std::uint32_t V : Values) Put32(R, V);
    R += Tail;
    ++Records;
  };
  Record(37, {0x80000008u});  // the stock null pen
  for (const TMetafileFill& F : D.Fills) {
    Record(39, {1, 0, F.Colour, 0});  // a solid brush as handle 1
    Record(37, {1});
    Record(43, {std::uint32_t(F.Box.Left), std::uint32_t(F.Box.Top), std::uint32_t(F.Box.Right),
                std::uint32_t(F.Box.Bottom)});
    Record(37, {0x80000000u});  // the stock white brush, so that handle 1 can go
    Record(40, {1});
  }
  if (D.BitmapWidth > 0) {
    const TRect& Box = D.BitmapBox;
    const std::string Bitmap = CheckedBitmap(D.BitmapWidth, D.BitmapHeight);
    const auto Bits = std::uint32_t(Bitmap.size() - 48);
    // Bounds, destination, source origin and size, where the header (80) and
    // the rows (128) lie, colour use, raster operation, destination size.
    Record(81,
           {std::uint32_t(Box.Left), std::uint32_t(Box.Top), std::uint32_t(Box.Right - 1), std::uint32_t(Box.Bottom - 1),
            std::uint32_t(Box.Left), std::uint32_t(Box.Top), 0, 0, D.BitmapWidth, D.BitmapHeight, 80, 48, 128, Bits, 0,
            0x00CC0020, std::uint32_t(Box.Width()), std::uint32_t(Box.Height())},
           Bitmap);
  }
  if (!D.Text.empty()) {
    // Black text on a transparent background, wide characters (the bytes
    // widened: Latin-1 in the first 256 code points) each 8 units apart.
    std::vector<std::uint32_t> Font = {1, std::uint32_t(-12), 0, 0, 0, 400, 0, 0};  // handle 1, 12 units high
    const char Face[] = "Arial";
    for (std::size_t i = 0; i < 16; ++i) {
      auto Char = [&Face](std::size_t At) { return At < 5 ? std::uint32_t(std::uint8_t(Face[At])) : 0u; };
      Font.push_back(Char(2 * i) | Char(2 * i + 1) << 16);
    }
    Record(82, Font);
    Record(37, {1});
    Record(24, {0});  // text colour
    Record(18, {1});  // background mode
    const auto Chars = std::uint32_t(D.Text.size()), StringBytes = (2 * Chars + 3) / 4 * 4;
    std::vector<std::uint32_t> Text = {0, 0, std::uint32_t(D.Width), std::uint32_t(D.Height),  // bounds
                                       1, 0, 0,                                                  // compatible mode
                                       1, 1, Chars, 76, D.GlyphNumbers ? 0x10u : 0u,             // at (1, 1)
                                       0, 0, std::uint32_t(D.Width), std::uint32_t(D.Height), 76 + StringBytes};
    for (std::uint32_t i = 0; i < StringBytes / 4; ++i) {
      auto Char = [&D](std::uint32_t At) { return At < D.Text.size() ? std::uint32_t(std::uint8_t(D.Text[At])) : 0u; };
      Text.push_back(Char(2 * i) | Char(2 * i + 1) << 16);
    }
    for (std::uint32_t i = 0; i < Chars; ++i) Text.push_back(8);
    Record(84, Text);
  }
  Record(14, {0, 16, 20});
  // Frame in hundredths of a millimetre, on a device of 96 pixels per inch.
  const auto Hundredths = [](std::int32_t Pixels) { return std::uint32_t((Pixels * 2540 + 48) / 96); };
  std::string H;
  for (std::uint32_t V : {1u, 88u, 0u, 0u, std::uint32_t(D.Width - 1), std::uint32_t(D.Height - 1), 0u, 0u,
                          Hundredths(D.Width), Hundredths(D.Height), 0x464D4520u, 0x10000u,
                          std::uint32_t(88 + R.size()), Records})
    Put32(H, V);
  Put16(H, 2);  // handles
  Put16(H, 0);
  for (std::uint32_t V : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u}) Put32(H, V);
  return H + R;
}

}  // namespace ornivel::test
