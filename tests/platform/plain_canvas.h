// A Qt drawing surface that keeps no drawings: every text is drawn as it
// comes, the reference for what kept drawings must give.
#pragma once

#include <string>

#include "qt_canvas.h"

namespace ornivel {

class TPlainCanvas : public TQtCanvas {
 public:
  using TQtCanvas::TQtCanvas;
  bool RedrawKept(const std::string&) override { return false; }
  void BeginKept(const std::string&) override {}
  void EndKept(bool) override {}
};

}  // namespace ornivel
