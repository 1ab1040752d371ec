/*
 * Wraps SVG fragments in a namespaced root, and runs xmllint on a document to turn its verdict
 * into a gtest assertion.
 */
#include "svg_check.h"

#include "pdf_check.h"

namespace ornivel::test {

std::string SvgDocument(const std::string& Body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n" +
         Body + "\n</svg>\n";
}

::testing::AssertionResult XmllintAccepts(const std::string& Svg) {
  const TToolRun R = RunOnFile(Svg, "doc.svg", "xmllint --noout {}");
  if (R.ExitCode == 0 && R.Output.empty()) return ::testing::AssertionSuccess();
  // The failure shows the exit code, xmllint's text and the whole document checked.
  return ::testing::AssertionFailure() << "xmllint (exit " << R.ExitCode << "):\n" << R.Output << "\nin:\n" << Svg;
}

}  // namespace ornivel::test
