// Metafiles of ten thousand filled rectangles through the platform's loader:
// a chart of small shapes, drawn at ten times its size, the same picture
// covered ten thousand times over, which the work budget draws smaller, and
// an A4 page covered so, which it refuses.
#include <benchmark/benchmark.h>

#include <string>

#include "metafile_loader.h"
#include "metafile_writer.h"
#include "qt_canvas.h"

namespace ornivel {
namespace {

constexpr TColor Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);
constexpr std::int64_t Ceiling = std::int64_t(1) << 30;

// Ten thousand shapes of 3 by 2 pixels on a picture of 400 by 300.
std::string Chart() {
  test::TMetafileDrawing D{400, 300, {}, ""};
  for (std::int32_t i = 0; i < 10000; ++i) {
    const std::int32_t X = i % 100 * 4, Y = i / 100 * 3;
    D.Fills.push_back({{X, Y, X + 3, Y + 2}, i % 3 ? Red : Blue});
  }
  return test::Emf(D);
}

// Ten thousand rectangles over the whole of a picture of Width by Height.
std::string Covered(std::int32_t Width, std::int32_t Height) {
  test::TMetafileDrawing D{Width, Height, {}, ""};
  for (std::int32_t i = 0; i < 10000; ++i) D.Fills.push_back({{0, 0, Width, Height}, i % 3 ? Red : Blue});
  return test::Emf(D);
}

// Renders Data over and over; an error when it is not drawn as Drawn says
// (when Width is given, at Width pixels).
void Render(benchmark::State& State, const std::string& Data, bool Drawn, int Width = 0) {
  for (auto _ : State) {
    TMetafilePicture Picture;
    const bool Done = RenderMetafile(Data, Ceiling, Picture);
    if (Done != Drawn || (Width > 0 && Picture.Pixels.width() != Width)) State.SkipWithError("not drawn as expected");
    benchmark::DoNotOptimize(Picture.Pixels.constBits());
  }
}

void BM_MetafileChartOfTenThousandShapes(benchmark::State& State) { Render(State, Chart(), true, 4000); }
BENCHMARK(BM_MetafileChartOfTenThousandShapes)->Unit(benchmark::kMillisecond);

void BM_MetafileChartCoveredTenThousandTimes(benchmark::State& State) { Render(State, Covered(400, 300), true); }
BENCHMARK(BM_MetafileChartCoveredTenThousandTimes)->Unit(benchmark::kMillisecond);

void BM_MetafileOfTenThousandPageSizedRectangles(benchmark::State& State) { Render(State, Covered(794, 1123), false); }
BENCHMARK(BM_MetafileOfTenThousandPageSizedRectangles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
