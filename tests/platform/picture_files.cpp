/*
 * Makes the picture files the platform picture tests read: Qt images filled from a per-pixel
 * colour function, JPEG streams encoded in memory with libjpeg, and short fixed byte runs that
 * open metafiles. WriteJpeg and ProgressiveJpeg both go through JpegBytes, which encodes the whole
 * picture and returns its bytes. The writers store files and report failures as non-fatal
 * expectations that carry the path. TPictureTest starts the engine and the platform pictures
 * before each test, and clears the resource store and both global makers after it.
 */
#include "picture_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "canvas.h"
#include "filestuf.h"
#include "lookup_table.h"
#include "picture_loader.h"
#include "pictures.h"

namespace ornivel::test {

QImage MakeImage(int Width, int Height, const std::function<TColor(int X, int Y)>& Colour) {
  QImage Image(Width, Height, QImage::Format_ARGB32);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      const TColor C = Colour(X, Y);
      // qRgb sets alpha to 255, so every pixel is opaque whatever TColor holds above its three
      // colour bytes.
      Image.setPixel(X, Y, qRgb(RedOf(C), GreenOf(C), BlueOf(C)));
    }
  return Image;
}

void WriteImage(const std::string& Path, const QImage& Image, const char* Format) {
  EXPECT_TRUE(Image.save(QString::fromStdString(Path), Format)) << Path;
}

namespace {

// The JPEG stream of the picture, with Script's scans when it has any.
std::string JpegBytes(int Width, int Height, int Components, const std::function<TColor(int X, int Y)>& Colour,
                      const std::vector<jpeg_scan_info>& Script = {}) {
  jpeg_compress_struct Info;
  jpeg_error_mgr Errors;
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_compress(&Info);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Buffer, &Size);
  Info.image_width = JDIMENSION(Width);
  Info.image_height = JDIMENSION(Height);
  Info.input_components = Components;
  Info.in_color_space = Components == 1 ? JCS_GRAYSCALE : Components == 3 ? JCS_RGB : JCS_CMYK;
  // jpeg_set_defaults reads in_color_space and resets scan_info and num_scans, so the colour space
  // must be set before it and the scan script after it.
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 100, TRUE);
  if (!Script.empty()) {
    Info.scan_info = Script.data();
    Info.num_scans = int(Script.size());
  }
  jpeg_start_compress(&Info, TRUE);
  std::vector<JSAMPLE> Row(std::size_t(Width) * std::size_t(Components));
  for (int Y = 0; Y < Height; ++Y) {
    for (int X = 0; X < Width; ++X) {
      const TColor C = Colour(X, Y);
      JSAMPLE* P = &Row[std::size_t(X) * std::size_t(Components)];
      if (Components == 1) {
        P[0] = RedOf(C);
      } else if (Components == 3) {
        P[0] = RedOf(C);
        P[1] = GreenOf(C);
        P[2] = BlueOf(C);
      } else {
        // Inverted inks without black: the stored values are the light.
        P[0] = RedOf(C);
        P[1] = GreenOf(C);
        P[2] = BlueOf(C);
        P[3] = 255;
      }
    }
    JSAMPROW Rows[] = {Row.data()};
    jpeg_write_scanlines(&Info, Rows, 1);
  }
  jpeg_finish_compress(&Info);
  // The bytes are copied out before the compressor is destroyed and before the buffer that
  // jpeg_mem_dest allocated is freed.
  std::string Bytes(reinterpret_cast<const char*>(Buffer), Size);
  jpeg_destroy_compress(&Info);
  std::free(Buffer);
  return Bytes;
}

}  // namespace

std::string WriteJpeg(const std::string& Path, int Width, int Height, int Components,
                      const std::function<TColor(int X, int Y)>& Colour) {
  const std::string Bytes = JpegBytes(Width, Height, Components, Colour);
  EXPECT_TRUE(WriteStringToFile(Path, Bytes)) << Path;
  return Bytes;
}

std::string ProgressiveJpeg(int Scans) {
  std::vector<jpeg_scan_info> Script(1, jpeg_scan_info{1, {0}, 0, 0, 0, 0});
  // Scans 2 to 64 each carry one AC coefficient K with Al 1, holding one bit back. The next loop
  // adds refinement scans with Ah 1 until Scans is reached: with Scans = 70 it refines K = 1 to 6.
  // A Scans of 64 or less still gives 64 scans.
  for (int K = 1; K <= 63; ++K) Script.push_back({1, {0}, K, K, 0, 1});
  for (int K = 1; int(Script.size()) < Scans; ++K) Script.push_back({1, {0}, K, K, 1, 0});
  // Grey takes the red value, which wraps at 256: pixel (15, 15) gives 240 + 75 = 315, stored as
  // 59.
  return JpegBytes(16, 16, 1, [](int X, int Y) { return RGB(std::uint8_t(X * 16 + Y * 5), 0, 0); }, Script);
}

std::string PlaceableMetafileBytes() {
  std::string S("\xD7\xCD\xC6\x9A", 4);
  S += std::string(18, '\0');
  S += std::string("\x01\x00\x09\x00\x00\x03", 6);
  S += std::string(12, '\0');
  return S;
}

std::string EnhancedMetafileBytes() {
  std::string S(88, '\0');
  S[0] = 1;
  S.replace(40, 4, " EMF");
  return S;
}

TPictureTest::TPictureTest() {
  StartEngine();
  InstallPlatformPictures();
}

TPictureTest::~TPictureTest() {
  ResourceManager->Clear();
  BitmapMaker = nullptr;
  PictureLoader = nullptr;
}

std::string WriteBytes(const std::string& Path, const std::string& Bytes) {
  EXPECT_TRUE(WriteStringToFile(Path, Bytes)) << Path;
  return Path;
}

}  // namespace ornivel::test
