// Pictures kept inside the document file: the stored copy of a file that
// several pictures show survives a save and a reload after the file on disk
// is gone, and the export tool draws them, metafiles with text too.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "document_fixture.h"
#include "filestuf.h"
#include "image.h"
#include "lookup_table.h"
#include "metafile_writer.h"
#include "object_clipboard.h"
#include "pdf_check.h"
#include "picture_loader.h"
#include "pictures.h"
#include "temp_folder.h"

namespace ornivel::test {
namespace {

// A document of the program's own store, which picture objects use.
class PictureDocument : public testing::Test {
 protected:
  TTempFolder Folder;
  TTestDocument Doc;
  std::string Picture = Folder / "logo.bmp";
  std::string Saved = Folder / "doc.ovd";
  std::string PictureBytes;

  PictureDocument() {
    InstallPlatformPictures();
    ResourceManager->Clear();
    // A 4 x 2 bitmap, red on the left, blue on the right.
    std::string Bmp = "BM" + LE(54 + 24, 4) + LE(0, 4) + LE(54, 4) + LE(40, 4) + LE(4, 4) + LE(2, 4) + LE(1, 2) +
                      LE(24, 2) + LE(0, 4) + LE(24, 4) + LE(2835, 4) + LE(2835, 4) + LE(0, 4) + LE(0, 4);
    for (int Row = 0; Row < 2; ++Row)
      Bmp += std::string("\x00\x00\xFF\x00\x00\xFF\xFF\x00\x00\xFF\x00\x00", 12);
    PictureBytes = Bmp;
    EXPECT_TRUE(WriteStringToFile(Picture, Bmp));
  }
  ~PictureDocument() override {
    ResourceManager->Clear();
    BitmapMaker = nullptr;
    PictureLoader = nullptr;
  }

