// The export harness's checks: the exports of a document pass them, and a
// PDF or SVG damaged in any of the ways they look for does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>

#include "engine_once.h"
#include "export_checks.h"
#include "image.h"
#include "ornivel_canvas.h"
#include "picture_loader.h"
#include "pictures.h"
#include "rectangle.h"
#include "restore.h"
#include "svg_writer.h"
#include "temp_folder.h"
#include "text.h"

namespace ornivel::fuzz {
namespace {

// A master page with a rectangle and a picture behind two pages, one of
// which holds the picture again and a text that says "endobj" and "stream"
// in its content.
class ExportChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEngineOnce();
    InstallPlatformPictures();
    const std::string Picture = Folder / "dot.png";
    QImage Dot(4, 4, QImage::Format_RGB32);
    Dot.fill(Qt::red);
    ASSERT_TRUE(Dot.save(QString::fromStdString(Picture), "PNG"));
    W.SetPageCount(3);
    W.Pages[0].IsMaster = true;
    W.SetPage(0);
    W.Add(std::make_unique<TPDFRectangle>(10, 10, 50, 50));
    W.Add(TPDFImage::CreateImage(60, 10, Picture));
    W.SetPage(2);
    W.Add(std::make_unique<TPDFText>(10, 60, 300, 200, "endobj\nstream\n<#title>", TTextFont{}));
    W.Add(TPDFImage::CreateImage(60, 100, Picture));
    W.SetPage(1);
    PDF = W.GeneratePDF();
    W.GenerateSVG(SVG);
  }
  const TRestore<TPictureLoader> KeepLoader{PictureLoader};
  const TRestore<decltype(BitmapMaker)> KeepMaker{BitmapMaker};
  test::TTempFolder Folder;
  TOrnivelCanvas W;
  std::string PDF;
  TSVGOutput SVG;
};

// Text replaced once in S; the test fails when it is not there.
std::string Replaced(std::string S, const std::string& What, const std::string& With) {
  const std::size_t At = S.find(What);
  EXPECT_NE(At, std::string::npos) << What;
  if (At != std::string::npos) S.replace(At, What.size(), With);
  return S;
}

// S with the last digit of the number after the first Key changed, so that
// no offset moves.
std::string OtherDigit(std::string S, const std::string& Key) {
  std::size_t At = S.find(Key);
  EXPECT_NE(At, std::string::npos) << Key;
  if (At == std::string::npos) return S;
  At += Key.size();
  while (At + 1 < S.size() && S[At + 1] >= '0' && S[At + 1] <= '9') ++At;
  S[At] = S[At] == '9' ? '8' : char(S[At] + 1);
  return S;
}

// S with byte Skip of the stream of the first object that starts with Key
// flipped.
std::string Flipped(std::string S, const std::string& Key, std::size_t Skip) {
  const std::size_t At = S.find(Key);
  EXPECT_NE(At, std::string::npos) << Key;
  if (At == std::string::npos) return S;
  const std::size_t Stream = S.find("stream\n", At) + 7 + Skip;
  S[Stream] = char(~S[Stream]);
  return S;
}

TEST_F(ExportChecks, PassWhatTheWritersWriteAndFindEachDamage) {
  const std::vector<std::int64_t> Shown{1, 2};
  EXPECT_EQ(PDFPicturesPerPage(W, PDF), Shown);
  EXPECT_EQ(SVGPicturesPerPage(W, SVG.Text), Shown);
  EXPECT_EQ(ExportProblem(W, &PDF, &SVG.Text), "");
  EXPECT_EQ(ExportProblem(W, nullptr, &SVG.Text), "");
  EXPECT_EQ(ExportProblem(W, &PDF, nullptr), "");
  W.Compressed = true;
  const std::string Deflated = W.GeneratePDF();
  EXPECT_EQ(ExportProblem(W, &Deflated, &SVG.Text), "");

  const std::string Picture = "<image xlink:href=\"a.png\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>";
  struct Case {
    std::string PDF, SVG, Says;
  } Cases[] = {
      // The entry of object 1 follows the free entry of object 0.
      {OtherDigit(PDF, " 65535 f \n"), SVG.Text, "points at no such object"},
      {OtherDigit(PDF, "startxref\n"), SVG.Text, "cross-reference table"},
      {Replaced(PDF, "/Count 2", "/Count 3"), SVG.Text, "page tree"},
      {OtherDigit(PDF, "5 0 obj <</Length "), SVG.Text, "stream of its /Length"},
      {Flipped(Deflated, "5 0 obj <</Filter /FlateDecode", 4), SVG.Text, "damaged stream"},
      {PDF, SVG.Text.substr(0, SVG.Text.size() / 2), "well-formed"},
      {PDF, Replaced(SVG.Text, "<g id=\"Page1\"", "<g id=\"Page2\""), "page groups"},
      {PDF, Replaced(Replaced(SVG.Text, "</g>\n<g id=\"Page1\"", Picture + "</g>\n<g id=\"Page1\""),
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\"", ""),
       "well-formed"},
      {PDF, Replaced(SVG.Text, "</g>\n<g id=\"Page1\"", Picture + "</g>\n<g id=\"Page1\""),
       "page 0 shows 1 pictures in the PDF and 2"},
  };
  for (const Case& C : Cases) {
    const std::string Problem = ExportProblem(W, &C.PDF, &C.SVG);
    EXPECT_NE(Problem.find(C.Says), std::string::npos) << C.Says << ": " << Problem;
  }
}

}  // namespace
}  // namespace ornivel::fuzz
