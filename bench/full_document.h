// The full document the export benchmarks write: 256 pages of 20 rectangles
// each, half of them filled with gradients, every third one shadowed; and
// the same with 8 wrapped text boxes of 40 words over each page.
#pragma once

#include <memory>
#include <string>

#include "gradient.h"
#include "ornivel_canvas.h"
#include "rectangle.h"
#include "text.h"

namespace ornivel::bench {

inline std::unique_ptr<TOrnivelCanvas> MakeDocument() {
  auto W = std::make_unique<TOrnivelCanvas>();
  W->FullScreen = false;
  W->SetPageCount(MaxPages);
  for (std::int32_t p = 0; p < W->PageCount(); ++p) {
    W->SetPage(p);
    for (std::int32_t i = 0; i < 20; ++i) {
      const std::int32_t X = (i % 5) * 80 + 10, Y = (i / 5) * 75 + 10;
      auto R = std::make_unique<TPDFRectangle>(X, Y, X + 70 - p % 7, Y + 60);
      R->FillColour = RGB(std::uint8_t(12 * i), std::uint8_t(p), 200);
      R->Shadow = i % 3 == 0;
      if (i % 2) {
        auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
        G->Kind = i % 4 == 1 ? gkAxial : gkRadial;
        G->End.X = 1;
        G->End.Y = 0.5;
        G->End.Radius = 0.5;
        G->Start.Colour = RGB(std::uint8_t(p), 0, std::uint8_t(10 * i));
        R->SetGradient(std::move(G));
      }
      W->Add(std::move(R));
    }
  }
  W->SetPage(0);
  return W;
}

// The font table must be built (BuildFontTable) before.
inline std::unique_ptr<TOrnivelCanvas> MakeTextDocument() {
  static const char* const Words[] = {"slide", "shows", "deliver", "their", "message", "through", "short",
                                      "lines", "of",    "text",  "that",    "break",   "at",      "the",
                                      "edge",  "box",   "and",   "carry",   "links",   "quotes"};
  auto W = MakeDocument();
  for (std::int32_t p = 0; p < W->PageCount(); ++p) {
    W->SetPage(p);
    for (std::int32_t i = 0; i < 8; ++i) {
      std::string Text;
      for (std::int32_t w = 0; w < 40; ++w) Text += std::string(w ? " " : "") + Words[(w * 7 + i + p) % 20];
      const std::int32_t X = 12 + (i % 2) * 206, Y = 12 + (i / 2) * 76;
      W->Add(std::make_unique<TPDFText>(X, Y, X + 196, Y + 70, Text, TTextFont{i % 3, 10000, 0}));
    }
  }
  W->SetPage(0);
  return W;
}

}  // namespace ornivel::bench
