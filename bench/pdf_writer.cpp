// The PDF writer on a full document: 256 pages of 20 rectangles each, half
// of them filled with gradients, written plain and compressed, beside the
// time zlib alone takes (level 9) for the same content streams, the floor of
// the compressed export; the same with 8 wrapped text boxes of 40 words a
// page; and 256 pages of 40 wrapped text boxes each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "full_document.h"
#include "ornivel_canvas.h"
#include "rectangle.h"
#include "text_boxes.h"
#include "zlib2.h"

namespace {

using namespace ornivel;

// Writes the document's PDF once per iteration, compressed when the
// benchmark's argument says so.
void WritePDF(benchmark::State& State, TOrnivelCanvas& W) {
  W.Compressed = State.range(0) != 0;
  std::size_t Size = 0;
  for (auto _ : State) {
    std::string PDF = W.GeneratePDF();
    Size = PDF.size();
    benchmark::DoNotOptimize(PDF);
  }
  State.counters["file_bytes"] = double(Size);
}

void GeneratePDF(benchmark::State& State) { WritePDF(State, *bench::MakeDocument()); }
BENCHMARK(GeneratePDF)->ArgName("compressed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The full document with its 8 text boxes of 40 words a page.
void GeneratePDFWithTextBoxes(benchmark::State& State) {
  BuildFontTable();
  WritePDF(State, *bench::MakeTextDocument());
}
BENCHMARK(GeneratePDFWithTextBoxes)->ArgName("compressed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The page content streams of the plain export.
std::vector<std::string> ContentStreams() {
  const std::string PDF = bench::MakeDocument()->GeneratePDF();
  std::vector<std::string> Streams;
  const std::string Key = "/Length ";
  for (std::size_t At = PDF.find(Key); At != std::string::npos; At = PDF.find(Key, At)) {
    At += Key.size();
    const std::size_t Length = std::stoul(PDF.substr(At, 12));
    const std::size_t Start = PDF.find(">> stream\n", At) + 10;
    Streams.push_back(PDF.substr(Start, Length));
  }
  return Streams;
}

void ZlibLevel9Alone(benchmark::State& State) {
  const std::vector<std::string> Streams = ContentStreams();
  std::size_t In = 0, Out = 0;
  for (auto _ : State) {
    In = Out = 0;
    for (const std::string& S : Streams) {
      std::string Z = CompressString(S);
      In += S.size();
      Out += Z.size();
      benchmark::DoNotOptimize(Z);
    }
  }
  State.counters["streams"] = double(Streams.size());
  State.counters["stream_bytes"] = double(In);
  State.counters["compressed_bytes"] = double(Out);
}
BENCHMARK(ZlibLevel9Alone)->Unit(benchmark::kMillisecond);

// 256 pages of 40 text boxes of 150 words (bold words, a link, a tab).
void GeneratePDFOfTextPages(benchmark::State& State) {
  BuildFontTable();
  TOrnivelCanvas W;
  W.FullScreen = false;
  W.SetPageCount(MaxPages);
  for (std::int32_t p = 0; p < W.PageCount(); ++p) {
    W.SetPage(p);
    bench::AddTextBoxes(W);
  }
  W.SetPage(0);
  std::size_t Size = 0;
  for (auto _ : State) {
    std::string PDF = W.GeneratePDF();
    Size = PDF.size();
    benchmark::DoNotOptimize(PDF);
  }
  State.counters["file_bytes"] = double(Size);
}
BENCHMARK(GeneratePDFOfTextPages)->Unit(benchmark::kMillisecond);

}  // namespace
