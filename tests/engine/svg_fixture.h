// The SVG writer tests' fixture: the export fixture with both panes on and an
// export that xmllint checks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "export_fixture.h"
#include "ornivel_canvas.h"
#include "svg_check.h"

namespace ornivel::test {

class SVGWriterFixture : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    W.FullScreen = false;
    W.ShowOutlines = true;
  }

  // The export, which xmllint must take without a word.
  TSVGOutput Generate() {
    TSVGOutput Out;
    W.GenerateSVG(Out);
    EXPECT_TRUE(XmllintAccepts(Out.Text));
    return Out;
  }

  static void Has(const std::string& SVG, const std::string& Part) {
    EXPECT_NE(SVG.find(Part), std::string::npos) << "missing:\n" << Part << "\nin:\n" << SVG;
  }
};

}  // namespace ornivel::test
