// A page full of text as the benchmarks use it: 40 wrapped text boxes of 150
// words each, with bold words, a link and a tab.
#pragma once

#include <memory>
#include <string>

#include "ornivel_canvas.h"
#include "text.h"

namespace ornivel::bench {

inline std::string TextOf150Words(int Seed) {
  static const char* const Words[] = {"slide", "shows", "deliver", "their", "message", "through", "short",
                                      "lines", "of",    "text",  "that",    "break",   "at",      "the",
                                      "edge",  "box",   "and",   "carry",   "links",   "quotes"};
  std::string S;
  for (int w = 0; w < 150; ++w) {
    if (w) S += ' ';
    if (w == 20) S += "<b>";
    if (w == 60) S += "<jump page=2>";
    if (w == 100) S += "<tab>";
    S += Words[(w * 7 + Seed) % 20];
    if (w == 25) S += "</b>";
    if (w == 64) S += "</jump>";
  }
  return S;
}

// Adds the 40 boxes to the current page: 4 columns of 10, at 6 points.
inline void AddTextBoxes(TOrnivelCanvas& Area) {
  for (int i = 0; i < 40; ++i) {
    const std::int32_t X = 6 + (i % 4) * 106, Y = 6 + (i / 4) * 31;
    Area.Add(std::make_unique<TPDFText>(X, Y, X + 100, Y + 30, TextOf150Words(i), TTextFont{i % 3, 6000, 0}));
  }
}

}  // namespace ornivel::bench
