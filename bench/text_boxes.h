// A page full of text as the benchmarks use it: 40 wrapped text boxes of 150
// words each, with bold words, a link and a tab.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ornivel_canvas.h"
#include "text.h"

namespace ornivel::bench {

// 150 words, Word(0) to Word(149), with the markup every box has.
template <class TWord>
std::string MarkedUp150(TWord&& Word) {
  std::string S;
  for (int w = 0; w < 150; ++w) {
    if (w) S += ' ';
    if (w == 20) S += "<b>";
    if (w == 60) S += "<jump page=2>";
    if (w == 100) S += "<tab>";
    S += Word(w);
    if (w == 25) S += "</b>";
    if (w == 64) S += "</jump>";
  }
  return S;
}

inline std::string TextOf150Words(int Seed) {
  static const char* const Words[] = {"slide", "shows", "deliver", "their", "message", "through", "short",
                                      "lines", "of",    "text",  "that",    "break",   "at",      "the",
                                      "edge",  "box",   "and",   "carry",   "links",   "quotes"};
  return MarkedUp150([&](int w) { return std::string(Words[(w * 7 + Seed) % 20]); });
}

// 150 words that no call before made, counted on in Made: its numbers spelt
// with 20 letters of the words above, four or five letters long.
inline std::string NewWordsOf150(std::uint32_t& Made) {
  static const char Letters[] = "abcdeghiklmnorstuvwy";
  return MarkedUp150([&](int) {
    std::string Word;
    for (std::uint32_t N = 8000 + Made++; N != 0; N /= 20) Word += Letters[N % 20];
    return Word;
  });
}

// Adds the 40 boxes to the current page: 4 columns of 10, at 6 points.
inline std::vector<TPDFText*> AddTextBoxes(TOrnivelCanvas& Area) {
  std::vector<TPDFText*> Boxes;
  for (int i = 0; i < 40; ++i) {
    const std::int32_t X = 6 + (i % 4) * 106, Y = 6 + (i / 4) * 31;
    Boxes.push_back(static_cast<TPDFText*>(
        &Area.Add(std::make_unique<TPDFText>(X, Y, X + 100, Y + 30, TextOf150Words(i), TTextFont{i % 3, 6000, 0}))));
  }
  return Boxes;
}

}  // namespace ornivel::bench
