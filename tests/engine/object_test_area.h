// A work area that paints on a recording canvas of the default page's size
// (432 x 324 points) at one pixel per point with the page origin at pixel
// (0, 0): the small fixture of the object classes' drawing and output tests.
#pragma once

#include <string>
#include <vector>

#include "ornivel_canvas.h"
#include "pdf_object.h"
#include "recording_canvas.h"

namespace ornivel::test {

struct TTestArea {
  TOrnivelCanvas Area;
  TRecordingCanvas Screen{432, 324};

  TTestArea() {
    Area.SecondCanvas = &Screen;
    Area.ZoomX = Area.ZoomY = 1000;
  }

  // The calls one drawing operation makes, as text lines.
  template <class TPaint>
  std::vector<std::string> Painted(TPaint Paint) {
    Screen.Clear();
    Paint();
    return Screen.Lines();
  }
};

}  // namespace ornivel::test
