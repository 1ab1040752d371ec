// Pictures of 3000 x 2000 pixels on one page (two JPEG files, one bitmap,
// and one bitmap drawn with a colour key at tolerance 16): loading them, the
// first full paint at 1920 x 1080 (which builds the keyed copy) and a
// repeated one, the compressed PDF export beside zlib at level 9 alone on
// the same samples, and collecting the files written beside an SVG. Then
// the store writing out the copies of 8,000 stored pictures of 1 x 1 pixel.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "filestuf.h"
#include "image.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "pictures.h"
#include "qt_canvas.h"
#include "resource_manager.h"
#include "zlib2.h"

namespace ornivel {
namespace {

constexpr int PictureWidth = 3000, PictureHeight = 2000;
constexpr std::int32_t ScreenWidth = 1920, ScreenHeight = 1080;

// A photograph-like picture: smooth colour ramps with some grain.
QImage Sample(int Seed) {
  QImage Image(PictureWidth, PictureHeight, QImage::Format_RGB32);
  std::uint32_t Noise = std::uint32_t(Seed) * 2654435761u + 1;
  for (int Y = 0; Y < PictureHeight; ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    for (int X = 0; X < PictureWidth; ++X) {
      Noise = Noise * 1664525u + 1013904223u;
      const int Grain = int(Noise >> 29);
      Line[X] = qRgb((X / 12 + Seed * 40 + Grain) & 255, (Y / 8 + Grain) & 255, ((X + Y) / 20) & 255);
    }
  }
  return Image;
}

void SaveJpeg(const QImage& Image, const std::string& Path) {
  jpeg_compress_struct Info;
  jpeg_error_mgr Errors;
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_compress(&Info);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Buffer, &Size);
  Info.image_width = JDIMENSION(Image.width());
  Info.image_height = JDIMENSION(Image.height());
  Info.input_components = 4;
  Info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 90, TRUE);
  jpeg_start_compress(&Info, TRUE);
  while (Info.next_scanline < Info.image_height) {
    JSAMPROW Row = const_cast<JSAMPLE*>(Image.constScanLine(int(Info.next_scanline)));
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  WriteStringToFile(Path, std::string(reinterpret_cast<const char*>(Buffer), Size));
  jpeg_destroy_compress(&Info);
  std::free(Buffer);
}

// The four files, made once in a private folder.
struct TFiles {
  std::string Folder;
  std::vector<std::string> Paths;
  TFiles() {
    char Template[] = "/tmp/ornivel-bench-XXXXXX";
    Folder = ::mkdtemp(Template);
    for (int i = 0; i < 4; ++i) {
      const QImage Image = Sample(i);
      const std::string Path = Folder + "/picture" + std::to_string(i) + (i < 2 ? ".jpg" : ".bmp");
      if (i < 2)
        SaveJpeg(Image, Path);
      else
        Image.save(QString::fromStdString(Path), "BMP");
      Paths.push_back(Path);
    }
  }
  ~TFiles() {
    for (const std::string& P : Paths) std::remove(P.c_str());
    std::remove(Folder.c_str());
  }
};

const TFiles& Files() {
  static const TFiles F;
  return F;
}

// The page: the pictures side by side in 2 x 2, each 200 x 133 points.
struct TScene {
  TQtCanvas Screen{ScreenWidth, ScreenHeight};
  TOrnivelCanvas Area;
  std::vector<TPDFImage*> Pictures;

