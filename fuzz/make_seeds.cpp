// make_seeds FOLDER: writes the first inputs of every fuzzing entry into
// FOLDER/<entry>/: documents like the tests' sample (pages, masters, titles,
// rectangles with gradients and shadows, a gradient background, a stored
// resource), one with every class and stored pictures for the exports,
// each class's default record, marked-up texts, a settings hive, a stencil
// file, setup configurations, uninstall information and data
// files, bitmap and JPEG pictures, and metafiles of each kind.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document_file.h"
#include "filestuf.h"
#include "gradient.h"
#include "image.h"
#include "lookup_table.h"
#include "metafile_writer.h"
#include "ornivel_canvas.h"
#include "pictures.h"
#include "rectangle.h"
#include "seed_pictures.h"
#include "setup_writer.h"
#include "stencil_file.h"
#include "text.h"
#include "text_markup.h"
#include "uninstall_info.h"

namespace {

using namespace ornivel;

// Makes the entry's folder on every call and ignores mkdir's result, so an existing folder is
// fine. A file that cannot be written is only reported on stderr, and the run goes on.
void Put(const std::string& Folder, const std::string& Entry, const std::string& Name, const std::string& Bytes) {
  ::mkdir((Folder + "/" + Entry).c_str(), 0755);
  if (!WriteStringToFile(Folder + "/" + Entry + "/" + Name, Bytes)) std::fprintf(stderr, "cannot write %s\n", Name.c_str());
}

// Builds the image over its own information block and store rather than the engine's. With Full
// false it is the image of a freshly reset document, which main stores as "empty".
std::string SampleImage(bool Full) {
  TOrnivelCanvas WA;
  TDocumentInfo Info;
  TResourceManager Store;
  const TDocumentParts Doc{WA, Info, Store, *LookupTableManager};
  ResetDocument(Doc);
  if (Full) {
    WA.AddPage(0, false, true);
    WA.AddPage(2, true, false);
    WA.Pages[0].Title = "Master";
    WA.Pages[1].Title = "Caf\xE9 \x80";
    WA.Pages[2].MajorOutline = "Part two";
    // One rectangle per page, shifted one unit right per page index. Even pages get a shadow, so
    // pages 0 and 2 are shadowed and only page 1 gets the radial gradient.
    for (std::int32_t p = 0; p < WA.PageCount(); ++p) {
      WA.SetPage(p);
      auto R = std::make_unique<TPDFRectangle>(20 + p, 30, 200, 120);
      R->Shadow = p % 2 == 0;
      R->DashPattern = {4, 2};
      if (p == 1) {
        auto G = std::make_unique<TPDFGradient>(0, 0, 0, 0);
        G->Kind = gkRadial;
        G->End.Radius = 0.75;
        R->SetGradient(std::move(G));
      }
      WA.Add(std::move(R));
    }
    // Info holds the background gradient through a plain pointer, so ownership leaves the
    // unique_ptr through release(). ReleaseBackgroundGradient gives it back only after
    // MakeDocumentImage has written it.
    auto Back = std::make_unique<TPDFGradient>(0, 0, 0, 0);
    Info.BackgroundGradient = Back.release();
    Info.UseGradient = true;
    // A stored resource, so the image carries the store's section as well as the pages.
    Store.Add("logo.png", "picture bytes");
  }
  std::string Image = MakeDocumentImage(Doc, nullptr);
  ReleaseBackgroundGradient(Info);
  return Image;
}

// A document for the exports in the engine's own information block and
// store, as the export tool reads one: a page with every class's default
// object, a text box with markup and underlined links, and each seed
// picture kept in the document, then a master page and a page over it.
void PutExportSeed(const std::string& Folder) {
  TOrnivelCanvas WA;
  // Uses the engine's shared DocumentInfo and ResourceManager, not locals. The ResetDocument at
  // the end leaves them reset again once the image is written.
  const TDocumentParts Doc{WA, DocumentInfo, *ResourceManager, *LookupTableManager};
  ResetDocument(Doc);
  WA.AddPage(0, false, true);
  WA.AddPage(2, true, false);
  WA.Pages[0].IsMaster = true;
  WA.Pages[1].MajorOutline = "One";
  WA.Pages[2].MinorOutline = "Two";
  WA.SetPage(1);
  // Each class that has a Create function adds its default object, stepped 12 units right per
  // table index. For example, index 2 gives the box 34,20 to 134,90.
  for (std::size_t i = 0; i < LookupTableManager->Table.size(); ++i) {
    const TPDFObjectClass& Class = *LookupTableManager->Table[i].Class;
    if (Class.Create) WA.Add(Class.Create(10 + 12 * std::int32_t(i), 20, 110 + 12 * std::int32_t(i), 90));
  }
  auto Text = std::make_unique<TPDFText>(
      20, 100, 300, 200,
      "<b>bold</b> <i>it</i>\t<u>under <a page=3>link</a></u> &euro; #date <#page> <#pages>\nline\ttab",
      TTextFont{});
  Text->BlockOut = true;
  Text->Bulleted = true;
  WA.Add(std::move(Text));
  const char* const Formats[] = {"BMP", "JPG"};
  // Each picture goes through a file in Folder that is removed once the object is added;
  // SetStoreInFile keeps its bytes in the document. A format whose file cannot be written is
  // skipped. The BMP sits at x 200 and is transparent; the JPEG sits at x 240 and is not.
  for (std::size_t i = 0; i < std::size(Formats); ++i) {
    const std::string File = Folder + "/seed-picture." + Formats[i];
    if (!WriteStringToFile(File, fuzz::SeedPictureBytes(Formats[i]))) continue;
    auto Picture = TPDFImage::CreateImage(200 + 40 * std::int32_t(i), 20, File);
    Picture->SetStoreInFile(true);
    Picture->Transparent = i == 0;
    WA.Add(std::move(Picture));
    std::remove(File.c_str());
  }
  WA.SetPage(0);
  WA.Add(std::make_unique<TPDFRectangle>(0, 0, 40, 40));
  auto Back = std::make_unique<TPDFGradient>(0, 0, 0, 0);
  DocumentInfo.BackgroundGradient = Back.release();
  DocumentInfo.UseGradient = true;
  Put(Folder, "document_export", "every-class", MakeDocumentImage(Doc, nullptr));
  ResetDocument(Doc);
}

void PutSetupSeeds(const std::string& Folder) {
  using namespace setup_writer;
  using namespace std::string_literals;
  // One list of pairs feeds the plain and scrambled configurations and, with its file type
  // changed, the uninstall information.
  const TPVPList Config = {
      {"FileType", kConfigFileType},
      {"AppName", "Ornivel"},
      {"InstallTo", "/opt/ornivel/"},
      {"Group", "Ornivel"},
      {"Flags", "\x0F"},
      {"Files", "ornivel|$i/|0|0\nreadme.txt|$i/doc/readme.txt|0|5A3B2C1D\nicon.so|$s/|3|0\n"},
      {"SoftwareKey", "Ornivel\\Settings"},
      {"RegKeys", "0Recent|1Deep|"},
      {"RegValues", "00Name|\x05" "hello"s + "10Count|\x04\0\0\x01\x02"s + "22Blob|\x02" "ab"s},
      {"Assns", ".ovd|Ornivel.Document|Ornivel slide show|$i/ornivel|\n"},
      {"Icons", "Read me|$i/doc/readme.txt\nSite|http://example.com/\n"},
      {"UninstallKey", "Ornivel"},
      {"UninstallDate", "5A3B2C1D"},
  };
  // The leading byte is the form selector that the install_config harness reads from bit 0: 0 for
  // a plain pair file, 1 for the scrambled form.
  Put(Folder, "install_config", "plain", std::string(1, '\0') + PairFileBytes(Config));
  Put(Folder, "install_config", "scrambled", "\x01" + ConfigurationBytes(Config));
  TPVPList Info = Config;
  // FileType is the list's first pair, so front() is the one to change.
  Info.front().Value = kUninstallFileType;
  Put(Folder, "uninstall_info", "Uninst.kiu", PairFileBytes(Info));
  const std::vector<std::string> Contents = {"first file", std::string(5000, 'x'), "", "last"};
  // Two split sizes give different file counts. Results with no file or more than four are
  // skipped, because the leading byte keeps the count less one in its low two bits.
  for (const std::size_t Split : {std::size_t(1) << 20, std::size_t(2600)}) {
    const std::vector<std::string> Files = SplitEntries(Contents, Split);
    if (Files.empty() || Files.size() > 4) continue;
    for (const TDataForm Form : {TDataForm::Plain, TDataForm::Container, TDataForm::LegacyContainer}) {
      // Bit 2 marks the container forms. For example, two files in a container form give the byte
      // 0x05.
      std::string Input(1, char((Files.size() - 1) | (Form == TDataForm::Plain ? 0 : 4)));
      for (std::size_t i = 0; i < Files.size(); ++i) {
        const std::string Stored = ContainerBytes(Files[i], Form);
        if (i + 1 < Files.size())
          for (const int Shift : {16, 8, 0}) Input += char((Stored.size() >> Shift) & 0xFF);
        Input += Stored;
      }
      // Seeds are named by file count and form number, such as "2-1".
      Put(Folder, "data_files", std::to_string(Files.size()) + "-" + std::to_string(int(Form)), Input);
    }
  }
}

// Two stencils: one holding a plain rectangle and a gradient-filled one, and one with an empty
// object list.
void PutStencilSeed(const std::string& Folder) {
  TStencil S;
  S.Name = "Boxes \xE9";
  S.Icon = 3;
  S.Objects = TPDFObjectList::CreateSized(2);
  S.Objects->Objects[0] = std::make_unique<TPDFRectangle>(10, 10, 60, 40);
  auto Shaded = std::make_unique<TPDFRectangle>(5, 50, 90, 95);
  Shaded->SetGradient(std::make_unique<TPDFGradient>(0, 0, 0, 0));
  S.Objects->Objects[1] = std::move(Shaded);
  TStencil Empty;
  Empty.Name = "Empty";
  Empty.Objects = TPDFObjectList::CreateSized(0);
  Put(Folder, "stencil_file", "default.stn", StencilFileImage({&S, &Empty}, *LookupTableManager));
}

}  // namespace

