// A name-value list: SVG definitions, files to write beside an SVG, markup
// attributes, the PDF writer's graphics-state cache and the resource store.
#pragma once

#include <string>
#include <vector>

namespace ornivel {

struct TResource { std::string Name, Value, FileName; };
using TResources = std::vector<TResource>;

}  // namespace ornivel
