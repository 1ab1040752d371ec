// JPEG files decoded with libjpeg-turbo, so that the pixels shown are exactly
// those of the stream a PDF embeds: no orientation tag is applied.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

namespace ornivel {

// True when Data begins like a JPEG file (the start-of-image marker).
bool LooksLikeJpeg(const std::string& Data);

struct TJpegPicture {
  QImage Pixels;                // Format_ARGB32, opaque
  std::int32_t Width = 0, Height = 0;
  std::int32_t Components = 0;  // 1 grey, 3 colour, 4 CMYK
  std::string Failure;          // why a whole file was refused, when it was
};

// Decodes the whole of Data. False for damaged or truncated data, for a
// colour layout other than 1, 3 or 4 components, for a picture whose
// pixels would take more than MaxBytes, and for a progressive file of more
// than 100 scans (Failure says so); libjpeg's errors never end the program.
bool DecodeJpeg(const std::string& Data, std::int64_t MaxBytes, TJpegPicture& Result);

// Reads only the header: false where DecodeJpeg would refuse the file for
// what its header says; otherwise the size and the components, without
// pixels.
bool ReadJpegHeader(const std::string& Data, std::int64_t MaxBytes, TJpegPicture& Result);

}  // namespace ornivel