  TDocumentParts Parts() { return {Doc.WorkArea, Doc.Info, *ResourceManager, Doc.Registry}; }
  TPDFImage& Add(std::int32_t X, std::int32_t Y) {
    return static_cast<TPDFImage&>(Doc.WorkArea.Add(TPDFImage::CreateImage(X, Y, Picture)));
  }
  // Saves, deletes the picture file, reloads into the same document.
  void SaveAndReloadWithoutTheFile() {
    ASSERT_EQ(SaveDocumentFile(Parts(), Saved, nullptr).Result, TSaveResult::Saved);
    ASSERT_EQ(std::remove(Picture.c_str()), 0);
    ResetDocument(Parts());
    LoadDocumentFile(Parts(), Saved, nullptr);
  }
  // The PDF that the export tool writes of the saved document, which readers
  // take; the tool must end normally.
  std::string ExportedPDF() {
    const std::string Out = Folder / "out.pdf";
    const std::string Command =
        std::string(ORNIVEL_BINARY_DIR) + "/tools/ornivel-export '" + Saved + "' '" + Out + "' 2>&1";
    const int Status = std::system(Command.c_str());
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Command;
    const std::string PDF = ReadFileToString(Out);
    EXPECT_TRUE(ReadersAccept(PDF));
    return PDF;
  }
  TPDFImage& Loaded(std::size_t Index) { return static_cast<TPDFImage&>(*Doc.WorkArea.Pages[0].Objects.at(Index)); }
};

TEST_F(PictureDocument, AStoredCopyOutlivesAPictureThatGivesItUp) {
  TPDFImage& A = Add(0, 0);
  A.SetStoreInFile(true);
  TPDFImage& B = Add(50, 0);
  ASSERT_TRUE(B.StoreInFile());
  A.SetStoreInFile(false);
  SaveAndReloadWithoutTheFile();
  ASSERT_EQ(Doc.WorkArea.Pages[0].Objects.size(), 2u);
  EXPECT_FALSE(Loaded(0).StoreInFile());
  EXPECT_TRUE(Loaded(1).StoreInFile());
  EXPECT_TRUE(Loaded(1).Loaded);
  EXPECT_EQ(ResourceManager->GetData(Picture), PictureBytes);
  EXPECT_EQ(Loaded(1).Bitmap->Pixel(0, 0), RGB(255, 0, 0));
}

// The picture that does not store the file comes first in the document:
// reading it must not drop the copy that the second one stores.
TEST_F(PictureDocument, AnUnstoredPictureReadFirstLeavesTheCopy) {
  Add(0, 0);
  TPDFImage& Stored = Add(50, 0);
  Stored.SetStoreInFile(true);
  ASSERT_EQ(ResourceManager->GetData(Picture), PictureBytes);
  SaveAndReloadWithoutTheFile();
  EXPECT_TRUE(Loaded(1).StoreInFile());
  EXPECT_TRUE(Loaded(1).Loaded);
  // Saved again, the document still holds the copy.
  ASSERT_EQ(SaveDocumentFile(Parts(), Saved, nullptr).Result, TSaveResult::Saved);
  ResetDocument(Parts());
  LoadDocumentFile(Parts(), Saved, nullptr);
  EXPECT_TRUE(Loaded(1).Loaded);
}

// Copied, then pasted into a new document after the file on disk is gone.
TEST_F(PictureDocument, ACopiedStoredPictureBringsItsCopyToTheNextDocument) {
  TPDFImage& P = Add(0, 0);
  P.SetStoreInFile(true);
  TObjectClipboard Clipboard;
  Clipboard.Copy({&P}, *ResourceManager);
  ASSERT_EQ(std::remove(Picture.c_str()), 0);
  ResetDocument(Parts());
  ASSERT_EQ(ResourceManager->Count(), 0);
  auto Clones = Clipboard.PasteClones(*ResourceManager);
  ASSERT_EQ(Clones.size(), 1u);
  auto& Pasted = static_cast<TPDFImage&>(Doc.WorkArea.Add(std::move(Clones[0])));
  EXPECT_TRUE(Pasted.StoreInFile());
  EXPECT_TRUE(Pasted.Loaded);
  EXPECT_EQ(ResourceManager->GetData(Picture), PictureBytes);
}

TEST_F(PictureDocument, TheExportToolDrawsStoredPictures) {
  TPDFImage& P = Add(20, 20);
  P.SetStoreInFile(true);
  P.MoveHandles(hmX2, 36, 0);  // 40 x 20 points
  ASSERT_EQ(SaveDocumentFile(Parts(), Saved, nullptr).Result, TSaveResult::Saved);
  ASSERT_EQ(std::remove(Picture.c_str()), 0);
  const TRenderedPage Page = RenderPage(ExportedPDF());
  EXPECT_TRUE(Page.Near(25, 30, RGB(255, 0, 0), 8)) << ColourText(Page.Pixel(25, 30));
  EXPECT_TRUE(Page.Near(55, 30, RGB(0, 0, 255), 8)) << ColourText(Page.Pixel(55, 30));
}

// The export tool starts without any Qt application; a metafile's text
// makes the picture library start an offscreen one for Qt's fonts, so that
// every picture draws and the text shows dark on the red half.
TEST_F(PictureDocument, TheExportToolDrawsMetafilesWithAndWithoutText) {
  TMetafileDrawing Drawing{30, 20, {{{0, 0, 15, 20}, RGB(255, 0, 0)}, {{15, 0, 30, 20}, RGB(0, 0, 255)}}, ""};
  const std::string Shapes = Folder / "shapes.wmf", Text = Folder / "text.wmf";
  ASSERT_TRUE(WriteStringToFile(Shapes, PlaceableWmf(Drawing)));
  // Two characters that no font has: Qt looks for others through fontconfig.
  Drawing.Text = "Hello \x81\x9D";
  ASSERT_TRUE(WriteStringToFile(Text, PlaceableWmf(Drawing, 24)));  // four times as large
  // After the WMF's text, an EMF's text of glyph numbers, which its converter
  // looks up through fontconfig while Qt holds its caches.
  const std::string Glyphs = Folder / "glyphs.emf";
  Drawing.GlyphNumbers = true;
  ASSERT_TRUE(WriteStringToFile(Glyphs, Emf(Drawing)));
  const std::pair<std::string, std::int32_t> Placed[] = {{Shapes, 20}, {Text, 80}, {Glyphs, 140}};
  for (const auto& [File, Top] : Placed) {
    auto& P = static_cast<TPDFImage&>(Doc.WorkArea.Add(TPDFImage::CreateImage(20, Top, File)));
    ASSERT_TRUE(P.Loaded);  // this program has one
    P.PreserveAspect = true;
    P.X2 = P.X1 + 60;  // 60 x 40 points
    P.MoveHandles(0, 0, 0);
  }
  ASSERT_EQ(SaveDocumentFile(Parts(), Saved, nullptr).Result, TSaveResult::Saved);
  const TRenderedPage Page = RenderPage(ExportedPDF());
  for (const int Top : {20, 80, 140}) {
    EXPECT_TRUE(Page.Near(30, Top + 30, RGB(255, 0, 0), 24)) << Top << ": " << ColourText(Page.Pixel(30, Top + 30));
    EXPECT_TRUE(Page.Near(70, Top + 20, RGB(0, 0, 255), 24)) << Top << ": " << ColourText(Page.Pixel(70, Top + 20));
  }
  int Dark = 0;
  for (int Y = 80; Y < 100; ++Y)
    for (int X = 20; X < 50; ++X) Dark += Page.Near(X, Y, RGB(0, 0, 0), 100);
  EXPECT_GT(Dark, 3) << Dark;
}

}  // namespace
}  // namespace ornivel::test
