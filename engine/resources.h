// A named byte string with the path of a file that holds a copy of it: the
// entries of the resource store, SVG definitions and the files written beside
// an SVG, and markup attributes.
#pragma once

#include <string>
#include <vector>

namespace ornivel {

struct TResource {
  std::string Name;
  std::string Value;
  std::string FileName;  // empty while no copy was written
  friend bool operator==(const TResource&, const TResource&) = default;
};

// In the order of addition.
using TResources = std::vector<TResource>;

}  // namespace ornivel
