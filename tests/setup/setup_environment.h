// What the setup tests' environment sets up for the whole run.
#pragma once

#include <string>

namespace ornivel::test {

// $TMPDIR of the run (ending in "/"): the private temporary folder is made
// inside it, and nothing else may appear there.
std::string RunTempDir();

// A test parameter's description as a test name: letters and digits kept,
// everything else "_".
std::string ParamName(const std::string& What);

}  // namespace ornivel::test
