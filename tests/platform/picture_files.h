// Picture files that the picture tests make for themselves: bitmaps and icons
// written with Qt, JPEG files of one, three or four components written with
// libjpeg-turbo, and the start of a Windows metafile.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "types.h"

namespace ornivel::test {

// A Format_ARGB32 image whose pixel (X, Y) is Colour(X, Y) (opaque).
QImage MakeImage(int Width, int Height, const std::function<TColor(int X, int Y)>& Colour);

// Writes Image in Qt's format Format ("BMP", "ICO", "PNG"); fails the test
// when Qt cannot write it.
void WriteImage(const std::string& Path, const QImage& Image, const char* Format);

// A JPEG of Components (1 grey: the red value; 3 RGB; 4 CMYK stored inverted
// as Adobe writes it, so that stored value = 255 - ink) at quality 100.
// Returns the file's bytes.
std::string WriteJpeg(const std::string& Path, int Width, int Height, int Components,
                      const std::function<TColor(int X, int Y)>& Colour);

// A grey progressive JPEG of 16 by 16 pixels in Scans scans (65 to 127): the
// DC, each AC coefficient alone at half precision, then the refinements of
// the first ones.
std::string ProgressiveJpeg(int Scans);

// The first bytes of a placeable Windows metafile and of an enhanced one.
std::string PlaceableMetafileBytes();
std::string EnhancedMetafileBytes();

// A file holding Bytes; returns Path.
std::string WriteBytes(const std::string& Path, const std::string& Bytes);

// The program's store and the platform's picture loader and bitmap maker
// for one test, with a folder for its files; the store is emptied at the end.
class TPictureTest : public ::testing::Test {
 protected:
  TPictureTest();
  ~TPictureTest() override;
  TTempFolder Folder;
};

}  // namespace ornivel::test
