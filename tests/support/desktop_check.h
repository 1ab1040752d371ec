// Checks of written desktop entry files with the real validator: every
// desktop entry a test writes must pass desktop-file-validate without a word.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace ornivel::test {

// desktop-file-validate exits 0 and prints nothing for the file at Path.
::testing::AssertionResult DesktopFileValidateAccepts(const std::string& Path);

}  // namespace ornivel::test
