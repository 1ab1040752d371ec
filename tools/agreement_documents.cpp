// ornivel-agreement-documents FOLDER: writes the documents on which the PDF,
// the SVG and the screen are compared (tools/svg-pdf-agreement measures them):
// for each document NAME.pdf, NAME.svg with its picture files, and for each
// exported page i (from 1) NAME-screen-i.ppm, the work area's own painting of
// the page at 144 dots per inch. Every object kind and option that shows on
// a page has its place on one of them.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "annotation.h"
#include "bezier.h"
#include "constants.h"
#include "export_files.h"
#include "filestuf.h"
#include "gradient.h"
#include "image.h"
#include "line.h"
#include "lookup_table.h"
#include "ornivel_canvas.h"
#include "pictures.h"
#include "qt_canvas.h"
#include "rectangle.h"
#include "text.h"

namespace {

using namespace ornivel;

// The screen paints the page at twice its size into a view of this size:
// the fitted zoom is then 2000 (ninety per cent of the view).
constexpr std::int32_t ViewWidth = 960, ViewHeight = 720;

// A zeroed BMP of Width by Height pixels of Bits each, whose rows of Row
// bytes start at Offset, with its file and info headers written.
std::string BmpWithHeaders(std::int32_t Width, std::int32_t Height, int Bits, std::uint32_t Row,
                           std::uint32_t Offset) {
  // The file is allocated zeroed, so every header field not set below stays 0, compression among
  // them. For 40 by 30 pixels at 24 bits, Row 120 and Offset 54 give Size 3654.
  const std::uint32_t Size = Offset + Row * std::uint32_t(Height);
  std::string B(Size, '\0');
  // Writes V little-endian, low byte first, as BMP header fields are stored.
  auto U32 = [&B](std::size_t At, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) B[At + std::size_t(i)] = char((V >> (8 * i)) & 0xFF);
  };
  B[0] = 'B';
  B[1] = 'M';
  U32(2, Size);
  U32(10, Offset);
  U32(14, 40);
  U32(18, std::uint32_t(Width));
  // A positive height means the rows are stored bottom-up, which is why Bmp and PalettedBmp flip
  // Y.
  U32(22, std::uint32_t(Height));
  B[26] = 1;
  B[28] = char(Bits);
  U32(34, Row * std::uint32_t(Height));
  // Paletted files declare a full palette of 2 to the Bits colours, matching the entries that
  // PalettedBmp reserves.
  if (Bits <= 8) U32(46, std::uint32_t(std::size_t(1) << Bits));
  return B;
}

// A 24-bit BMP of Width by Height pixels from Colour(x, y).
std::string Bmp(std::int32_t Width, std::int32_t Height, const std::function<TColor(int, int)>& Colour) {
  // Each row is padded to a multiple of 4 bytes: 40 pixels take 120 bytes, and 41 pixels take 123
  // bytes rounded up to 124.
  const std::uint32_t Row = (std::uint32_t(Width) * 3 + 3) / 4 * 4;
  std::string B = BmpWithHeaders(Width, Height, 24, Row, 54);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      // File row Y holds picture row Height - 1 - Y, so Colour(x, 0) becomes the top row.
      const TColor C = Colour(X, Height - 1 - Y);
      char* P = &B[54 + std::size_t(Y) * Row + std::size_t(X) * 3];
      P[0] = char(BlueOf(C));
      P[1] = char(GreenOf(C));
      P[2] = char(RedOf(C));
    }
  return B;
}

// A BMP of 1, 4 or 8 bits a pixel with a palette of Colours (up to 2, 16 or
// 256 of them), pixel (x, y) taking palette entry Index(x, y).
std::string PalettedBmp(std::int32_t Width, std::int32_t Height, int Bits, const std::vector<TColor>& Colours,
                        const std::function<int(int, int)>& Index) {
  // Rows are padded to whole 32-bit words: 40 pixels at 4 bits are 160 bits, or 20 bytes, and at 1
  // bit, 40 bits round up to 8 bytes.
  const std::uint32_t Row = (std::uint32_t(Width) * std::uint32_t(Bits) + 31) / 32 * 4;
  // The palette always has 2 to the Bits entries of 4 bytes, even when Colours is shorter, and
  // unset entries stay zero. At 8 bits the pixels start at byte 1078.
  const std::uint32_t Offset = 54 + 4 * std::uint32_t(std::size_t(1) << Bits);
  std::string B = BmpWithHeaders(Width, Height, Bits, Row, Offset);
  for (std::size_t i = 0; i < Colours.size(); ++i) {
    B[54 + 4 * i] = char(BlueOf(Colours[i]));
    B[55 + 4 * i] = char(GreenOf(Colours[i]));
    B[56 + 4 * i] = char(RedOf(Colours[i]));
  }
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      // The index is masked to Bits bits: at 4 bits, 17 becomes 1.
      const unsigned V = unsigned(Index(X, Height - 1 - Y)) & ((1u << Bits) - 1);
      const std::size_t Bit = std::size_t(X) * std::size_t(Bits);
      char& Byte = B[Offset + std::size_t(Y) * Row + Bit / 8];
      // Pixels fill each byte from its high bits down: at 4 bits, X = 3 gives Bit 12, byte 1 and
      // shift 0, the low half. ORing works only because the buffer starts zeroed.
      Byte = char(std::uint8_t(Byte) | (V << (8 - Bits - Bit % 8)));
    }
  return B;
}

// A JPEG of Width by Height pixels from Colour(x, y), in colour or grey.
std::string Jpeg(std::int32_t Width, std::int32_t Height, bool Grey, const std::function<TColor(int, int)>& Colour) {
  QImage Image(Width, Height, Grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      const TColor C = Colour(X, Y);
      Image.setPixel(X, Y, qRgb(RedOf(C), GreenOf(C), BlueOf(C)));
      // In a grey image the red channel alone sets the grey level; the only grey caller passes
      // equal channels.
      if (Grey) Image.setPixelColor(X, Y, QColor(RedOf(C), RedOf(C), RedOf(C)));
    }
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Image.save(&Buffer, "JPG", 95);
  return Bytes.toStdString();
}

// Builds a gradient on a zero rectangle; E0 and E1 say whether the start and the end are extended,
// as Extends varies them.
std::unique_ptr<TPDFGradient> Gradient(std::int32_t Kind, double X1, double Y1, double X2, double Y2, double R0,
                                       double R1, TColor From, TColor To, bool E0, bool E1) {
  auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  G->Kind = Kind;
  G->Start = {E0, From, X1, Y1, R0, 0};
  G->End = {E1, To, X2, Y2, R1, 0};
  return G;
}

// One output document: a work area that the page builders fill through the helpers, then Write
// turns into files.
class TDocument {
 public:
  explicit TDocument(std::string Name) : Name(std::move(Name)) {
    Area.FullScreen = true;
    Area.ShowOutlines = false;
  }
  TOrnivelCanvas Area;
  std::string Name;

  // Area.Add returns the stored object as its base type; the cast is valid because Obj was a T,
  // and it lets callers set fields after adding.
  template <typename T>
  T& Add(std::unique_ptr<T> Obj) {
    return static_cast<T&>(Area.Add(std::move(Obj)));
  }
  // Sets FillColour and Outline only; callers change other fields through the returned reference.
  TPDFRectangle& Box(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, TColor Fill,
                     bool Outline = true) {
    auto R = std::make_unique<TPDFRectangle>(X1, Y1, X2, Y2);
    R->FillColour = Fill;
    R->Outline = Outline;
    return Add(std::move(R));
  }
  TPDFAnnot& Link(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Page) {
    auto A = std::make_unique<TPDFAnnot>(X1, Y1, X2, Y2);
    A->Target.Page = Page;
    return Add(std::move(A));
  }
  TPDFText& Text(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, const std::string& S,
                 std::int32_t Font, std::int32_t Size = 14000) {
    // Font becomes the first field of TTextFont (0 to 4 below), and Size defaults to 14000. The
    // line spacing is derived from Size through DefaultLineSpacing.
    auto T = std::make_unique<TPDFText>(X1, Y1, X2, Y2, S, TTextFont{Font, Size, 0});
    T->LineSpacing = DefaultLineSpacing(Size);
    return Add(std::move(T));
  }
  TPDFLine& Line(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, double Width, TColor C) {
    auto L = std::make_unique<TPDFLine>(X1, Y1, X2, Y2);
    L->LineWidth = Width;
    L->Colour = C;
    return Add(std::move(L));
  }
  TPDFImage& Picture(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, const std::string& File) {
    auto P = TPDFImage::CreateImage(X1, Y1, File);
    // With PreserveAspect off and X2, Y2 set after loading, the picture is stretched to exactly
    // the given box.
    P->PreserveAspect = false;
    P->X2 = X2;
    P->Y2 = Y2;
    return Add(std::move(P));
  }

  // Writes the PDF, the SVG with its files and the screen's pages; false
  // (with the reason printed) on a failure.
  bool Write(const std::string& Folder) {
    Area.Selection.clear();
    const std::string Base = Folder + "/" + Name;
    try {
      // A failure in making the PDF or the SVG, exceptions included, ends this document before any
      // screen page is painted.
      if (!WriteStringToFile(Base + ".pdf", Area.GeneratePDF())) return Fail("cannot write " + Base + ".pdf");
      TSVGOutput Out;
      Area.GenerateSVG(Out, Base + ".svg");
      const TSVGFilesOutcome Written = WriteSVGFiles(Base + ".svg", Out, nullptr);
      // The SVG counts as written only if its text was saved and no picture file was left
      // unwritten.
      if (!Written.TextWritten || !Written.NotWritten.empty()) return Fail("cannot write " + Base + ".svg");
    } catch (const std::exception& E) {
      return Fail(Name + ": " + E.what());
    }
    TQtCanvas Screen(ViewWidth, ViewHeight);
    // The area takes the view's size and this canvas for painting, and it drops the canvas again
    // at the end because Screen goes out of scope here.
    Area.Width = ViewWidth;
    Area.Height = ViewHeight;
    Area.ControlCanvas = &Screen;
    std::int32_t Exported = 0;
    for (std::int32_t p = 0; p < Area.PageCount(); ++p) {
      // Master pages are skipped, and Exported counts only exported pages, so the files are
      // numbered from 1 without gaps. In links, master index 0 is skipped and index 1 gives
      // screen-1.
      if (Area.Pages[std::size_t(p)].IsMaster) continue;
      Area.Page = p;
      Area.ClearStatic();
      Area.Paint();
      // The page is painted at twice its size in the middle of the view; a 432 by 324 page gives
      // Left (960 - 864) / 2 = 48 and Top 36.
      const std::int32_t Left = (ViewWidth - 2 * Area.PageWidth) / 2, Top = (ViewHeight - 2 * Area.PageHeight) / 2;
      const QImage Page = Screen.Image().copy(Left, Top, 2 * Area.PageWidth, 2 * Area.PageHeight);
      const std::string File = Base + "-screen-" + std::to_string(++Exported) + ".ppm";
      if (!Page.save(QString::fromStdString(File), "PPM")) return Fail("cannot write " + File);
    }
    Area.ControlCanvas = nullptr;
    return true;
  }

 private:
  static bool Fail(const std::string& Reason) {
    std::fprintf(stderr, "ornivel-agreement-documents: %s\n", Reason.c_str());
    return false;
  }
};

constexpr TColor Red = RGB(230, 30, 30), Blue = RGB(30, 60, 220), Green = RGB(20, 160, 60);
constexpr TColor Yellow = RGB(250, 220, 40), Grey = RGB(128, 128, 128), Sky = RGB(200, 225, 255);

// One page holding a three by three grid of boxes: plain, thick outline, shadowed, outline-only
// shadowed, dashed, and four gradient fills.
void Rectangles(TDocument& D) {
  D.Box(20, 20, 130, 90, Sky);
  auto& Thick = D.Box(160, 20, 270, 90, Yellow);
  Thick.LineWidth = 4;
  Thick.LineColour = Blue;
  auto& Shadowed = D.Box(300, 20, 410, 90, Green);
  Shadowed.Shadow = true;
  Shadowed.ShadowX = 6;
  Shadowed.ShadowY = 5;
  auto& Hollow = D.Box(20, 120, 130, 190, clWhite);
  Hollow.Filled = false;
  Hollow.Shadow = true;
  Hollow.LineWidth = 2;
  Hollow.ShadowX = 6;
  Hollow.ShadowY = 6;
  auto& Dashed = D.Box(160, 120, 270, 190, clWhite);
  Dashed.LineWidth = 2;
  Dashed.DashPattern = {4, 2};
  D.Box(300, 120, 410, 190, Red, false)
      .SetGradient(Gradient(gkAxial, 0, 0.5, 1, 0.5, 0, 0, Red, Yellow, true, true));
  D.Box(20, 220, 130, 300, clWhite).SetGradient(Gradient(gkRadial, 0.5, 0.5, 0.5, 0.5, 0, 0.5, clWhite, Blue, true, true));
  D.Box(160, 220, 270, 300, clWhite, false)
      .SetGradient(Gradient(gkAxial, 0.2, 0, 0.8, 1, 0, 0, Green, clWhite, false, false));
  D.Box(300, 220, 410, 300, clWhite)
      .SetGradient(Gradient(gkRadial, 0.3, 0.4, 0.6, 0.5, 0.05, 0.4, Yellow, Red, false, true));
}

// Six pages, each covered by one blue-to-yellow gradient box; the moving radial and the axial
// cases appear both with both ends extended and with neither.
void Gradients(TDocument& D) {
  struct TCase {
    std::int32_t Kind;
    double X1, Y1, X2, Y2, R0, R1;
    bool E0, E1;
  } const Pages[] = {
      {gkRadial, 0.5, 0.5, 0.5, 0.5, 0, 0.5, true, true},      // concentric, from the centre
      {gkRadial, 0.5, 0.5, 0.5, 0.5, 0.1, 0.4, false, false},  // concentric ring, no extends
      {gkRadial, 0.3, 0.4, 0.6, 0.5, 0.05, 0.35, true, true},  // growing, moving
      {gkRadial, 0.3, 0.4, 0.6, 0.5, 0.05, 0.35, false, false},
      {gkAxial, 0.2, 0.3, 0.8, 0.7, 0, 0, true, true},
      {gkAxial, 0.2, 0.3, 0.8, 0.7, 0, 0, false, false},
  };
  bool First = true;
  for (const TCase& C : Pages) {
    // The first case uses the page the area starts with; each later case first appends a page at
    // the end.
    if (!First) D.Area.AddPage(D.Area.PageCount(), false, false);
    First = false;
    D.Box(36, 27, 396, 297, clWhite, false)
        .SetGradient(Gradient(C.Kind, C.X1, C.Y1, C.X2, C.Y2, C.R0, C.R1, Blue, Yellow, C.E0, C.E1));
  }
}

// Writes five 40 by 30 BMPs under FOLDER/sources/ and places them on one page: a plain one, two
// keyed ones and two with unusual names.
void Pictures(TDocument& D, const std::string& Folder) {
  const std::string Source = Folder + "/sources/";
  std::filesystem::create_directories(Source);
  // Red grows with X up to 234 and green with Y up to 232, while blue alternates between 255 and
  // 40 in 5-pixel checks.
  auto Pattern = [](int X, int Y) { return RGB(X * 6, Y * 8, ((X / 5 + Y / 5) % 2) ? 255 : 40); };
  // A disc of RGB(255, 0, 255), within squared distance 100 of (20, 15), is the colour keyed out
  // at K.
  auto Keyed = [](int X, int Y) { return (X - 20) * (X - 20) + (Y - 15) * (Y - 15) < 100 ? RGB(255, 0, 255) : RGB(X * 6, 100, 60); };
  auto GreyKeyed = [](int X, int) { return (X / 4) % 2 ? RGB(200, 200, 200) : RGB(X * 6, X * 6, X * 6); };
  WriteStringToFile(Source + "plain.bmp", Bmp(40, 30, Pattern));
  WriteStringToFile(Source + "keyed.bmp", Bmp(40, 30, Keyed));
  WriteStringToFile(Source + "grey.bmp", Bmp(40, 30, GreyKeyed));
  // The same pattern under a name with a blank, #, ? and %.
  WriteStringToFile(Source + "odd #1?%.bmp", Bmp(40, 30, Pattern));
  WriteStringToFile(Source + "caf\xE9.bmp", Bmp(40, 30, Keyed));
  D.Box(0, 0, 432, 324, Sky, false);
  D.Picture(20, 20, 180, 80, Source + "plain.bmp");
  auto& K = D.Picture(220, 20, 400, 140, Source + "keyed.bmp");
  K.Transparent = true;
  K.SetTransparentColour(RGB(255, 0, 255));
  K.SetTolerance(8);
  auto& G = D.Picture(20, 110, 180, 170, Source + "grey.bmp");
  G.Transparent = true;
  G.SetTransparentColour(RGB(200, 200, 200));
  G.SetTolerance(4);
  D.Picture(20, 200, 180, 300, Source + "odd #1?%.bmp");
  // "café.bmp" in the document's code page, as the file system holds it.
  D.Picture(220, 200, 400, 300, Source + "caf\xE9.bmp");
}

// Every picture format, plain, keyed at tolerance 0 and at 40, stored and
// not: one page a format, and an 8-bit BMP stretched over a coloured box.
// Their names are their own: the SVG's copies share the folder with those
// of the other documents.
void PictureFormats(TDocument& D, const std::string& Folder) {
  const std::string Source = Folder + "/sources/";
  std::filesystem::create_directories(Source);
  // The key colour in a disc, shades near it around the disc's edge.
  auto Shade = [](int X, int Y) {
    const int R = (X - 20) * (X - 20) + (Y - 15) * (Y - 15);
    return R < 64 ? 0 : R < 100 ? 1 + (X + Y) % 3 : 4 + (X / 4 + Y / 3) % 12;
  };
  // Sixteen entries: the key, three shades close to it, then twelve others. Wide keeps these and
  // adds 240 more to fill an 8-bit palette.
  std::vector<TColor> Palette = {RGB(255, 0, 255), RGB(240, 20, 235), RGB(225, 30, 250), RGB(255, 40, 220)};
  for (int i = 0; i < 12; ++i) Palette.push_back(RGB(20 * i, 255 - 20 * i, (i % 3) * 100));
  std::vector<TColor> Wide = Palette;
  for (int i = 16; i < 256; ++i) Wide.push_back(RGB(i, (i * 7) % 256, 255 - i));
  auto Direct = [&](int X, int Y) { return Palette[std::size_t(Shade(X, Y))]; };
  // At 8 bits, the key and near shades come from Shade, and the rest use entries 16 to 250 by
  // column; the grey JPEG keys its top-left quarter.
  struct TFormat {
    const char* Name;
    std::string Bytes;
    TColor Key;
  } const Formats[] = {
      {"formats-one.bmp", PalettedBmp(40, 30, 1, {clBlack, RGB(255, 255, 255)}, [](int X, int Y) { return (X / 3 + Y / 3) % 2; }),
       clBlack},
      {"formats-four.bmp", PalettedBmp(40, 30, 4, Palette, Shade), Palette[0]},
      {"formats-eight.bmp", PalettedBmp(40, 30, 8, Wide, [&](int X, int Y) { return Shade(X, Y) < 4 ? Shade(X, Y) : 16 + X * 6; }),
       Palette[0]},
      {"formats-full.bmp", Bmp(40, 30, Direct), Palette[0]},
      {"formats-colour.jpg", Jpeg(40, 30, false, Direct), Palette[0]},
      {"formats-grey.jpg", Jpeg(40, 30, true, [](int X, int Y) { return X < 20 && Y < 15 ? RGB(250, 250, 250) : RGB(X * 6, X * 6, X * 6); }),
       RGB(250, 250, 250)},
  };
  bool First = true;
  for (const TFormat& F : Formats) {
    if (!First) D.Area.AddPage(D.Area.PageCount(), false, false);
    First = false;
    WriteStringToFile(Source + F.Name, F.Bytes);
    D.Box(0, 0, 432, 324, Sky, false);
    // Two rows, not stored and then stored, of three pictures each: unkeyed, keyed at tolerance 0
    // and keyed at 40, at X = 20, 160 and 300 and Y = 30 and 180.
    for (int Stored = 0; Stored < 2; ++Stored)
      for (int Key = 0; Key < 3; ++Key) {
        const std::int32_t X = 20 + 140 * Key, Y = 30 + 150 * Stored;
        auto& P = D.Picture(X, Y, X + 120, Y + 90, Source + F.Name);
        P.SetStoreInFile(Stored == 1);
        P.Transparent = Key > 0;
        P.SetTransparentColour(F.Key);
        P.SetTolerance(Key == 2 ? 40 : 0);
      }
  }
  // A last page with the 8-bit BMP stretched over a yellow box, inset 10 units from the box's
  // top-left corner.
  D.Area.AddPage(D.Area.PageCount(), false, false);
  D.Box(0, 0, 432, 324, Sky, false);
  D.Box(150, 110, 290, 200, Yellow, false);
  D.Picture(160, 120, 270, 190, Source + "formats-eight.bmp");
}

// Outlines of width 2 in every dash pattern, outline-only shadows with
// negative offsets, outlines of width 8.
void Outlines(TDocument& D) {
  // One column per DashTable entry, 70 units apart: a dashed outline above, and below it an
  // outline-only box with a shadow offset by (-6, -5).
  for (std::size_t i = 0; i < DashTable.size(); ++i) {
    const std::int32_t X = 20 + 70 * std::int32_t(i);
    auto& Dashed = D.Box(X, 20, X + 55, 90, clWhite);
    Dashed.Filled = false;
    Dashed.LineWidth = 2;
    Dashed.DashPattern = DashTable[i];
    auto& Shadowed = D.Box(X + 8, 130, X + 60, 190, clWhite);
    Shadowed.Filled = false;
    Shadowed.LineWidth = 2;
    Shadowed.DashPattern = DashTable[i];
    Shadowed.Shadow = true;
    Shadowed.ShadowX = -6;
    Shadowed.ShadowY = -5;
  }
  auto& Wide = D.Box(30, 230, 190, 300, Sky);
  Wide.LineWidth = 8;
  Wide.LineColour = Blue;
  auto& WideDashed = D.Box(240, 230, 400, 300, clWhite);
  WideDashed.Filled = false;
  WideDashed.LineWidth = 8;
  WideDashed.DashPattern = {4, 2};
  WideDashed.LineColour = Red;
}

// Each kind of gradient with each choice of extended ends.
void Extends(TDocument& D) {
  // Row 0 is axial and row 1 radial; columns E = 0 to 3 pass E & 1 for the start's extend and E &
  // 2 for the end's, so E = 2 extends only the end.
  for (int Kind = 0; Kind < 2; ++Kind)
    for (int E = 0; E < 4; ++E) {
      const std::int32_t X = 16 + 104 * E, Y = 20 + 150 * Kind;
      auto G = Kind == 0 ? Gradient(gkAxial, 0.25, 0.3, 0.75, 0.7, 0, 0, Blue, Yellow, E & 1, E & 2)
                         : Gradient(gkRadial, 0.4, 0.45, 0.55, 0.5, 0.1, 0.35, Blue, Yellow, E & 1, E & 2);
      D.Box(X, Y, X + 90, Y + 130, clWhite, false).SetGradient(std::move(G));
    }
  // Gradients without direction, each choice of extended ends a column: one
  // point, both radii 0 at two centres, equal circles.
  D.Area.AddPage(D.Area.PageCount(), false, false);
  D.Box(0, 0, 432, 324, Sky, false);
  for (int Form = 0; Form < 3; ++Form)
    for (int E = 0; E < 4; ++E) {
      const std::int32_t X = 16 + 104 * E, Y = 20 + 100 * Form;
      auto G = Form == 0   ? Gradient(gkAxial, 0.3, 0.6, 0.3, 0.6, 0, 0, Blue, Yellow, E & 1, E & 2)
               : Form == 1 ? Gradient(gkRadial, 0.2, 0.2, 0.8, 0.7, 0, 0, Blue, Yellow, E & 1, E & 2)
                           : Gradient(gkRadial, 0.5, 0.5, 0.5, 0.5, 0.3, 0.3, Blue, Yellow, E & 1, E & 2);
      D.Box(X, Y, X + 90, Y + 80, clWhite, false).SetGradient(std::move(G));
    }
}

void Texts(TDocument& D) {
  D.Text(20, 20, 420, 60, "Two  blanks,   three   and a tab-less line", 0);
  // Codes that show nothing, in a text face and in Symbol, bold and italic.
  D.Text(20, 276, 220, 310, "x\x7F\x81\x8D\x8F\x90\x9D\xADy <b>a\x80" "b</b>", 0);
  // The literals are split after \x80 because a hex escape would otherwise take the following b as
  // another hex digit.
  D.Text(230, 276, 420, 310, "<b>a\x80" "b</b><i>g</i>", 3);
  D.Text(20, 70, 420, 110, "Times: the quick brown fox", 1);
  D.Text(20, 120, 420, 160, "Courier    keeps    its    blanks", 2);
  D.Text(20, 170, 420, 210, "abgdp SWF", 3, 20000);
  D.Text(20, 230, 420, 270, "3456nu", 4, 20000);
}

void Lines(TDocument& D) {
  // Widths 0, 1, 8 and 12, a dashed width 3 line, a width 0 line with a one-number pattern, a
  // width 0.5 line and a width 6 curve.
  D.Line(20, 20, 400, 20, 0, clBlack);
  D.Line(20, 50, 400, 70, 1, Blue);
  D.Line(40, 110, 380, 110, 8, Red);
  D.Line(40, 150, 380, 190, 12, Green);
  auto& Dashed = D.Line(40, 220, 380, 220, 3, clBlack);
  Dashed.DashPattern = {3, 2};
  D.Line(40, 240, 380, 240, 0, clBlack).DashPattern = {4};
  D.Line(40, 250, 380, 250, 0.5, Blue);
  // TDocument has no helper for curves, so the Bezier is built from its eight coordinates and
  // added through Add.
  auto Curve = std::make_unique<TPDFBezier>(60, 300, 380, 260, 120, 200, 300, 340);
  Curve->LineWidth = 6;
  Curve->Colour = Blue;
  D.Add(std::move(Curve));
}

void Links(TDocument& D) {
  // The starting page uses a master, which is inserted before it below.
  D.Area.Pages[0].UseMaster = true;
  D.Box(20, 20, 200, 120, Sky);
  D.Link(30, 30, 190, 110, 1);
  D.Box(100, 80, 300, 200, Yellow);
  D.Area.AddPage(0, false, true);  // a master before the pages
  D.Box(0, 284, 432, 324, Grey, false);
  D.Link(10, 290, 60, 318, 0);
  D.Box(30, 292, 50, 316, Blue, false);
  D.Area.AddPage(D.Area.PageCount(), true, false);
  D.Box(200, 100, 400, 250, Green);
  D.Link(210, 110, 390, 240, 0);
  // Web and file links over a box, stand-alone and in text: they draw
  // nothing but the text's underlines.
  D.Box(20, 140, 180, 260, Yellow);
  auto& Web = D.Link(30, 150, 170, 190, 0);
  Web.Kind = akWebLink;
  Web.Destination = "https://example.org/caf\xE9/\x80";
  auto& File = D.Link(30, 200, 170, 250, 0);
  File.Kind = akFileLink;
  File.Destination = "..\\up dir\\f.pdf";
  D.Text(25, 145, 180, 260, "<jump href=mailto:ann@example.org>mail</jump> <jump href=\"x.pdf#page=2\">page 2</jump>", 0);
}

}  // namespace

// Exits 2 on wrong usage, 1 if any document failed, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: ornivel-agreement-documents FOLDER\n", stderr);
    return 2;
  }
  // The offscreen platform is set before QGuiApplication is made, so the painting runs without a
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  const std::string Folder = argv[1];
  std::filesystem::create_directories(Folder);
  // The engine, the font table and picture support are set up once before any document is built,
  // and the engine is stopped after the last one.
  StartEngine();
  BuildFontTable();
  InstallPlatformPictures();
  DocumentInfo.Background = clWhite;
  bool Ok = true;
  const std::vector<std::pair<std::string, std::function<void(TDocument&)>>> Documents = {
      {"rectangles", Rectangles},
      {"gradients", Gradients},
      {"pictures", [&Folder](TDocument& D) { Pictures(D, Folder); }},
      {"texts", Texts},
      {"lines", Lines},
      {"links", Links},
      {"formats", [&Folder](TDocument& D) { PictureFormats(D, Folder); }},
      {"outlines", Outlines},
      {"extends", Extends},
  };
  for (const auto& [Name, Make] : Documents) {
    TDocument D(Name);
    Make(D);
    // Write comes first, so every document is written even after an earlier one failed; Ok &&
    // D.Write would stop at the first failure.
    Ok = D.Write(Folder) && Ok;
  }
  StopEngine();
  return Ok ? 0 : 1;
}
