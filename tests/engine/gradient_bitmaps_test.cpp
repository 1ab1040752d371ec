// The shared store of gradient screen bitmaps: one bitmap for every gradient
// showing the same picture, and the memory it keeps within its budget.
#include "gradient_bitmaps.h"

#include <gtest/gtest.h>

#include "gradient.h"
#include "recording_canvas.h"

namespace ornivel {
namespace {

// A canvas that counts the bitmaps it makes: one per gradient rendered.
class TCountingCanvas : public TRecordingCanvas {
 public:
  mutable int Made = 0;
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) const override {
    ++Made;
    return TRecordingCanvas::CreateBitmap(Width, Height);
  }
};

TGradientPicture Picture(std::int32_t Width, TColor End = RGB(0xFF, 0xFF, 0)) {
  return TGradientPicture{gkRadial, 5, 5, 6, 6, Width, 10, 0, 0.5, RGB(0xFF, 0, 0), End, false, true};
}

TEST(GradientBitmaps, EqualPicturesShareOneBitmap) {
  TGradientBitmaps Store;
  TCountingCanvas Maker;
  const TBitmap* First = &Store.Bitmap(Maker, Picture(10));
  EXPECT_EQ(&Store.Bitmap(Maker, Picture(10)), First);
  EXPECT_EQ(Maker.Made, 1);
  // Whatever differs makes a bitmap of its own.
  EXPECT_EQ(Store.Bitmap(Maker, Picture(11)).Width(), 11);
  Store.Bitmap(Maker, Picture(10, RGB(0, 0, 1)));
  EXPECT_EQ(Maker.Made, 3);
  EXPECT_EQ(Store.Count(), 3u);
  // Another kind of canvas makes its own.
  TRecordingCanvas Other;
  Store.Bitmap(Other, Picture(10));
  EXPECT_EQ(Store.Count(), 4u);
  EXPECT_EQ(Maker.Made, 3);
}

TEST(GradientBitmaps, TheLeastRecentlyUsedGoBeyondTheBudget) {
  TCountingCanvas Maker;
  std::size_t One = 0;
  {
    TGradientBitmaps Measure;
    Measure.Bitmap(Maker, Picture(10));
    One = Measure.Bytes();
  }
  // The bitmap's pixels and its key are counted.
  EXPECT_GT(One, 10u * 10u * 4u);
  TGradientBitmaps Store(3 * One);
  Maker.Made = 0;
  for (std::uint8_t Blue : {10, 20, 30}) Store.Bitmap(Maker, Picture(10, RGB(0, 0, Blue)));
  Store.Bitmap(Maker, Picture(10, RGB(0, 0, 10)));  // used again: the newest
  Store.Bitmap(Maker, Picture(10, RGB(0, 0, 40)));  // takes the place of 20
  EXPECT_EQ(Store.Count(), 3u);
  EXPECT_LE(Store.Bytes(), 3 * One);
  EXPECT_EQ(Maker.Made, 4);
  for (std::uint8_t Blue : {10, 30, 40}) Store.Bitmap(Maker, Picture(10, RGB(0, 0, Blue)));
  EXPECT_EQ(Maker.Made, 4);
  Store.Bitmap(Maker, Picture(10, RGB(0, 0, 20)));
  EXPECT_EQ(Maker.Made, 5);

  // One larger than the whole budget is kept alone until the next comes.
  const TBitmap& Large = Store.Bitmap(Maker, Picture(200));
  EXPECT_EQ(Large.Width(), 200);
  EXPECT_EQ(Store.Count(), 1u);
  Store.Bitmap(Maker, Picture(10));
  EXPECT_EQ(Store.Count(), 1u);
  EXPECT_LE(Store.Bytes(), 3 * One);
}

}  // namespace
}  // namespace ornivel
