// Checks of written SVG with a real XML reader: every SVG a test writes must
// pass xmllint without a word, namespaces included.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace ornivel::test {

// An SVG document around Body, its root declaring the svg and xlink
// namespaces, so that an object's fragment can be checked on its own.
std::string SvgDocument(const std::string& Body);

// xmllint --noout prints nothing for Svg (it exits 0 even on namespace
// errors, so its output is what counts).
::testing::AssertionResult XmllintAccepts(const std::string& Svg);

}  // namespace ornivel::test
