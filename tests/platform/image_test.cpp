// The picture object with real picture files: what loads and how it is
// classified, files that do not load, the aspect rule, drawing (recorded and
// in Qt pixels with the colour key), the record, copying, and the store
// entries that pictures of one file share.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "errors.h"
#include "filestuf.h"
#include "image.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "picture_files.h"
#include "picture_loader.h"
#include "qt_canvas.h"
#include "recording_canvas.h"
#include "resource_manager.h"

namespace ornivel {
namespace {

using test::MakeImage;
using test::WriteBytes;
using test::WriteImage;
using test::WriteJpeg;

constexpr TColor Red = RGB(255, 0, 0), Green = RGB(0, 255, 0), Key = IconKeyColour;

TColor Stripes(int X, int) { return X % 2 ? clWhite : clBlack; }
TColor Greys(int X, int Y) { return RGB(std::uint8_t(X * 20 + Y), std::uint8_t(X * 20 + Y), std::uint8_t(X * 20 + Y)); }
TColor Colours(int X, int Y) { return RGB(std::uint8_t(X * 25), std::uint8_t(Y * 40), 200); }

class Picture : public test::TPictureTest {
 protected:
  std::string Bmp(const std::string& Name, int W, int H, TColor (*Colour)(int, int)) {
    WriteImage(Folder / Name, MakeImage(W, H, Colour), "BMP");
    return Folder / Name;
  }
};

TEST_F(Picture, LoadsAndClassifies) {
  // A transparent icon: its corner pixel is transparent.
  QImage Icon = MakeImage(16, 16, [](int, int) { return Red; });
  Icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
  WriteImage(Folder / "i.ico", Icon, "ICO");
  WriteJpeg(Folder / "rgb.jpg", 12, 8, 3, Colours);
  WriteJpeg(Folder / "grey.jpg", 12, 8, 1, Greys);
  WriteJpeg(Folder / "cmyk.jpg", 12, 8, 4, Colours);
  struct TCase {
    std::string File;
    std::int32_t W, H;
    bool JPEG, Mono, Grey, CMYK, Transparent;
  } const Cases[] = {
      {Bmp("bw.bmp", 10, 3, Stripes), 10, 3, false, true, true, false, false},
      {Bmp("grey.bmp", 5, 4, Greys), 5, 4, false, false, true, false, false},
      {Bmp("colour.bmp", 7, 2, Colours), 7, 2, false, false, false, false, false},
      {Folder / "i.ico", 16, 16, false, false, false, false, true},
      {Folder / "rgb.jpg", 12, 8, true, false, false, false, false},
      {Folder / "grey.jpg", 12, 8, true, false, true, false, false},
      {Folder / "cmyk.jpg", 12, 8, true, false, false, true, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const auto P = TPDFImage::CreateImage(20, 30, C.File);
    ASSERT_TRUE(P->Loaded);
    EXPECT_EQ(P->Bitmap->Width(), C.W);
    EXPECT_EQ(P->Bitmap->Height(), C.H);
    EXPECT_EQ((TRect{P->X1, P->Y1, P->X2, P->Y2}), (TRect{20, 30, 20 + C.W, 30 + C.H}));
    EXPECT_EQ(P->IsJPEG, C.JPEG);
    EXPECT_EQ(P->IsMonochrome, C.Mono);
    EXPECT_EQ(P->IsGreyscale, C.Grey);
    EXPECT_EQ(P->IsCMYK, C.CMYK);
    EXPECT_EQ(P->Transparent, C.Transparent);
    if (C.Transparent) {
      EXPECT_EQ(P->TransparentColour(), Key);  // (255, 128, 255): red in the low byte
      EXPECT_EQ(P->Bitmap->Pixel(0, 0) & 0xFFFFFF, RGB(255, 128, 255));
      EXPECT_EQ(P->Bitmap->Pixel(5, 5) & 0xFFFFFF, Red);
    }
  }
}

TEST_F(Picture, JpegPixelsAreThoseOfItsStream) {
  WriteJpeg(Folder / "rgb.jpg", 16, 16, 3, [](int X, int) { return X < 8 ? Red : Green; });
  WriteJpeg(Folder / "cmyk.jpg", 16, 16, 4, [](int X, int) { return X < 8 ? Red : Green; });
  for (const char* Name : {"rgb.jpg", "cmyk.jpg"}) {
    SCOPED_TRACE(Name);
    const auto P = TPDFImage::CreateImage(0, 0, Folder / Name);
    ASSERT_TRUE(P->Loaded);
    const TColor L = P->Bitmap->Pixel(2, 8), R = P->Bitmap->Pixel(13, 8);
    EXPECT_GT(RedOf(L), 230);
    EXPECT_LT(GreenOf(L), 25);
    EXPECT_GT(GreenOf(R), 230);
    EXPECT_LT(RedOf(R), 25);
  }
}

// An orientation tag asking for a quarter turn: the bitmap keeps the
// stream's own size, which is what PDF draws.
TEST_F(Picture, AJpegIsNotTurnedByItsOrientationTag) {
  const std::string Plain = WriteJpeg(Folder / "plain.jpg", 12, 8, 3, Colours);
  const std::string Tiff = std::string("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
  const std::string Exif = "Exif" + std::string(2, '\0') + Tiff;
  const std::string App1 = std::string("\xFF\xE1", 2) + char((Exif.size() + 2) >> 8) + char((Exif.size() + 2) & 255) + Exif;
  const std::string Turned = WriteBytes(Folder / "turned.jpg", Plain.substr(0, 2) + App1 + Plain.substr(2));
  const auto P = TPDFImage::CreateImage(0, 0, Turned);
  ASSERT_TRUE(P->Loaded);
  EXPECT_EQ(P->Bitmap->Width(), 12);
  EXPECT_EQ(P->Bitmap->Height(), 8);
}

TEST_F(Picture, FilesThatDoNotLoadLeaveAPlaceholder) {
  const std::string Jpeg = WriteJpeg(Folder / "whole.jpg", 40, 40, 3, Colours);
  const std::string Bmp = ReadFileToString(this->Bmp("whole.bmp", 40, 40, Colours));
  // A bitmap header claiming 100000 x 100000 pixels (beyond the readers'
  // allocation limit), and a JPEG frame header claiming 65000 x 65000.
  std::string HugeBmp = Bmp;
  HugeBmp.replace(18, 8, std::string("\xA0\x86\x01\x00\xA0\x86\x01\x00", 8));
  std::string HugeJpeg = Jpeg;
  const std::size_t Sof = HugeJpeg.find("\xFF\xC0");
  ASSERT_NE(Sof, std::string::npos);
  HugeJpeg.replace(Sof + 5, 4, std::string("\xFD\xE8\xFD\xE8", 4));
  const std::vector<std::string> Files = {
      Folder / "missing.png",
      WriteBytes(Folder / "empty.bmp", ""),
      WriteBytes(Folder / "cut.jpg", Jpeg.substr(0, Jpeg.size() / 2)),
      WriteBytes(Folder / "cut.bmp", Bmp.substr(0, Bmp.size() / 2)),
      WriteBytes(Folder / "noise.bmp", "BM" + std::string(200, '\x7F')),
      WriteBytes(Folder / "damaged.jpg", Jpeg.substr(0, 200) + std::string(Jpeg.size() - 200, '\x55')),
      WriteBytes(Folder / "text.jpg", "This is not a picture.\n"),
      WriteBytes(Folder / "huge.bmp", HugeBmp),
      WriteBytes(Folder / "huge.jpg", HugeJpeg),
      WriteBytes(Folder / "picture.wmf", test::PlaceableMetafileBytes()),
      WriteBytes(Folder / "picture.emf", test::EnhancedMetafileBytes()),
      Folder.Path(),
  };
  for (const std::string& F : Files) {
    SCOPED_TRACE(F);
    const auto P = TPDFImage::CreateImage(7, 9, F);
    EXPECT_FALSE(P->Loaded);
    EXPECT_FALSE(P->IsJPEG);
    ASSERT_TRUE(P->Bitmap);
    EXPECT_EQ(P->Bitmap->Width(), 0);
    EXPECT_EQ(P->Bitmap->Height(), 0);
    EXPECT_EQ(P->FileName(), F);
    EXPECT_EQ((TRect{P->X1, P->Y1, P->X2, P->Y2}), (TRect{7, 9, 39, 41}));
    EXPECT_TRUE(P->GetPDFResources(10).empty());
    EXPECT_EQ(P->XObjectNum, 0);
  }
}

// A picture that loaded, then a file that did not: nothing of the old
// picture is left.
TEST_F(Picture, AFailedReloadForgetsThePicture) {
  const auto P = TPDFImage::CreateImage(0, 0, Bmp("a.bmp", 4, 4, Colours));
  ASSERT_TRUE(P->Loaded);
  P->SetFileName(Folder / "gone.bmp");
  EXPECT_FALSE(P->Loaded);
  EXPECT_EQ(P->Bitmap->Width(), 0);
}

// A bitmap with a size and no pixels, for the aspect rule's arithmetic.
class TSizeOnly : public TRecordingBitmap {
 public:
  TSizeOnly(std::int32_t W, std::int32_t H) : W(W), H(H) {}
  std::int32_t Width() const override { return W; }
  std::int32_t Height() const override { return H; }

 private:
  std::int32_t W, H;
};

TEST_F(Picture, AspectRule) {
  const auto P = TPDFImage::CreateImage(10, 10, Bmp("a.bmp", 40, 20, Colours));
  ASSERT_EQ(P->Y2, 30);
  P->MoveHandles(hmX2, 20, 0);  // the right edge: the height follows
  EXPECT_EQ((TRect{P->X1, P->Y1, P->X2, P->Y2}), (TRect{10, 10, 70, 40}));
  P->MoveHandles(hmY2, 0, 25);  // the bottom edge alone is undone
  EXPECT_EQ(P->Y2, 40);
  P->MoveHandles(hmX2, -1, 0);  // towards zero: 20 * 59 / 40 = 29.5
  EXPECT_EQ(P->Y2, 39);
  P->PreserveAspect = false;
  P->MoveHandles(hmY2, 0, 5);
  EXPECT_EQ(P->Y2, 44);

  // 60000 x 36000 as a product leaves 32 bits; the quotient does not.
  P->PreserveAspect = true;
  P->Bitmap = std::make_unique<TSizeOnly>(60000, 36000);
  P->X1 = 0;
  P->Y1 = 0;
  P->X2 = 60000;
  P->MoveHandles(0, 0, 0);
  EXPECT_EQ(P->Y2, 36000);
}

TEST_F(Picture, NormaliseOrdersTheCornersThenKeepsTheAspect) {
  const auto P = TPDFImage::CreateImage(0, 0, Bmp("a.bmp", 10, 5, Colours));
  P->X1 = 50;
  P->X2 = 10;
  P->Y1 = 90;
  P->Y2 = 80;
  P->Normalise();
  EXPECT_EQ((TRect{P->X1, P->Y1, P->X2, P->Y2}), (TRect{10, 80, 50, 100}));
}

// Drawing on a recording canvas.
class PictureDrawing : public Picture {
 protected:
  TOrnivelCanvas Area;
  TRecordingCanvas Screen{400, 300};
  PictureDrawing() {
    Area.SecondCanvas = &Screen;
    Area.ZoomX = Area.ZoomY = 2000;
  }
};

TEST_F(PictureDrawing, PlaceholderFrameAndInvertedDiagonals) {
  const auto P = TPDFImage::CreateImage(10, 20, Folder / "missing.bmp");
  Screen.Brush = TBrush{Green, TBrushStyle::bsSolid};
  P->Draw(Area);
  EXPECT_EQ(Screen.Lines(), (std::vector<std::string>{
                                "FrameRect(20,40,84,104) brush=00FF00/solid",
                                "Polyline((20,40),(84,104)) pen=000000/1/solid/not",
                                "Polyline((20,104),(84,40)) pen=000000/1/solid/not",
                            }));
}

TEST_F(PictureDrawing, StretchesTheBitmapAndCachesTheKeyedCopy) {
  const auto P = TPDFImage::CreateImage(10, 20, Bmp("a.bmp", 8, 4, Colours));
  Screen.Brush.Style = TBrushStyle::bsClear;
  P->Draw(Area);
  // The bitmap is stretched onto a copy of the size shown, which is drawn.
  ASSERT_EQ(Screen.Calls().size(), 1u);
  EXPECT_EQ(Screen.Lines()[0], "Draw(20,40) bitmap=16x8");
  EXPECT_EQ(Screen.Calls()[0].Brush.Style, TBrushStyle::bsSolid);
  EXPECT_FALSE(P->TransparentBitmap);

  P->Transparent = true;
  P->SetTransparentColour(Key);
  P->Draw(Area);
  ASSERT_TRUE(P->TransparentBitmap);
  EXPECT_TRUE(Screen.Calls()[1].Transparent);
  EXPECT_EQ(Screen.Calls()[1].TransparentColor, Key);
  const TBitmap* Cached = P->TransparentBitmap.get();
  P->Draw(Area);
  EXPECT_EQ(P->TransparentBitmap.get(), Cached);
  P->SetTolerance(3);
  EXPECT_FALSE(P->TransparentBitmap);
  P->Draw(Area);
  ASSERT_TRUE(P->TransparentBitmap);
  P->SetTransparentColour(Red);
  EXPECT_FALSE(P->TransparentBitmap);
}

// The copy at the size shown is kept while the box on the canvas, the canvas
// and the bitmap drawn stay; what changes any of them makes a new one.
TEST_F(PictureDrawing, KeepsTheCopyAtTheSizeShownUntilWhatItShowsChanges) {
  const auto P = TPDFImage::CreateImage(10, 20, Bmp("a.bmp", 8, 4, Colours));
  P->Draw(Area);
  ASSERT_TRUE(P->ScaledBitmap);
  const TBitmap* Kept = P->ScaledBitmap.get();
  P->Draw(Area);
  EXPECT_EQ(P->ScaledBitmap.get(), Kept);
  Area.ZoomX = 3000;
  P->Draw(Area);
  EXPECT_EQ(Screen.Lines().back(), "Draw(30,40) bitmap=24x8");
  P->X2 += 4;
  P->Draw(Area);
  EXPECT_EQ(Screen.Lines().back(), "Draw(30,40) bitmap=36x8");
  P->Transparent = true;
  P->Draw(Area);
  EXPECT_NE(Screen.Lines().back().find(" key="), std::string::npos);
  P->SetTolerance(9);
  EXPECT_FALSE(P->ScaledBitmap);
  P->Draw(Area);
  P->SetTransparentColour(Green);
  EXPECT_FALSE(P->ScaledBitmap);
  P->Transparent = false;
  P->Draw(Area);
  EXPECT_EQ(Screen.Lines().back(), "Draw(30,40) bitmap=36x8");
}

// On the screen the kept copy gives the pixels of the bitmap stretched
// straight onto it, drawn again, keyed or not, partly off the canvas.
TEST_F(Picture, TheCopyAtTheSizeShownDrawsThePixelsOfTheStretchedBitmap) {
  WriteImage(Folder / "key.bmp", MakeImage(30, 20, [](int X, int Y) { return (X + Y) % 3 ? Colours(X, Y) : Key; }),
             "BMP");
  const auto P = TPDFImage::CreateImage(0, 0, Folder / "key.bmp");
  ASSERT_TRUE(P->Loaded);
  P->SetTransparentColour(Key);
  for (const bool Keyed : {false, true}) {
    for (const TPoint At : {TPoint{3, 4}, TPoint{-7, 30}}) {
      P->Transparent = Keyed;
      P->X1 = At.X;
      P->Y1 = At.Y;
      P->X2 = At.X + 45;
      P->Y2 = At.Y + 17;
      TOrnivelCanvas Area;
      TQtCanvas Screen(60, 50), Straight(60, 50);
      Area.SecondCanvas = &Screen;
      Area.ZoomX = Area.ZoomY = 1000;
      Screen.Brush = Straight.Brush = TBrush{Green, TBrushStyle::bsSolid};
      Screen.FillRect({0, 0, 60, 50});
      Straight.FillRect({0, 0, 60, 50});
      for (int Round = 0; Round < 2; ++Round) P->Draw(Area);
      Straight.StretchDraw({At.X, At.Y, At.X + 45, At.Y + 17}, Keyed ? *P->TransparentBitmap : *P->Bitmap);
      EXPECT_TRUE(Screen.Image() == Straight.Image()) << Keyed << " at " << At.X << "," << At.Y;
    }
  }
}

// The colour key in Qt pixels: a row of the key, pixels 16 and 17 away from
// it, and a plain colour; also far to the right of a very wide picture.
TEST_F(Picture, KeyPixelsAreHiddenWithinTheTolerance) {
  constexpr int Wide = 9000;
  auto Colour = [](int X, int) -> TColor {
    switch (X % 4) {
      case 0: return IconKeyColour;
      case 1: return RGB(255 - 16, 128 + 16, 255);
      case 2: return RGB(255, 128 - 17, 255);
      default: return Green;
    }
  };
  WriteImage(Folder / "wide.bmp", MakeImage(Wide, 2, Colour), "BMP");
  const auto P = TPDFImage::CreateImage(0, 0, Folder / "wide.bmp");
  ASSERT_TRUE(P->Loaded);
  P->Transparent = true;
  P->SetTransparentColour(Key);
  TOrnivelCanvas Area;
  TQtCanvas Screen(Wide, 2);
  Area.SecondCanvas = &Screen;
  Area.ZoomX = Area.ZoomY = 1000;
  for (std::uint8_t Tolerance : {0, 16}) {
    SCOPED_TRACE(int(Tolerance));
    P->SetTolerance(Tolerance);
    Screen.Image().fill(Qt::blue);
    P->Draw(Area);
    for (int X0 : {0, 8500}) {
      EXPECT_EQ(Screen.Pixel(X0, 1), RGB(0, 0, 255));  // the key
      EXPECT_EQ(Screen.Pixel(X0 + 1, 1), Tolerance == 0 ? RGB(239, 144, 255) : RGB(0, 0, 255));
      EXPECT_EQ(Screen.Pixel(X0 + 2, 1), RGB(255, 111, 255));
      EXPECT_EQ(Screen.Pixel(X0 + 3, 1), Green);
    }
  }
}

TEST_F(Picture, RecordRoundTrip) {
  const std::string Name = Folder.Path() + std::string(255 - Folder.Path().size() - 4, 'n') + ".bmp";
  ASSERT_EQ(Name.size(), 255u);
  WriteImage(Name, MakeImage(6, 3, Colours), "BMP");
  const auto P = TPDFImage::CreateImage(10, 20, Name);
  ASSERT_TRUE(P->Loaded);
  P->SetTransparentColour(RGB(1, 2, 3));
  P->SetTolerance(200);
  P->Transparent = true;
  P->PreserveAspect = false;
  P->SetStoreInFile(true);
  P->MoveHandles(hmY2, 0, 7);
  const std::string Record = P->SaveToString() + "rest";

  const std::size_t Base = Record.size() - 4 - 17 - Name.size();
  EXPECT_EQ(std::uint8_t(Record[Base]), 255);
  EXPECT_EQ(Record.substr(Base + 1, 255), Name);
  EXPECT_EQ(Record.substr(Base + 256, 5), std::string("\x01\x02\x03\xC8\x06", 5));
  EXPECT_EQ(Record.substr(Base + 261, 11), std::string(11, '\0'));

  TPDFImage Back(0, 0, 0, 0);
  EXPECT_EQ(Back.LoadFromString(Record), "rest");
  EXPECT_TRUE(Back.Loaded);
  EXPECT_EQ(Back.FileName(), Name);
  EXPECT_EQ(Back.TransparentColour(), RGB(1, 2, 3));
  EXPECT_EQ(Back.Tolerance(), 200);
  EXPECT_TRUE(Back.Transparent);
  EXPECT_FALSE(Back.PreserveAspect);
  EXPECT_TRUE(Back.StoreInFile());
  EXPECT_EQ((TRect{Back.X1, Back.Y1, Back.X2, Back.Y2}), (TRect{10, 20, 16, 30}));

  // Every shorter record ends early.
  const std::string Whole = Record.substr(0, Record.size() - 4 - 11);
  for (std::size_t Cut : {std::size_t(1), std::size_t(3), std::size_t(200)}) {
    TPDFImage Short(0, 0, 0, 0);
    EXPECT_THROW(Short.LoadFromString(std::string_view(Whole).substr(0, Whole.size() - Cut)), ERangeError) << Cut;
  }
}

TEST_F(Picture, ANameOver255BytesIsRefusedOnSave) {
  const std::string Name = Folder.Path() + std::string(300, 'n') + ".bmp";
  TPDFImage P(0, 0, Name);
  try {
    P.SaveToString();
    FAIL() << "saved";
  } catch (const ERangeError& E) {
    EXPECT_NE(std::string(E.what()).find(Name), std::string::npos) << E.what();
  }
}

TEST_F(Picture, TheRegistryMakesPicturesFromRecords) {
  const auto P = TPDFImage::CreateImage(3, 4, Bmp("a.bmp", 5, 5, Colours));
  const TStringRep Rep = LookupTableManager->SaveObject(*P);
  EXPECT_EQ(Rep.Code, 5);
  const std::unique_ptr<TPDFObject> Back = LookupTableManager->CreateObject(Rep.Code, Rep.Data);
  auto* Image = dynamic_cast<TPDFImage*>(Back.get());
  ASSERT_NE(Image, nullptr);
  EXPECT_TRUE(Image->Loaded);
  EXPECT_EQ(Image->HelpContext, 1505);
  EXPECT_EQ(Image->X2, 8);
}

TEST_F(Picture, CloningCopiesTheFileAndTheKey) {
  const auto P = TPDFImage::CreateImage(3, 4, Bmp("a.bmp", 5, 5, Colours));
  P->Transparent = true;
  P->SetTransparentColour(Red);
  P->SetTolerance(9);
  P->PreserveAspect = false;
  const std::unique_ptr<TPDFObject> Copy = P->Clone();
  auto& C = static_cast<TPDFImage&>(*Copy);
  EXPECT_TRUE(C.Loaded);
  EXPECT_EQ(C.FileName(), P->FileName());
  EXPECT_TRUE(C.Transparent);
  EXPECT_EQ(C.TransparentColour(), Red);
  EXPECT_EQ(C.Tolerance(), 9);
  EXPECT_FALSE(C.PreserveAspect);
  EXPECT_EQ((TRect{C.X1, C.Y1, C.X2, C.Y2}), (TRect{3, 4, 8, 9}));
  // Onto another class nothing is copied.
  const std::unique_ptr<TPDFObject> Other = LookupTableManager->FindClass(1)->Create(0, 0, 1, 1);
  P->AssignAttributes(*Other);
  P->AssignGeometry(*Other);
  EXPECT_EQ(Other->X2, 1);
}

// The store entries of picture files.
class PictureStore : public Picture {
 protected:
  std::string File = Bmp("shared.bmp", 6, 6, Colours);
  std::string Bytes = ReadFileToString(File);
  TResourceManager& Store = *ResourceManager;
};

TEST_F(PictureStore, StoringAddsTheFileAndClearingRemovesIt) {
  TPDFImage P(0, 0, File);
  P.SetStoreInFile(true);
  EXPECT_EQ(Store.GetData(File), Bytes);
  P.SetStoreInFile(false);
  EXPECT_EQ(Store.IndexOf(File), -1);
  P.SetStoreInFile(true);
  P.SetFileName(Bmp("other.bmp", 3, 3, Colours));  // a stored picture's new file is stored
  EXPECT_EQ(Store.IndexOf(File), -1);
  EXPECT_EQ(Store.GetData(Folder / "other.bmp"), ReadFileToString(Folder / "other.bmp"));
}

TEST_F(PictureStore, AnEntryStaysWhileAnotherPictureStoresIt) {
  TPDFImage A(0, 0, File);
  A.SetStoreInFile(true);
  auto B = TPDFImage::CreateImage(0, 0, File);  // finds the entry: stored too
  EXPECT_TRUE(B->StoreInFile());
  auto Clone = A.Clone();
  B->SetStoreInFile(false);
  EXPECT_EQ(Store.GetData(File), Bytes);
  Clone.reset();  // a freed picture keeps the entry for the others
  A.SetFileName(Bmp("other.bmp", 3, 3, Colours));
  EXPECT_EQ(Store.IndexOf(File), -1);  // nobody stores it now
}

TEST_F(PictureStore, TheStoredCopyIsNotReplacedByTheDiskFile) {
  Store.Add(File, Bytes);
  ASSERT_TRUE(WriteStringToFile(File, ReadFileToString(Bmp("changed.bmp", 2, 2, Colours))));
  TPDFImage P(0, 0, File);
  EXPECT_TRUE(P.StoreInFile());
  EXPECT_EQ(Store.GetData(File), Bytes);
  EXPECT_EQ(P.Bitmap->Width(), 6);  // the document's picture
  P.SetStoreInFile(false);
  P.SetStoreInFile(true);  // now the disk's file
  EXPECT_NE(Store.GetData(File), Bytes);
}

TEST_F(PictureStore, OnlyALoadedPictureIsEmbedded) {
  const std::string Text = WriteBytes(Folder / "text.bmp", "not a picture");
  TPDFImage P(0, 0, Text);
  P.SetStoreInFile(true);
  EXPECT_EQ(Store.IndexOf(Text), -1);
  // A stored metafile that does not load (a header only) keeps its entry as it is.
  const std::string Wmf = Folder / "drawing.wmf";
  Store.Add(Wmf, test::PlaceableMetafileBytes());
  TPDFImage M(0, 0, Wmf);
  EXPECT_FALSE(M.Loaded);
  M.SetStoreInFile(true);
  EXPECT_EQ(Store.GetData(Wmf), test::PlaceableMetafileBytes());
}

// Copying attributes onto a picture of the same name reloads it, and the
// store's entry of that name stays as it is.
TEST_F(PictureStore, AssigningAnEqualNameReloadsWithoutTouchingTheEntry) {
  const std::string Late = Folder / "late.bmp";
  TPDFImage Dest(0, 0, Late);  // not there yet
  ASSERT_FALSE(Dest.Loaded);
  ASSERT_TRUE(WriteStringToFile(Late, Bytes));
  TPDFImage Source(0, 0, Late);
  Source.AssignAttributes(Dest);
  EXPECT_TRUE(Dest.Loaded);

  Store.Add(File, Bytes);
  TPDFImage StoredDest(0, 0, File);
  ASSERT_TRUE(WriteStringToFile(File, ReadFileToString(Bmp("changed.bmp", 2, 2, Colours))));
  TPDFImage StoredSource(0, 0, File);
  StoredSource.AssignAttributes(StoredDest);
  EXPECT_EQ(Store.GetData(File), Bytes);
  EXPECT_EQ(StoredDest.Bitmap->Width(), 6);
}

// A picture loaded from a store entry that its record does not store leaves
// the entry to the pictures that do.
TEST_F(PictureStore, ReadingAnUnstoredRecordKeepsTheEntry) {
  TPDFImage Plain(0, 0, File);
  const std::string Record = Plain.SaveToString();
  Store.Add(File, Bytes);
  TPDFImage Read(0, 0, 0, 0);
  Read.LoadFromString(Record);
  EXPECT_TRUE(Read.Loaded);
  EXPECT_FALSE(Read.StoreInFile());
  EXPECT_EQ(Store.GetData(File), Bytes);
}

// A metafile is drawn at ten times its size (a loader that reads one).
class TTinyMetafile : public TPicture {
 public:
  TTinyMetafile() {
    Kind = TPictureKind::pkMetafile;
    Width = 3;
    Height = 2;
  }
  void StretchDrawOn(TBitmap& Target) const override {
    for (std::int32_t Y = 0; Y < Target.Height(); ++Y)
      for (std::int32_t X = 0; X < Target.Width(); ++X) Target.SetPixel(X, Y, Red);
  }
};

TEST_F(Picture, AMetafileIsRenderedAtTenTimesItsSize) {
  PictureLoader = [](const std::string&) -> std::unique_ptr<TPicture> { return std::make_unique<TTinyMetafile>(); };
  const auto P = TPDFImage::CreateImage(0, 0, "drawing.wmf");
  ASSERT_TRUE(P->Loaded);
  EXPECT_EQ(P->Bitmap->Width(), 30);
  EXPECT_EQ(P->Bitmap->Height(), 20);
  const TPDFResources R = P->GetPDFResources(9);
  ASSERT_EQ(R.size(), 1u);
  EXPECT_NE(R[0].Content.find("/Width 30 /Height 20\n"), std::string::npos);
}

}  // namespace
}  // namespace ornivel
