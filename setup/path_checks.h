// Checks that keep names and paths from outside (a configuration, an
// uninstall list) where they are meant to go.
#pragma once

#include <string>
#include <vector>

namespace ornivel {

// A bare file name: not empty, not "." or "..", holding neither "/" nor "\"
// (so not absolute either) nor a NUL byte.
bool IsPlainFileName(const std::string& Name);

// Path is absolute and, once "." and ".." and the links of its existing part
// are resolved, is one of Roots or lies below one of them.
bool LiesInside(const std::string& Path, const std::vector<std::string>& Roots);

// The first symbolic link on the way from Root (itself not counted) down to
// Path (itself counted), as far as the way exists; empty when there is none.
std::string LinkOnTheWay(const std::string& Path, const std::string& Root);

}  // namespace ornivel
