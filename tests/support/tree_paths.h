// Where the source tree and its build lie, for the tests that read the
// tree's files or run the programs built beside them. The paths live in one
// file generated at configure time, so that no other compile line names the
// clone and a clone elsewhere on the machine reuses the compiled tests.
#pragma once

namespace ornivel::test {

const char* TreeSourceDir();
const char* TreeBinaryDir();
const char* TreePluginDir();          // the test plug-ins, ending in "/"
const char* TreeSelfRegisterLibrary();  // the installer tests' library

}  // namespace ornivel::test