int main(int argc, char** argv) {
  // Takes exactly one argument; any other count returns 2.
  if (argc != 2) {
    std::fputs("usage: make_seeds FOLDER\n", stderr);
    return 2;
  }
  const std::string Folder = argv[1];
  ::mkdir(Folder.c_str(), 0755);
  // The engine starts before anything reads LookupTableManager or the font table, and StopEngine
  // closes it after the last seed.
  StartEngine();
  BuildFontTable();

  // Each sample image seeds three harnesses; document_file also gets its compressed form.
  for (bool Full : {false, true}) {
    const std::string Image = SampleImage(Full);
    const std::string Name = Full ? "sample" : "empty";
    Put(Folder, "document_image", Name, Image);
    Put(Folder, "document_export", Name, Image);
    Put(Folder, "document_file", Name + "-plain", Image);
    Put(Folder, "document_file", Name + "-stored", CompressDocumentImage(Image, nullptr));
  }

  for (std::size_t i = 0; i < LookupTableManager->Table.size(); ++i) {
    const TPDFObjectClass& Class = *LookupTableManager->Table[i].Class;
    if (!Class.Create) continue;
    auto Obj = Class.Create(10, 20, 110, 90);
    // The leading byte is the class's table index, which the object_record harness maps back to
    // the class by taking it modulo the table size.
    Put(Folder, "object_record", Class.Name, std::string(1, char(i)) + LookupTableManager->SaveObject(*Obj).Data);
  }

  const std::string Texts[] = {
      "Plain words in a box",
      "<b>bold</b> <i>italic <b>both</b></i> <u>under</u>\ttab",
      "<a page=2>jump</a> <a page=+1>next</a> <a href=\"http://example.org/a b\">web</a> <a file=\"notes.pdf\">file</a>",
      "&euro; &lt; &gt; &amp; &quot;quoted&quot; 'single' -- --- #date #time #user",
      "<#page> <#page origin=3 style=roman> <#page style=letters> <#title> <#pages>",
      "line one\r\nline two\n\n   indented \\1 \\a",
  };
  // Every text gets the same four leading bytes, which the markup harness reads as box width, face
  // and size before the text.
  for (std::size_t i = 0; i < std::size(Texts); ++i)
    Put(Folder, "markup", "text" + std::to_string(i), std::string("\x90\x01\x00\x0c", 4) + Texts[i]);

  // A REGEDIT4 text with string, dword, hex and default values and an escaped quote, as the
  // registry_hive seed.
  Put(Folder, "registry_hive", "settings",
      "REGEDIT4\n\n[Software\\Ornivel\\Settings]\n\"Grid size\"=dword:00000008\n\"Show Tooltips\"=\"True\"\n"
      "\"WindowCoords\"=hex:01,02,03\n@=\"default\"\n\n[Software\\Ornivel\\MRU]\n\"MRU Entry 1\"=\"/home/a \\\"b\\\".ovd\"\n");
  PutSetupSeeds(Folder);
  PutStencilSeed(Folder);
  // Comes before PutExportSeed, the only seed here that loads picture files into objects.
  InstallPlatformPictures();
  PutExportSeed(Folder);
  for (const char* Format : {"BMP", "JPG"}) {
    const std::string Bytes = fuzz::SeedPictureBytes(Format);
    // A format Qt cannot write yields no bytes and so no seed.
    if (!Bytes.empty()) Put(Folder, "picture", Format, Bytes);
  }

  test::TMetafileDrawing Drawing = fuzz::SeedDrawing();
  Put(Folder, "metafile", "drawing.emf", test::Emf(Drawing));
  // The plain WMF gets the drawing scaled to twips, 15 units per pixel, rather than the pixel-unit
  // drawing.
  Put(Folder, "metafile", "plain.wmf", test::PlainWmf(fuzz::SeedDrawing(fuzz::PlainWmfTwipsPerPixel)));
  // Text is added only after drawing.emf and plain.wmf are written, so those two hold none.
  Drawing.Text = "Caf\xE9";
  Put(Folder, "metafile", "placeable.wmf", test::PlaceableWmf(Drawing, 1440));
  Put(Folder, "metafile", "text.emf", test::Emf(Drawing));
  // From here the drawing also holds a 3 by 3 bitmap stretched into the box 5,5 to 35,25, in both
  // metafile forms.
  Drawing.BitmapWidth = Drawing.BitmapHeight = 3;
  Drawing.BitmapBox = {5, 5, 35, 25};
  Put(Folder, "metafile", "bitmap.wmf", test::PlaceableWmf(Drawing));
  Put(Folder, "metafile", "bitmap.emf", test::Emf(Drawing));
  StopEngine();
  return 0;
}
