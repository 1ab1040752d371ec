// Writing an SVG export to disk: the SVG text and its picture files beside
// it. Without Qt, so that the editor's command and the export tool write the
// same files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "svg_writer.h"

namespace ornivel {

struct TSVGFilesOutcome {
  bool TextWritten = false;
  // The names of the pictures not written, as the export gave them: names
  // that leave nothing usable, a second file of one name with other bytes,
  // a name that is the SVG file's own or a file's there that holds other
  // bytes (FreeBesideSVG), and files that could not be written.
  std::vector<std::string> NotWritten;
};

// Writes Out.Text to Path and, only when that worked, each picture file of
// Out.Resources into Path's folder under its bare name (SVGFileName); a file
// repeated with the same bytes is written once. Out should come from
// GenerateSVG given Path, which names the copies after free names. Saving (may be null) hears
// each picture's name before it is written.
TSVGFilesOutcome WriteSVGFiles(const std::string& Path, const TSVGOutput& Out,
                               const std::function<void(const std::string& FileName)>& Saving);

}  // namespace ornivel