  TScene() {
    StartEngine();
    InstallPlatformPictures();
    Area.Width = ScreenWidth;
    Area.Height = ScreenHeight;
    Area.ControlCanvas = &Screen;
    Area.DoubleBuffered = true;
    Area.Compressed = true;
    for (int i = 0; i < 4; ++i) {
      auto P = TPDFImage::CreateImage(10 + (i % 2) * 210, 20 + (i / 2) * 150, Files().Paths[std::size_t(i)]);
      P->MoveHandles(hmX2, 200 - (P->X2 - P->X1), 0);
      if (i == 3) {
        P->Transparent = true;
        P->SetTransparentColour(RGB(128, 128, 128));
        P->SetTolerance(16);
      }
      Pictures.push_back(&static_cast<TPDFImage&>(Area.Add(std::move(P))));
    }
    Area.Selection.clear();
    Area.RepaintHook = [this] { Area.Paint(); };
    Area.Paint();
  }
};

void BM_LoadFourPictures(benchmark::State& State) {
  StartEngine();
  InstallPlatformPictures();
  for (auto _ : State) {
    for (const std::string& Path : Files().Paths) {
      const auto P = TPDFImage::CreateImage(0, 0, Path);
      benchmark::DoNotOptimize(P->Loaded);
    }
  }
}
BENCHMARK(BM_LoadFourPictures)->Unit(benchmark::kMillisecond);

// The first paint after the key changed builds the keyed copy again.
void BM_FirstFullPaint(benchmark::State& State) {
  TScene S;
  for (auto _ : State) {
    S.Pictures[3]->SetTolerance(16);
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_FirstFullPaint)->Unit(benchmark::kMillisecond);

void BM_RepeatedFullPaint(benchmark::State& State) {
  TScene S;
  for (auto _ : State) {
    S.Area.Paint();
    benchmark::DoNotOptimize(S.Screen.Image().constBits());
  }
}
BENCHMARK(BM_RepeatedFullPaint)->Unit(benchmark::kMillisecond);

void BM_GeneratePDFCompressed(benchmark::State& State) {
  TScene S;
  std::size_t Bytes = 0;
  for (auto _ : State) {
    const std::string PDF = S.Area.GeneratePDF();
    Bytes = PDF.size();
    benchmark::DoNotOptimize(PDF.data());
  }
  State.counters["PDF bytes"] = double(Bytes);
}
BENCHMARK(BM_GeneratePDFCompressed)->Unit(benchmark::kMillisecond);

// zlib level 9 alone on the samples that the export compresses (the two
// bitmaps; the JPEG files are embedded as they are).
void BM_Zlib9OnTheSamples(benchmark::State& State) {
  TScene S;
  const std::vector<std::string> Samples = {S.Pictures[2]->GetImageData(), S.Pictures[3]->GetImageData()};
  for (auto _ : State)
    for (const std::string& D : Samples) benchmark::DoNotOptimize(CompressString(D).size());
}
BENCHMARK(BM_Zlib9OnTheSamples)->Unit(benchmark::kMillisecond);

void BM_CollectSVGFiles(benchmark::State& State) {
  TScene S;
  for (auto _ : State) {
    TResources All;
    for (TPDFImage* P : S.Pictures) {
      TResources R = P->GetSVGResources();
      All.insert(All.end(), R.begin(), R.end());
    }
    benchmark::DoNotOptimize(All.data());
  }
}
BENCHMARK(BM_CollectSVGFiles)->Unit(benchmark::kMillisecond);

// The copies that loading a document of 8,000 stored pictures of 1 x 1
// pixel writes, ten names to a folder name, in a store of its own.
void BM_Extract8000StoredPictures(benchmark::State& State) {
  QImage One(1, 1, QImage::Format_RGB32);
  One.fill(Qt::red);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  One.save(&Buffer, "PNG");
  const std::string PNG(Bytes.constData(), std::size_t(Bytes.size()));
  TResourceManager Store;
  for (auto _ : State) {
    for (int i = 0; i < 8000; ++i) Store.Add("C:\\Pics" + std::to_string(i / 10) + "\\dot" + std::to_string(i % 10) + ".png", PNG);
    for (const TResource& R : TResources(Store.Items())) benchmark::DoNotOptimize(Store.GetFileName(R.Name).size());
    State.PauseTiming();
    Store.Clear();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_Extract8000StoredPictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornivel
