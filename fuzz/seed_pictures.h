// The small pictures the seeds hold, made by Qt's own writers, and the
// metafile drawing the seeds hold: the seed writer stores them, and the
// picture harnesses check once that they load with their size.
#pragma once

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <string>

#include "metafile_writer.h"

namespace ornivel::fuzz {

inline constexpr int SeedPictureWidth = 7, SeedPictureHeight = 5;

// A picture in Qt's format Format, empty when Qt cannot write it.
inline std::string SeedPictureBytes(const char* Format) {
  QImage Image(SeedPictureWidth, SeedPictureHeight, QImage::Format_RGB32);
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) Image.setPixel(X, Y, qRgb(X * 30, Y * 50, 128));
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  if (!Image.save(&Buffer, Format)) return {};
  return Bytes.toStdString();
}

// 40 by 30 pixels: a blue and an orange box, in logical units of Unit
// pixels each (a plain WMF's units are twips, 15 to a pixel).
inline test::TMetafileDrawing SeedDrawing(std::int32_t Unit = 1) {
  return {40 * Unit, 30 * Unit, {{{0, 0, 20 * Unit, 30 * Unit}, 0x0000FF}, {{20 * Unit, 10 * Unit, 40 * Unit, 30 * Unit}, 0xFF8000}}, ""};
}

inline constexpr std::int32_t PlainWmfTwipsPerPixel = 15;

}  // namespace ornivel::fuzz
