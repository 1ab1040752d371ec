// A caption broken at spaces into centred lines within a given width.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace ornivel {

struct TWrappedLine {
  std::int32_t X = 0, Y = 0;  // the line's left and top
  std::string Text;
};

// The lines of Text within R's width, each centred on R and LineHeight below
// the one before it, starting at R's top. A word wider than R stands alone
// on its line and overflows both sides alike; lines may run below R.
std::vector<TWrappedLine> WrapText(const QRect& R, const std::string& Text,
                                   const std::function<std::int32_t(const std::string&)>& Width,
                                   std::int32_t LineHeight);

// WrapText in the painter's font (code page 1252 text), each line drawn.
void DrawWrappedText(QPainter& Canvas, const QRect& R, const std::string& Text);

}  // namespace ornivel
