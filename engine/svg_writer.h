// The SVG writer's result: the whole SVG document and the picture files to
// write beside it, and the one rule for those files' names.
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

// The bare name under which a picture file is written beside the SVG and
// referred to from it: the part after the last "/" or "\\", so that a name
// taken from a document never leads out of the SVG's folder. Empty when
// nothing usable is left ("", "." or "..").
std::string SVGFileName(const std::string& Name);

// Whether a picture file's copy Bytes (unknown when null) may be written as
// Name (code page 1252, taken in UTF-8 as the export writes it) beside the
// SVG at SVGPath: nothing lies there, or a regular file holding these very
// bytes, which an earlier export of the same picture wrote. Nothing else is
// replaced: not the user's own file of that name, nor the SVG itself.
bool FreeBesideSVG(const std::string& SVGPath, const std::string& Name, const std::string* Bytes);

}  // namespace ornivel
