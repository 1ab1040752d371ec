/*
 * Computes byte offsets inside a document image and builds documents for tests. Both offset
 * helpers add the lengths of the document's current strings to fixed byte counts, and
 * ObjectsStartOf builds on InfoStartOf. FillSampleDocument fills a fresh TTestDocument.
 * ImageOfRectangles splices a larger image out of a one-rectangle image, with no objects built.
 */
#include "document_fixture.h"

#include <algorithm>

namespace ornivel::test {

std::size_t InfoStartOf(const TTestDocument& Doc) {
  std::size_t At = DocumentHeaderSize;
  // Each page adds its three strings plus fixed bytes; a page titled "Master" with empty outlines
  // adds 6+6+6+64 = 82.
  for (const TPage& P : Doc.WorkArea.Pages) At += 6 + P.Title.size() + P.MajorOutline.size() + P.MinorOutline.size() + 6 + 64;
  return At;
}

std::size_t ObjectsStartOf(const TTestDocument& Doc) {
  const TDocumentInfo& I = Doc.Info;
  // For the sample's info strings (6, 7 and 6 bytes), the records start 104 bytes past
  // InfoStartOf.
  return InfoStartOf(Doc) + 6 + I.Title.size() + I.Subject.size() + I.Author.size() + 9 + 6 + 1 + 63;
}

void FillSampleDocument(TTestDocument& Doc) {
  TOrnivelCanvas& WA = Doc.WorkArea;
  WA.AddPage(0, false, true);  // a master in front
  WA.AddPage(2, true, false);
  WA.Pages[0].Title = "Master";
  WA.Pages[1].Title = "Caf\xE9 \x80";
  WA.Pages[1].MinorOutline = "Caf\xE9 \x80";
  WA.Pages[2].Title = "Second";
  WA.Pages[2].MajorOutline = "Part two";
  WA.Pages[2].MinorOutline = "Details";

  // AddRectangle switches the current page, so page 1 is restored at the end.
  Doc.AddRectangle(0, 0, 0, 432, 40).FillColour = RGB(10, 20, 30);
  TPDFRectangle& Plain = Doc.AddRectangle(1, 20, 30, 200, 120);
  Plain.Shadow = true;
  Plain.SetShadowOffset(-5, 7);
  Plain.LineWidth = 2.5;
  Plain.DashPattern = {4, 2};
  TPDFRectangle& Shaded = Doc.AddRectangle(1, 100, 100, 300, 250);
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Kind = gkRadial;
  G->Start.Radius = 0.25;
  G->End.Radius = 0.75;
  G->End.X = 1.0;
  Shaded.SetGradient(std::move(G));
  Doc.AddRectangle(2, -20, -10, 500, 400).Outline = false;
  auto Words = std::make_unique<TPDFText>(30, 60, 600, 300, "<b>Large</b> words in italics",
                                          TTextFont{1, 72000, fsItalic});
  Words->Alignment = taCentre;
  Words->BlockOut = true;
  WA.Add(std::move(Words));

  Doc.Info.Title = "Sample";
  Doc.Info.Subject = "Subject";
  Doc.Info.Author = "Author";
  Doc.Info.Background = RGB(0xF0, 0xE0, 0xD0);
  auto Back = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  Back->Start.Colour = RGB(0, 0, 255);
  // Info takes the raw pointer; the fixture's destructor releases it.
  Doc.Info.BackgroundGradient = Back.release();
  Doc.Info.UseGradient = true;
  // The explicit length keeps the bytes after the embedded zero byte.
  Doc.Store.Add("/pictures/logo.jpg", std::string("\xFF\xD8\xFF\xE0 picture bytes \x00\x01", 21));
  WA.PageWidth = 640;
  WA.PageHeight = 480;
  WA.FullScreen = false;
  WA.ShowOutlines = true;
  WA.Compressed = false;
  WA.SetPage(1);
}

std::string ImageOfRectangles(std::size_t Count) {
  TTestDocument Doc;
  Doc.AddRectangle(0, 10, 10, 20, 20);
  const std::string One = Doc.Image();
  // Without resources the image ends with the records.
  const std::size_t ObjectsAt = ObjectsStartOf(Doc), ResourcesAt = std::min(One.find(ResourcesMarker), One.size());
  // std::min turns a missing marker (npos) into the image's end, so the record runs to the end.
  const std::string Record = One.substr(ObjectsAt, ResourcesAt - ObjectsAt);
  std::string Image = One.substr(0, ObjectsAt);
  Image.reserve(One.size() + Record.size() * Count);
  for (std::size_t i = 0; i < Count; ++i) Image += Record;
  // The bytes from the marker on follow the repeated records unchanged.
  return Image + One.substr(ResourcesAt);
}

}  // namespace ornivel::test
