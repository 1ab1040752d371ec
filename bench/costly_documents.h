// Small documents that ask an export for much: a page title of the greatest
// length repeated by one text box as often as its source can say it, and a
// master page of many rectangles or of a long text shown behind every other
// page.
#pragma once

#include <memory>
#include <string>

#include "ornivel_canvas.h"
#include "rectangle.h"
#include "text.h"

namespace ornivel::bench {

// One page titled with 65,535 letters and a text box of 8,191 "<#title>"
// tags, the most its 65,535-byte source holds.
inline std::unique_ptr<TOrnivelCanvas> MakeTitleRepeatDocument() {
  auto W = std::make_unique<TOrnivelCanvas>();
  W->Pages[0].Title = std::string(65535, 'W');
  std::string Source;
  for (int i = 0; i < 8191; ++i) Source += "<#title>";
  W->Add(std::make_unique<TPDFText>(36, 36, 396, 288, Source, TTextFont{}));
  return W;
}

// A master page of Objects rectangles alike, shown by the 255 pages after it.
inline std::unique_ptr<TOrnivelCanvas> MakeMasterRepeatDocument(int Objects) {
  auto W = std::make_unique<TOrnivelCanvas>();
  W->SetPageCount(256);
  W->Pages[0].IsMaster = true;
  W->SetPage(0);
  for (int i = 0; i < Objects; ++i) W->Add(std::make_unique<TPDFRectangle>(10, 10, 30, 30));
  W->SetPage(1);
  return W;
}

// A master page whose one text box holds 65,528 letters in words, shown by
// the 255 pages after it.
inline std::unique_ptr<TOrnivelCanvas> MakeMasterTextDocument() {
  auto W = std::make_unique<TOrnivelCanvas>();
  W->SetPageCount(256);
  W->Pages[0].IsMaster = true;
  W->SetPage(0);
  std::string Source;
  while (Source.size() + 8 <= 65528) Source += "abcdefg ";
  W->Add(std::make_unique<TPDFText>(36, 36, 396, 288, Source, TTextFont{}));
  W->SetPage(1);
  return W;
}

}  // namespace ornivel::bench
