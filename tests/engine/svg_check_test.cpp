// The xmllint check that every written SVG must pass: it must catch what
// xmllint reports without failing its exit code.
#include "svg_check.h"

#include <gtest/gtest.h>

namespace ornivel::test {
namespace {

TEST(SvgCheck, AcceptsNamespacedFragmentsAndCatchesWhatXmllintReports) {
  EXPECT_TRUE(XmllintAccepts(SvgDocument("<a xlink:href=\"#p\"><rect x=\"1\" y=\"2\"/></a>")));
  // Unbound prefix: a namespace error, exit code 0.
  EXPECT_FALSE(XmllintAccepts("<svg><a xlink:href=\"\"/></svg>"));
  EXPECT_FALSE(XmllintAccepts(SvgDocument("<g>&</g>")));
  EXPECT_FALSE(XmllintAccepts(SvgDocument("<text>\x01</text>")));
}

}  // namespace
}  // namespace ornivel::test
