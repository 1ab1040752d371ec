/*
 * Tests a canvas that records each drawing call instead of painting it, a bitmap that owns such a
 * canvas, and the engine's hook for making bitmaps. Each call is kept twice: as a structured
 * record holding its arguments, its text and the pen, brush and font in force, and as one text
 * line. Measuring text and creating bitmaps add no record. Setting BitmapMaker to
 * NewRecordingBitmap makes NewBitmap return recording bitmaps, and the last test resets the hook
 * afterwards.
 */
#include "recording_canvas.h"

#include <gtest/gtest.h>

#include "errors.h"

namespace ornivel {
namespace {

TEST(RecordingCanvas, RecordsEveryDrawingCallWithItsState) {
  TRecordingCanvas Canvas(640, 480);
  Canvas.Pen = {0x0000FF, 2, TPenStyle::psDot, TPenMode::pmNot};
  Canvas.Brush = {0xFFFF00, TBrushStyle::bsClear};
  Canvas.Rectangle(1, 2, 3, 4);
  // Resetting the pen and brush here shows that each record keeps the state in force at its own
  // call, so the first record still shows width 2 and the dotted pen.
  Canvas.Pen = TPen{};
  Canvas.Brush = TBrush{};
  // FillRect and FrameRect lines show only the brush, open paths only the pen, and closed shapes
  // both.
  Canvas.FillRect({0, 0, 8, 8});
  Canvas.FrameRect({1, 1, 7, 7});
  const std::vector<TPoint> Points = {{0, 0}, {5, 5}, {9, 1}, {2, 2}};
  Canvas.Polyline(std::span(Points).first(2));
  Canvas.PolyBezier(Points);
  Canvas.Polygon(std::span(Points).first(3));
  Canvas.Ellipse(10, 20, 30, 40);
  Canvas.Font = {"Symbol", -12, true, false, true, 0x808080};
  Canvas.TextOut(10, 20, "Hi");
  TRecordingBitmap Bitmap(20, 10);
  Canvas.Draw(5, 6, Bitmap);
  // Once Transparent is set, the line for the next draw adds the key colour.
  Bitmap.Transparent = true;
  Bitmap.TransparentColor = 0xFF000000;
  Canvas.StretchDraw({0, 0, 40, 20}, Bitmap);
  Canvas.CopyTo(Bitmap, {0, 0, 8, 8});
  // Measuring and making bitmaps draw nothing.
  EXPECT_EQ(Canvas.TextWidth("abc"), 24);
  EXPECT_EQ(Canvas.TextHeight("abc"), 16);
  EXPECT_EQ(Canvas.CreateBitmap(3, 4)->Width(), 3);

  const std::vector<std::string> Expected = {
      "Rectangle(1,2,3,4) pen=0000FF/2/dot/not brush=FFFF00/clear",
      "FillRect(0,0,8,8) brush=FFFFFF/solid",
      "FrameRect(1,1,7,7) brush=FFFFFF/solid",
      "Polyline((0,0),(5,5)) pen=000000/1/solid/copy",
      "PolyBezier((0,0),(5,5),(9,1),(2,2)) pen=000000/1/solid/copy",
      "Polygon((0,0),(5,5),(9,1)) pen=000000/1/solid/copy brush=FFFFFF/solid",
      "Ellipse(10,20,30,40) pen=000000/1/solid/copy brush=FFFFFF/solid",
      "TextOut(10,20,\"Hi\") font=Symbol/-12/BU/808080",
      "Draw(5,6) bitmap=20x10",
      "StretchDraw(0,0,40,20) bitmap=20x10 key=FF000000",
      "CopyTo(0,0,8,8)",
  };
  EXPECT_EQ(Canvas.Lines(), Expected);
  EXPECT_EQ(Canvas.Width(), 640);
  EXPECT_EQ(Canvas.Height(), 480);

  // The structured record keeps all state, also what the text form leaves out.
  const TCanvasCall& Text = Canvas.Calls()[7];
  // Args holds only the position; the string is kept separately in Text.
  EXPECT_EQ(Text.Args, (std::vector<std::int32_t>{10, 20}));
  EXPECT_EQ(Text.Text, "Hi");
  EXPECT_EQ(Text.Pen, TPen{});
  EXPECT_EQ(Canvas.Calls()[0].Pen.Width, 2);

  Canvas.Clear();
  EXPECT_TRUE(Canvas.Calls().empty());
}

TEST(RecordingBitmap, PixelsAndItsOwnCanvas) {
  TRecordingBitmap Bitmap(3, 2);
  EXPECT_EQ(Bitmap.Pixel(2, 1), clWhite);
  Bitmap.SetPixel(2, 1, 0xFF000000);
  EXPECT_EQ(Bitmap.Pixel(2, 1), 0xFF000000u);
  // The width is 3, so x may run from 0 to 2, and x = 3 is out of range.
  EXPECT_THROW(Bitmap.Pixel(3, 0), ERangeError);
  EXPECT_THROW(Bitmap.SetPixel(0, -1, clBlack), ERangeError);

  Bitmap.Canvas().Brush.Color = 0x123456;
  Bitmap.Canvas().FillRect({0, 0, 3, 2});
  EXPECT_EQ(Bitmap.Pixel(0, 0), clWhite);  // recorded, not drawn
  // Resizing resets every pixel to white and resizes the owned canvas, but its earlier record
  // stays.
  Bitmap.SetSize(4, 5);
  EXPECT_EQ(Bitmap.Pixel(2, 1), clWhite);
  EXPECT_EQ(Bitmap.Canvas().Width(), 4);
  EXPECT_EQ(Bitmap.Canvas().Height(), 5);
  Bitmap.Canvas().FillRect({0, 0, 4, 5});
  EXPECT_EQ(Bitmap.Recording().Lines(),
            (std::vector<std::string>{"FillRect(0,0,3,2) brush=123456/solid",
                                      "FillRect(0,0,4,5) brush=123456/solid"}));
  EXPECT_THROW(Bitmap.SetSize(-1, 1), ERangeError);
}

TEST(RecordingBitmap, ServesAsTheEnginesBitmapMaker) {
  BitmapMaker = NewRecordingBitmap;
  const auto Bitmap = NewBitmap(7, 2);
  EXPECT_NE(dynamic_cast<TRecordingBitmap*>(Bitmap.get()), nullptr);
  EXPECT_EQ(Bitmap->Height(), 2);
  // Without this reset, later tests would keep getting recording bitmaps.
  BitmapMaker = nullptr;
}

}  // namespace
}  // namespace ornivel
