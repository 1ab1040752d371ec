// The SVG writer's result: the whole SVG document and the picture files to
// write beside it.
#pragma once

#include <string>

#include "resources.h"

namespace ornivel {

struct TSVGOutput {
  std::string Text;
  // One entry per picture shown, in document order (a file shown twice has
  // two entries): FileName a bare file name, Value the file's bytes.
  TResources Resources;
};

}  // namespace ornivel
