// The export tests' fixture: a work area, helpers that add pages, boxes and
// gradients, and a recorder of the section reports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "constants.h"
#include "gradient.h"
#include "ornivel_canvas.h"
#include "rectangle.h"

namespace ornivel::test {

// One section report: before (OnWritingSection) or after (OnWriteSection).
struct TSectionEvent {
  bool After;
  TPDFSection Section;
  std::int32_t Code;
  bool operator==(const TSectionEvent&) const = default;
};

class ExportFixture : public ::testing::Test {
 protected:
  void SetUp() override { DocumentInfo = TDocumentInfo(); }
  void TearDown() override { DocumentInfo = TDocumentInfo(); }

  // Appends a page and makes it current.
  void NewPage(bool UseMaster = true, bool IsMaster = false) { W.AddPage(W.PageCount(), UseMaster, IsMaster); }

  // A filled box without outline on the current page.
  TPDFRectangle& Box(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TColor Fill) {
    auto R = std::make_unique<TPDFRectangle>(X1, Y1, X2, Y2);
    R->FillColour = Fill;
    R->Outline = false;
    return static_cast<TPDFRectangle&>(W.Add(std::move(R)));
  }

  // An axial (or radial) gradient from the left edge to the right edge.
  static std::unique_ptr<TPDFGradient> Horizontal(TColor From, TColor To, std::int32_t Kind = gkAxial) {
    auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    G->Kind = Kind;
    G->Start.X = 0;
    G->Start.Y = 0.5;
    G->End.X = 1;
    G->End.Y = 0.5;
    G->Start.Colour = From;
    G->End.Colour = To;
    return G;
  }

  // The document of the section-report tests: page 0 holds a box with a
  // gradient and a plain one, page 1 is a master with one box, page 2 uses it
  // and holds a deleted box before a live one; page 1 is current.
  void MakeReportDocument() {
    Box(0, 0, 10, 10, clWhite).SetGradient(Horizontal(clBlack, clWhite));
    Box(0, 0, 10, 10, clWhite);
    NewPage(true, true);
    Box(0, 0, 10, 10, clWhite);
    NewPage();
    Box(0, 0, 10, 10, clWhite).Deleted = true;
    Box(0, 0, 10, 10, clWhite);
    W.Page = 1;
  }

  // Records every section report into Seen, the current page at the end of
  // each page into PagesWritten, and counts the passes of message
  // processing in Processed.
  void RecordSections() {
    W.ProcessMessagesHook = [this] { ++Processed; };
    W.OnWritingSection = [this](TOrnivelCanvas& Sender, TPDFSection S, std::int32_t Code) {
      EXPECT_EQ(&Sender, &W);
      Seen.push_back({false, S, Code});
    };
    W.OnWriteSection = [this](TOrnivelCanvas&, TPDFSection S, std::int32_t Code) {
      Seen.push_back({true, S, Code});
      if (S == TPDFSection::psPage) PagesWritten.push_back(W.Page);
    };
  }
  std::vector<TSectionEvent> Seen;
  std::vector<std::int32_t> PagesWritten;
  int Processed = 0;

  TOrnivelCanvas W;
};

}  // namespace ornivel::test
