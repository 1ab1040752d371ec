/*
 * Tests the document file format end to end. The in-memory image holds a header with the format,
 * page count and current page, two page-flag tables, the page records, the information block,
 * type-coded object records and an optional resources section. On the way to disk it may be
 * wrapped in GZIP, kept only when that saves more than 8 bytes, and every stored byte then passes
 * through a substitution. The DamagedFile fixture builds one two-page image and corrupts it by
 * truncation or by overwriting bytes. Each corrupted file must throw and leave the loaded work
 * area with a page and no undo history.
 */
#include "document_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "filestuf.h"
#include "record.h"
#include "temp_folder.h"
#include "zlib2.h"

namespace ornivel::test {
namespace {

// The flags are padded with zeros to a multiple of eight, and flag i goes to bit i mod 8 of byte
// i/8. For example, {1,0,1,0,0,0,0,0, 0,1,0,0,0,0,0,1} sets bits 0 and 2, then 1 and 7, giving
// 0x05 0x82.
TEST(PageFlags, PackPadsTheCallersArrayAndPutsFlagIInBitIMod8) {
  struct Case {
    TPDFFlags Flags;
    std::string Bytes;
    std::size_t PaddedSize;
  };
  const std::vector<Case> Cases = {
      {{}, "", 0},
      {{1}, "\x01", 8},
      {{0, 0, 0, 0, 0, 0, 0, 1}, "\x80", 8},
      {{0, 0, 0, 0, 0, 0, 0, 0, 1}, std::string("\x00\x01", 2), 16},
      {{1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, "\x05\x82", 16},
      {{7}, "\x01", 8},  // any non-zero flag sets its bit
  };
  for (const Case& C : Cases) {
    // Copied, because PackFlags pads the array it is given; the padded size is checked next.
    TPDFFlags Flags = C.Flags;
    EXPECT_EQ(PackFlags(Flags), C.Bytes);
    EXPECT_EQ(Flags.size(), C.PaddedSize);
  }
}

TEST(PageFlags, UnpackGivesEightZeroOrOneFlagsPerByte) {
  // 0x81 sets flags 0 and 7, and 0x02 sets flag 9.
  const TPDFFlags Flags = UnpackFlags("\x81\x02");
  EXPECT_EQ(Flags, (TPDFFlags{1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}));
}

// Counts 1 to 256 fit in one byte, with 256 written as 0 and read back from 0.
TEST(PageCountByte, HoldsTheLowBitsAndZeroStandsForAFullDocument) {
  EXPECT_EQ(PageCountByte(1), 1);
  EXPECT_EQ(PageCountByte(255), 255);
  EXPECT_EQ(PageCountByte(256), 0);
  EXPECT_EQ(PageCountFromByte(1), 1);
  EXPECT_EQ(PageCountFromByte(255), 255);
  EXPECT_EQ(PageCountFromByte(0), 256);
}

TEST(DocumentImage, HeaderHoldsMagicCountCurrentPageAndBothFlagTables) {
  TTestDocument Doc;
  Doc.WorkArea.SetPageCount(256);
  for (int i : {0, 7, 8, 255}) Doc.WorkArea.Pages[i].IsMaster = true;
  for (int i = 0; i < 256; ++i) Doc.WorkArea.Pages[i].UseMaster = (i == 1 || i == 254);
  Doc.WorkArea.SetPage(200);
  // The header is "OVD", format byte 1, count byte 0 for 256 pages and current page 200 (0xC8),
  // then a 32-byte IsMaster table and a 32-byte UseMaster table.
  const std::string Image = Doc.Image();

  std::string IsMaster(32, '\0'), UseMaster(32, '\0');
  IsMaster[0] = char(0x81);  // pages 0 and 7
  IsMaster[1] = 0x01;        // page 8
  IsMaster[31] = char(0x80); // page 255
  UseMaster[0] = 0x02;
  // UseMaster pages 1 and 254 are bit 1 of byte 0 and bit 6 of byte 31.
  UseMaster[31] = 0x40;
  EXPECT_EQ(Image.substr(0, 6), std::string("OVD\x01\x00\xC8", 6));
  EXPECT_EQ(Image.substr(6, 32), IsMaster);
  EXPECT_EQ(Image.substr(38, 32), UseMaster);
}

// The tables stay 32 bytes even for one page. A new page already has UseMaster set, so both tables
// start with 0x01.
TEST(DocumentImage, FlagsOfPagesThatDoNotExistAreZero) {
  TTestDocument Doc;
  Doc.WorkArea.Pages[0].IsMaster = true;
  const std::string Image = Doc.Image();
  EXPECT_EQ(Image[4], 1);
  EXPECT_EQ(Image.substr(6, 32), std::string("\x01") + std::string(31, '\0'));
  EXPECT_EQ(Image.substr(38, 32), std::string("\x01") + std::string(31, '\0'));  // a new page uses the master
}

TEST(DocumentImage, PageRecordHoldsThreeStringsSixZerosAnd64Spaces) {
  TTestDocument Doc;
  TPage& P = Doc.WorkArea.Pages[0];
  P.Title = "Title";
  P.MajorOutline = "Ma";
  P.MinorOutline = "";
  const std::string Image = Doc.Image();
  // Each string carries a 16-bit length, so an empty one takes 2 bytes. The six zeros are three
  // empty reserved strings, as the test of reserved strings shows.
  const std::string Expected = Str16("Title") + Str16("Ma") + Str16("") + std::string(6, '\0') + std::string(64, ' ');
  EXPECT_EQ(Image.substr(DocumentHeaderSize, Expected.size()), Expected);
}

TEST(DocumentImage, DocumentInformationBlock) {
  TTestDocument Doc;
  Doc.Info.Title = "T";
  Doc.Info.Subject = "Su";
  Doc.Info.Author = "Au";
  Doc.Info.Description = "never stored";
  Doc.Info.Background = RGB(1, 2, 3);
  Doc.WorkArea.PageWidth = 0x012345;
  Doc.WorkArea.PageHeight = 324;
  Doc.WorkArea.FullScreen = true;
  Doc.WorkArea.ShowOutlines = false;
  Doc.WorkArea.Compressed = true;
  const std::string Image = Doc.Image();
  // After title, subject and author come the background as R, G, B, then width and height as 3
  // little-endian bytes each: 0x012345 gives 45 23 01, and 324 gives 44 01 00. Three empty
  // reserved strings follow, then the flags byte and 63 spaces; Description is not stored. The
  // flags byte is 0x05: FullScreen is bit 0 and Compressed is bit 2.
  const std::string Expected = Str16("T") + Str16("Su") + Str16("Au") + "\x01\x02\x03" + "\x45\x23\x01" +
                               std::string("\x44\x01\x00", 3) + std::string(6, '\0') + "\x05" +
                               std::string(63, ' ');
  EXPECT_EQ(Image.substr(InfoStartOf(Doc)), Expected);  // nothing follows: no objects, empty store
}

TEST(DocumentImage, FlagsByteCarriesTheGradientInBit3) {
  TTestDocument Doc;
  Doc.WorkArea.FullScreen = false;
  Doc.WorkArea.ShowOutlines = true;
  Doc.WorkArea.Compressed = false;
  Doc.Info.BackgroundGradient = new TPDFGradient(0, 0, 0, 0);
  Doc.Info.UseGradient = true;
  const std::string Image = Doc.Image();
  // The flags byte sits 64 bytes before the objects because 63 spaces follow it. Here ShowOutlines
  // is bit 1 and the gradient is bit 3, giving 0x0A.
  EXPECT_EQ(Image[ObjectsStartOf(Doc) - 64], 0x0A);
}

TEST(DocumentImage, ObjectsAreFramedByCodeAndLengthInPageOrderWithoutSoftDeletedOnes) {
  TTestDocument Doc;
  Doc.WorkArea.AddPage(1, true, false);
  TPDFRectangle& OnSecond = Doc.AddRectangle(1, 5, 6, 7, 8);
  TPDFRectangle& OnFirst = Doc.AddRectangle(0, 1, 2, 3, 4);
  Doc.AddRectangle(0, 9, 9, 19, 19).Deleted = true;
  OnSecond.Page = 0;  // a stale page index is stamped anew
  // Objects are written page by page, so the rectangle added first, on page 1, comes last, and the
  // soft-deleted one is left out.
  const std::string Image = Doc.Image();
  const std::string First = OnFirst.SaveToString();
  OnSecond.Page = 1;
  const std::string Second = OnSecond.SaveToString();
  // Each record is type code 1, a 3-byte little-endian length and the object's own string.
  const std::string Objects = "\x01" + LE(First.size(), 3) + First + "\x01" + LE(Second.size(), 3) + Second;
  ASSERT_GE(Image.size(), Objects.size());
  EXPECT_EQ(Image.substr(Image.size() - Objects.size()), Objects);
  // Writing the image also stamped the object's Page field to the page that holds it.
  EXPECT_EQ(OnSecond.Page, 1);
}

TEST(DocumentImage, ResourcesSectionOnlyWhenTheStoreHoldsEntries) {
  TTestDocument Doc;
  const std::string Empty = Doc.Image();
  EXPECT_EQ(Empty.find("--RESOURCES--"), std::string::npos);

  Doc.Store.Add("a.jpg", "JPEG");
  Doc.Store.Add("b", "");
  const std::string Image = Doc.Image();
  EXPECT_EQ(Image.substr(0, Empty.size()), Empty);
  // The section is the 13-byte marker, then for each entry a 1-byte name length, the name, a
  // 3-byte little-endian data length and the data. The image without the store stays a prefix.
  EXPECT_EQ(Image.substr(Empty.size()),
            std::string("--RESOURCES--") + "\x05" + "a.jpg" + LE(4, 3) + "JPEG" + "\x01" + "b" + LE(0, 3));
}

TEST(DocumentImage, BackgroundGradientJoinsTheStoreAndLeavesItWithThePlainColour) {
  TTestDocument Doc;
  Doc.Info.BackgroundGradient = new TPDFGradient(0, 0, 0, 0);
  Doc.Info.UseGradient = true;
  // Writing the image puts the background gradient into the store under BackgroundGradientName.
  Doc.Image();
  ASSERT_GE(Doc.Store.IndexOf(BackgroundGradientName), 0);
  EXPECT_EQ(Doc.Store.GetData(BackgroundGradientName), Doc.Info.BackgroundGradient->SaveToString());

  Doc.Info.UseGradient = false;
  // With UseGradient off, writing removes the entry again, and the empty store then writes no
  // resources section.
  const std::string Image = Doc.Image();
  EXPECT_EQ(Doc.Store.IndexOf(BackgroundGradientName), -1);
  EXPECT_EQ(Image.find("--RESOURCES--"), std::string::npos);
}

TEST(DocumentImage, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* Name;
    void (*Spoil)(TTestDocument&);
  };
  // Each case exceeds a length field by one: 16-bit string lengths, the 1-byte resource name
  // length, and 3-byte resource lengths and page dimensions.
  const std::vector<Case> Cases = {
      {"title of 65536 bytes", [](TTestDocument& D) { D.WorkArea.Pages[0].Title.assign(65536, 'x'); }},
      {"author of 65536 bytes", [](TTestDocument& D) { D.Info.Author.assign(65536, 'x'); }},
      {"resource name of 256 bytes", [](TTestDocument& D) { D.Store.Add(std::string(256, 'n'), "x"); }},
      {"resource of 2^24 bytes", [](TTestDocument& D) { D.Store.Add("big", std::string(1 << 24, 'x')); }},
      {"page width of 2^24", [](TTestDocument& D) { D.WorkArea.PageWidth = 1 << 24; }},
  };
  for (const Case& C : Cases) {
    TTestDocument Doc;
    C.Spoil(Doc);
    EXPECT_THROW(Doc.Image(), ERangeError) << C.Name;
  }
  TTestDocument Doc;
  Doc.WorkArea.Pages[0].Title.assign(65535, 'x');
  EXPECT_NO_THROW(Doc.Image());
}

TEST(DocumentCompression, StoresTheImageCompressedOnlyWhenThatSavesMoreThan8Bytes) {
  TTestDocument Doc;
  const std::string Image = Doc.Image();
  const std::string Compressed = CompressString(Image);
  // ASSERT that this image does compress by more than 8 bytes, so the wrapped form is expected
  // below.
  ASSERT_LT(Compressed.size() + 8, Image.size());
  std::vector<std::string> Stages;
  const std::string Stored = CompressDocumentImage(Image, [&](const std::string& S) { Stages.push_back(S); });
  // The wrapper is "GZIP", the image length in 4 little-endian bytes, then the compressed stream.
  EXPECT_EQ(Stored, "GZIP" + LE(Image.size(), 4) + Compressed);
  EXPECT_EQ(Stages, std::vector<std::string>{"Compressing document ..."});
  EXPECT_EQ(ExpandDocumentString(Stored, nullptr), Image);

  // Bytes that do not compress stay as they are.
  std::string Noise = "OVD\x01";
  std::uint32_t X = 12345;
  for (int i = 0; i < 400; ++i) Noise += char((X = X * 1103515245u + 12345u) >> 24);
  ASSERT_GE(CompressString(Noise).size() + 8, Noise.size());
  // Too little is saved here, so the bytes are stored and read back unchanged.
  EXPECT_EQ(CompressDocumentImage(Noise, nullptr), Noise);
  EXPECT_EQ(ExpandDocumentString(Noise, nullptr), Noise);
}

TEST(DocumentCompression, ShortImagesAreNeverCompressed) {
  // Compression can never save 8 bytes on a few bytes.
  for (const std::string S : {"", "OVD\x01", "GZIP"}) EXPECT_EQ(CompressDocumentImage(S, nullptr), S);
  // Eight bytes of GZIP prefix and length with no stream after them come back unchanged.
  EXPECT_EQ(ExpandDocumentString("GZIP\x01\x02\x03\x04", nullptr), "GZIP\x01\x02\x03\x04");
}

TEST(DocumentExtension, ReplacesTheExtensionOfTheNameOnly) {
  const struct {
    const char* Typed;
    const char* Saved;
  } Cases[] = {
      {"report", "report.ovd"},
      {"report.txt", "report.ovd"},
      {"report.ovd", "report.ovd"},
      {"/home/a.b/report", "/home/a.b/report.ovd"},
      {"/home/a.b/my.report.txt", "/home/a.b/my.report.ovd"},
  };
  // Only the last extension of the file name itself is replaced; dots in folder names stay.
  for (const auto& C : Cases) EXPECT_EQ(ForceDocumentExtension(C.Typed), C.Saved) << C.Typed;
}

class DocumentFile : public testing::Test {
 protected:
  TTempFolder Folder;
  std::string Path = Folder / "doc.ovd";

  // Returns the stored length on success and -1 for any other result.
  std::int32_t Save(TTestDocument& Doc, const std::string& To) {
    const TSaveOutcome O = SaveDocumentFile(Doc.Parts(), To, nullptr);
    return O.Result == TSaveResult::Saved ? O.Length : -1;
  }
  // The bytes on disk, before the substitution.
  std::string Stored(const std::string& From) { return ScrambleString(ReadFileToString(From)); }
};

// The file holds the compressed image with every byte substituted. Applying ScrambleString to the
// file brings back the "GZIP" prefix, so the substitution undoes itself.
TEST_F(DocumentFile, PassesEveryStoredByteThroughTheSubstitution) {
  TTestDocument Doc;
  const std::int32_t Length = Save(Doc, Path);
  const std::string Raw = ReadFileToString(Path);
  EXPECT_EQ(Length, std::int32_t(Raw.size()));
  EXPECT_EQ(Raw, ScrambleString(CompressDocumentImage(Doc.Image(), nullptr)));
  EXPECT_NE(Raw.substr(0, 4), "GZIP");
  EXPECT_EQ(Stored(Path).substr(0, 4), "GZIP");
}

TEST_F(DocumentFile, ReportsTheStagesInOrder) {
  TTestDocument Doc;
  FillSampleDocument(Doc);
  std::vector<std::string> Stages;
  auto Record = [&](const std::string& S) { Stages.push_back(S); };
  ASSERT_EQ(SaveDocumentFile(Doc.Parts(), Path, Record).Result, TSaveResult::Saved);
  EXPECT_EQ(Stages, (std::vector<std::string>{"Initiating save ...", "Creating page information ...",
                                              "Creating document information ...", "Creating object information ...",
                                              "Creating resources ...", "Compressing document ...",
                                              "Saving document to disk ..."}));
  Stages.clear();
  TTestDocument Loaded;
  // Loading reports its own stages, ending with the building of objects.
  LoadDocumentFile(Loaded.Parts(), Path, Record);
  EXPECT_EQ(Stages, (std::vector<std::string>{"Initiating load ...", "Decompressing file ...", "Parsing file ...",
                                              "Loading page information ...", "Loading document information ...",
                                              "Loading object information ...", "Loading resources ...",
                                              "Building objects ..."}));
}

TEST_F(DocumentFile, RoundTripsEveryObjectKindAndSavesTheSameBytesAgain) {
  TTestDocument Doc;
  FillSampleDocument(Doc);
  const std::int32_t Length = Save(Doc, Path);
  ASSERT_GT(Length, 0);
  const std::string Image = Doc.Image();

  TTestDocument Loaded;
  Loaded.Info.Description = "from before";
  // The load returns the length of the expanded image, not of the file.
  EXPECT_EQ(LoadDocumentFile(Loaded.Parts(), Path, nullptr), std::int32_t(Image.size()));
  EXPECT_EQ(Loaded.Image(), Image);
  const std::string Second = Folder / "second.ovd";
  // Saving the loaded document again gives the same length and identical bytes.
  EXPECT_EQ(Save(Loaded, Second), Length);
  EXPECT_EQ(ReadFileToString(Second), ReadFileToString(Path));

  const TOrnivelCanvas& WA = Loaded.WorkArea;
  ASSERT_EQ(WA.PageCount(), 3);
  EXPECT_EQ(WA.Page, 1);
  EXPECT_TRUE(WA.Pages[0].IsMaster);
  EXPECT_FALSE(WA.Pages[0].UseMaster);
  EXPECT_EQ(WA.Pages[1].Title, "Caf\xE9 \x80");
  EXPECT_EQ(WA.Pages[2].MajorOutline, "Part two");
  ASSERT_EQ(WA.Pages[1].Objects.size(), 2u);
  const auto& Shaded = dynamic_cast<const TPDFRectangle&>(*WA.Pages[1].Objects[1]);
  ASSERT_TRUE(Shaded.Gradient);
  EXPECT_EQ(Shaded.Gradient->Kind, gkRadial);
  EXPECT_EQ(Shaded.Page, 1);
  EXPECT_EQ(WA.Pages[2].Objects[0]->X1, -20);  // stored coordinates, not snapped
  ASSERT_EQ(WA.Pages[2].Objects.size(), 2u);
  const auto& Words = dynamic_cast<const TPDFText&>(*WA.Pages[2].Objects[1]);
  EXPECT_EQ(Words.Text, "<b>Large</b> words in italics");
  EXPECT_EQ(Words.Size, 72000);
  EXPECT_EQ(Words.LineSpacing, 86400);
  EXPECT_EQ(Words.Alignment, taCentre);
  EXPECT_EQ(WA.PageWidth, 640);
  EXPECT_FALSE(WA.FullScreen);
  EXPECT_FALSE(WA.Compressed);
  EXPECT_EQ(Loaded.Info.Title, "Sample");
  EXPECT_EQ(Loaded.Info.Background, RGB(0xF0, 0xE0, 0xD0));
  // The description is not stored, so loading clears the value the document held before.
  EXPECT_EQ(Loaded.Info.Description, "");
  ASSERT_TRUE(Loaded.Info.UseGradient);
  ASSERT_NE(Loaded.Info.BackgroundGradient, nullptr);
  EXPECT_EQ(Loaded.Info.BackgroundGradient->Start.Colour, RGB(0, 0, 255));
  EXPECT_EQ(Loaded.Store.GetData("/pictures/logo.jpg"), Doc.Store.GetData("/pictures/logo.jpg"));
  // A freshly loaded document has no undo history.
  EXPECT_FALSE(WA.UndoPossible());
}

TEST_F(DocumentFile, LoadedObjectsAreNeverSoftDeletedAndKeepTheirPlaceWithSnapping) {
  TTestDocument Doc;
  Doc.AddRectangle(0, 3, 5, 101, 77);
  std::string Image = Doc.Image();
  // A record whose deleted flag is set (as an older writer could leave it).
  const std::size_t Flags = Image.size() - Doc.WorkArea.Pages[0].Objects[0]->SaveToString().size();
  Image[Flags] = char(Image[Flags] | 2);
  TTestDocument Loaded;
  Loaded.WorkArea.SnapToGrid = true;
  Loaded.WorkArea.GridSize = 8;
  ReadDocumentImage(Loaded.Parts(), Image, nullptr);
  const TPDFObject& O = *Loaded.WorkArea.Pages[0].Objects[0];
  EXPECT_FALSE(O.Deleted);
  // With snapping on and a grid of 8, the loaded 3 and 77 stay where they were stored.
  EXPECT_EQ(O.X1, 3);
  EXPECT_EQ(O.Y2, 77);
  EXPECT_TRUE(Loaded.WorkArea.SnapToGrid);
}

TEST_F(DocumentFile, FullDocumentsOf255And256PagesKeepTheirPagesAndCurrentPage) {
  // 255 is the largest count written as itself, and 256 is written as 0.
  for (const std::int32_t Count : {255, 256}) {
    TTestDocument Doc;
    Doc.WorkArea.SetPageCount(Count);
    Doc.WorkArea.Pages[Count - 1].IsMaster = true;
    Doc.AddRectangle(Count - 1, 1, 1, 10, 10);
    Doc.WorkArea.SetPage(Count - 2);
    ASSERT_GT(Save(Doc, Path), 0);
    TTestDocument Loaded;
    LoadDocumentFile(Loaded.Parts(), Path, nullptr);
    EXPECT_EQ(Loaded.WorkArea.PageCount(), Count);
    EXPECT_EQ(Loaded.WorkArea.Page, Count - 2);
    EXPECT_TRUE(Loaded.WorkArea.Pages[Count - 1].IsMaster);
    EXPECT_EQ(Loaded.WorkArea.Pages[Count - 1].Objects.size(), 1u);
    EXPECT_EQ(Loaded.Image(), Doc.Image());
  }
}

TEST_F(DocumentFile, AReservedStringThatIsNotEmptyIsSkippedByItsLength) {
  TTestDocument Doc;
  Doc.WorkArea.Pages[0].Title = "A";
  Doc.Info.Title = "B";
  std::string Image = Doc.Image();
  // The first reserved string of the page record, and the last of the
  // document information.
  const std::size_t PageReservedAt = InfoStartOf(Doc) - 64 - 6;
  const std::size_t InfoReservedAt = ObjectsStartOf(Doc) - 64 - 2;
  // The later offset is replaced first, because lengthening the page record would shift
  // InfoReservedAt.
  Image.replace(InfoReservedAt, 2, Str16("reserved"));
  Image.replace(PageReservedAt, 2, Str16("xyz"));
  TTestDocument Loaded;
  ReadDocumentImage(Loaded.Parts(), Image, nullptr);
  EXPECT_EQ(Loaded.WorkArea.Pages[0].Title, "A");
  EXPECT_EQ(Loaded.WorkArea.Pages[0].MinorOutline, "New Slide");
  EXPECT_EQ(Loaded.Info.Title, "B");
  // 432 is the default width left by the loader, since the information block's width is zero in
  // this image.
  EXPECT_EQ(Loaded.WorkArea.PageWidth, 432);
}

TEST_F(DocumentFile, ACurrentPageBeyondTheCountIsTheLastPage) {
  TTestDocument Doc;
  Doc.WorkArea.AddPage(1, true, false);
  std::string Image = Doc.Image();
  // Current page 200 with two pages is clamped to the last page, index 1.
  Image[5] = char(200);
  TTestDocument Loaded;
  ReadDocumentImage(Loaded.Parts(), Image, nullptr);
  EXPECT_EQ(Loaded.WorkArea.PageCount(), 2);
  EXPECT_EQ(Loaded.WorkArea.Page, 1);
}

TEST_F(DocumentFile, AFileWithoutResourcesLoadsWithAnEmptyStore) {
  TTestDocument Doc;
  Doc.AddRectangle(0, 1, 1, 2, 2);
  ASSERT_GT(Save(Doc, Path), 0);
  TTestDocument Loaded;
  Loaded.Store.Add("left over", "x");
  Loaded.Info.BackgroundGradient = new TPDFGradient(0, 0, 0, 0);
  Loaded.Info.UseGradient = true;
  // Loading replaces whatever the store and gradient held, even when the file has no resources
  // section.
  LoadDocumentFile(Loaded.Parts(), Path, nullptr);
  EXPECT_EQ(Loaded.Store.Count(), 0);
  EXPECT_FALSE(Loaded.Info.UseGradient);
  EXPECT_EQ(Loaded.Info.BackgroundGradient, nullptr);
  EXPECT_EQ(Loaded.WorkArea.Pages[0].Objects.size(), 1u);
}

// A class whose record reads a resource of the store while it is built, as
// a stored picture does.
TResourceManager* StoreOfTheTest = nullptr;
class TStoreReader : public TPDFObject {
 public:
  static const TPDFObjectClass ClassInfo;
  using TPDFObject::TPDFObject;
  const TPDFObjectClass& GetClass() const override { return ClassInfo; }
  std::string Found;
  // Runs while the document is being built, so the store must already hold the stored resources.
  std::string_view LoadFromString(std::string_view S) override {
    S = TPDFObject::LoadFromString(S);
    Found = StoreOfTheTest->GetData("picture");
    return S;
  }
};
const TPDFObjectClass TStoreReader::ClassInfo{"TStoreReader", &TPDFObject::ClassInfo, 99,
                                              &CreateInstance<TStoreReader>};

TEST_F(DocumentFile, StoredResourcesAreInTheStoreBeforeObjectsAreBuilt) {
  TTestDocument Doc;
  Doc.Registry.Add(TStoreReader::ClassInfo);
  Doc.WorkArea.Add(std::make_unique<TStoreReader>(0, 0, 10, 10));
  Doc.Store.Add("picture", "bytes of the picture");
  const std::string Image = Doc.Image();

  TTestDocument Loaded;
  Loaded.Registry.Add(TStoreReader::ClassInfo);
  // Set only for the read and reset at once, so no pointer to Loaded's store outlives it.
  StoreOfTheTest = &Loaded.Store;
  ReadDocumentImage(Loaded.Parts(), Image, nullptr);
  StoreOfTheTest = nullptr;
  EXPECT_EQ(dynamic_cast<TStoreReader&>(*Loaded.WorkArea.Pages[0].Objects[0]).Found, "bytes of the picture");
}

TEST_F(DocumentFile, SavingWhereNoFileCanBeWrittenDoesNothing) {
  TTestDocument Doc;
  std::vector<std::string> Stages;
  // A missing folder, the temporary folder itself and a path ending in a slash cannot be written.
  for (const std::string& To : {Folder / "missing/doc.ovd", Folder.Path(), Folder / ""}) {
    const TSaveOutcome O = SaveDocumentFile(Doc.Parts(), To, [&](const std::string& S) { Stages.push_back(S); });
    EXPECT_EQ(O.Result, TSaveResult::NotWritable) << To;
    EXPECT_EQ(O.Length, -1);
  }
  // Each refusal happens before the first stage is reported.
  EXPECT_TRUE(Stages.empty());
  EXPECT_FALSE(CanWriteFile(Folder / "missing/doc.ovd"));
  EXPECT_TRUE(CanWriteFile(Path));
}

TEST_F(DocumentFile, CheckingAnExistingFileLeavesItAsItWas) {
  ASSERT_TRUE(WriteStringToFile(Path, "old content"));
  EXPECT_TRUE(CanWriteFile(Path));
  EXPECT_EQ(ReadFileToString(Path), "old content");
  // Checking leaves no extra file in the folder.
  EXPECT_EQ(FindFiles(Folder / "*", faAnyFile, false), TFiles{"doc.ovd"});
}

TEST_F(DocumentFile, AFailedSaveLeavesThePreviousFileIntactAndIsNoSuccess) {
  TTestDocument Doc;
  FillSampleDocument(Doc);
  ASSERT_GT(Save(Doc, Path), 0);
  const std::string Before = ReadFileToString(Path);

  // A title of 70000 bytes exceeds the 16-bit length, so writing the image throws.
  Doc.WorkArea.Pages[0].Title.assign(70000, 'x');
  const TSaveOutcome O = SaveDocumentFile(Doc.Parts(), Path, nullptr);
  EXPECT_EQ(O.Result, TSaveResult::Failed);
  EXPECT_EQ(O.Length, -1);
  EXPECT_FALSE(O.Error.empty());
  EXPECT_EQ(ReadFileToString(Path), Before);
  // The existing file keeps its bytes, and no partial file is left next to it.
  EXPECT_EQ(FindFiles(Folder / "*", faAnyFile, false), TFiles{"doc.ovd"});
}

// Damaged files: each must fail to load, never crash or allocate what a
// length claims, and never leave a work area without pages.
class DamagedFile : public DocumentFile {
 protected:
  std::string Image;
  // Its first byte is the type code, followed by the 3-byte length.
  std::size_t ObjectsAt = 0;    // the first object record
  std::size_t ResourcesAt = 0;  // the marker
  // Two pages, one rectangle on each and one resource, so every part of the format is present to
  // damage.
  void SetUp() override {
    TTestDocument Doc;
    Doc.WorkArea.AddPage(1, true, false);
    Doc.AddRectangle(1, 1, 2, 30, 40);
    Doc.AddRectangle(0, 5, 5, 50, 50);
    Doc.Store.Add("res", "resource data");
    Image = Doc.Image();
    ObjectsAt = ObjectsStartOf(Doc);
    ResourcesAt = Image.find("--RESOURCES--");
  }
  void ExpectLoadFails(const std::string& StoredBytes, const std::string& What) {
    // Written through the substitution, so the loader sees the bytes as a saved file would hold
    // them.
    ASSERT_TRUE(WriteScrambledFile(Path, StoredBytes));
    TTestDocument Loaded;
    EXPECT_ANY_THROW(LoadDocumentFile(Loaded.Parts(), Path, nullptr)) << What;
    // However the load fails, the work area keeps at least one page and has no undo history.
    EXPECT_GE(Loaded.WorkArea.PageCount(), 1) << What;
    EXPECT_FALSE(Loaded.WorkArea.UndoPossible()) << What;
  }
};

TEST_F(DamagedFile, TruncationsInsideEveryPartFail) {
  // Start of the second page record: the header, then the first page's three strings, six reserved
  // zeros and 64 spaces.
  const std::size_t SecondPage = DocumentHeaderSize + Str16("New Slide").size() * 3 - 2 + 6 + 64;
  const struct {
    const char* What;
    std::size_t Length;
  } Cases[] = {
      {"empty file", 0},
      {"magic only", 3},
      {"inside the header", 40},
      {"end of the header", DocumentHeaderSize},
      {"inside the first title", DocumentHeaderSize + 3},
      {"inside the reserved bytes of a page", SecondPage - 10},
      {"inside the second page record", SecondPage + 20},
      {"inside the document information", ObjectsAt - 70},
      {"inside the reserved bytes of the information", ObjectsAt - 1},
      {"inside an object's length", ObjectsAt + 2},
      {"inside an object's state", ObjectsAt + 10},
      {"inside a resource name", ResourcesAt + 13 + 2},
      {"inside a resource's length", ResourcesAt + 13 + 1 + 3 + 1},
      {"inside a resource's data", Image.size() - 1},
  };
  for (const auto& C : Cases) ExpectLoadFails(Image.substr(0, C.Length), C.What);
  // The same truncations inside a compressed file.
  for (const auto& C : Cases)
    ExpectLoadFails("GZIP" + LE(Image.size(), 4) + CompressString(Image.substr(0, C.Length)),
                    std::string("compressed, ") + C.What);
}

TEST_F(DamagedFile, BadLengthsAndValuesFail) {
  // Overwrites bytes in place, so the image keeps its length.
  auto With = [&](std::size_t At, const std::string& Bytes) {
    std::string S = Image;
    S.replace(At, Bytes.size(), Bytes);
    return S;
  };
  const std::string Compressed = CompressString(Image);
  const struct {
    const char* What;
    std::string Stored;
  } Cases[] = {
      {"wrong magic", With(0, "OVE")},
      {"later format", With(3, "\x02")},
      {"title longer than the file", With(DocumentHeaderSize, "\xFF\xFF")},
      {"object state of 2^24 - 1 bytes", With(ObjectsAt + 1, "\xFF\xFF\xFF")},
      {"object state one byte longer than the file", With(ObjectsAt + 1, LE(Image.size() - ObjectsAt - 3, 3))},
      {"object state too short for its record", With(ObjectsAt + 1, LE(3, 3))},
      {"unknown type code", With(ObjectsAt, "\x09")},
      {"resource data of 2^24 - 1 bytes", With(ResourcesAt + 13 + 1 + 3, "\xFF\xFF\xFF")},
      {"resource name longer than the file", With(ResourcesAt + 13, "\xFF")},
      {"compressed length of 4 GiB", "GZIP\xFF\xFF\xFF\xFF" + Compressed},
      {"compressed length of 2 GiB", "GZIP" + LE(0x7FFFFFFF, 4) + Compressed},
      {"compressed length beyond the stream", "GZIP" + LE(Image.size() + 1, 4) + Compressed},
      {"damaged compressed stream", "GZIP" + LE(Image.size(), 4) + Compressed.substr(0, 10) + "garbage"},
      {"compressed stream of something else", "GZIP" + LE(5, 4) + CompressString("Hello")},
      {"256 pages announced, two stored", With(4, std::string(1, '\0'))},
      {"three pages announced, two stored", With(4, "\x03")},
  };
  for (const auto& C : Cases) ExpectLoadFails(C.Stored, C.What);
}

TEST_F(DamagedFile, DocumentsAboveTheCeilingAreRefusedUnread) {
  const auto ExpectTooLarge = [&](const char* What) {
    TTestDocument Loaded;
    EXPECT_THROW(LoadDocumentFile(Loaded.Parts(), Path, nullptr), EDocumentTooLarge) << What;
    EXPECT_GE(Loaded.WorkArea.PageCount(), 1) << What;
  };
  const std::string Compressed = CompressString(Image);
  // The announced length is refused before the stream is expanded.
  ASSERT_TRUE(WriteScrambledFile(Path, "GZIP" + LE(MaxDocumentImage + 1, 4) + Compressed));
  ExpectTooLarge("compressed, one byte above");
  // At the ceiling the stored length is taken, and the short stream fails as
  // any other.
  ExpectLoadFails("GZIP" + LE(MaxDocumentImage, 4) + Compressed, "compressed, at the ceiling");
  // The file at the ceiling is still on disk; its load must fail, but not as too large.
  try {
    TTestDocument Loaded;
    LoadDocumentFile(Loaded.Parts(), Path, nullptr);
  } catch (const EDocumentTooLarge&) {
    ADD_FAILURE() << "a document at the ceiling is not too large";
  } catch (...) {
  }
  // A plain file (sparse: nothing is written to disk) larger than the ceiling.
  {
    // Only "OVD" is written; the size alone must be refused.
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << "OVD";
  }
  // Extends the file to one byte above the ceiling without writing data.
  ASSERT_EQ(::truncate(Path.c_str(), off_t(MaxDocumentImage + 1)), 0);
  ExpectTooLarge("plain, one byte above");
}

// Loading Image into Loaded is refused as too large, with Reason.
void ExpectTooLarge(const std::string& Path, const std::string& Image, TTestDocument& Loaded, const char* Reason) {
  // The image must stay below the size ceiling, so the refusal comes from a count rather than from
  // the size.
  ASSERT_LT(Image.size(), MaxDocumentImage);
  ASSERT_TRUE(WriteScrambledFile(Path, Image));
  try {
    LoadDocumentFile(Loaded.Parts(), Path, nullptr);
    ADD_FAILURE() << "loaded";
  } catch (const EDocumentTooLarge& E) {
    // The message must contain Reason.
    EXPECT_NE(std::string(E.what()).find(Reason), std::string::npos) << E.what();
  }
}

TEST_F(DamagedFile, DocumentsOfMoreObjectsThanTheBoundAreRefusedUnbuilt) {
  TTestDocument Loaded;
  ExpectTooLarge(Path, ImageOfRectangles(MaxDocumentObjects + 1), Loaded, "more than 1048576 objects");
  ASSERT_EQ(Loaded.WorkArea.PageCount(), 1);
  // Refused before any object is built: the page stays empty.
  EXPECT_TRUE(Loaded.WorkArea.Pages[0].Objects.empty());
}

// Each entry an empty resource of the same name: the count, not the names,
// is bounded, and nothing is stored.
TEST_F(DamagedFile, DocumentsOfMoreResourcesThanTheBoundAreRefusedUnstored) {
  std::string Image = ImageOfRectangles(1);
  // Room for the 13-byte marker and 5 bytes per entry.
  Image.reserve(Image.size() + 13 + 5 * (MaxDocumentResources + 1));
  Image += ResourcesMarker;
  // Each entry is a name length of 1, "x", and a data length of 0.
  for (std::size_t i = 0; i <= MaxDocumentResources; ++i) Image += std::string("\x01x\0\0\0", 5);
  TTestDocument Loaded;
  ExpectTooLarge(Path, Image, Loaded, "more than 1048577 resources");
  EXPECT_EQ(Loaded.Store.Count(), 0);
}

TEST_F(DamagedFile, AnObjectWhosePageIsNotBelowTheCountFails) {
  std::string S = Image;
  // The object's page byte: after flags, four coordinates, the dash count
  // (zero) and the line width.
  const std::size_t PageByte = ObjectsAt + 4 + 1 + 8 + 1 + 4;
  ASSERT_EQ(S[PageByte], 0);
  // The image has two pages, so page 2 and page 255 are both out of range.
  for (const int Page : {2, 255}) {
    S[PageByte] = char(Page);
    ExpectLoadFails(S, "object page " + std::to_string(Page));
  }
  // Page 1 is below the count and loads.
  S[PageByte] = 1;
  ASSERT_TRUE(WriteScrambledFile(Path, S));
  TTestDocument Loaded;
  EXPECT_NO_THROW(LoadDocumentFile(Loaded.Parts(), Path, nullptr));
}

TEST_F(DamagedFile, AWrongTypeFailsBeforeTheDocumentIsTouched) {
  ASSERT_TRUE(WriteScrambledFile(Path, "not a document"));
  // Both a non-document and a missing file throw EDocumentError, with no document given to change.
  EXPECT_THROW(ReadDocumentFile(Path, nullptr), EDocumentError);
  EXPECT_THROW(ReadDocumentFile(Folder / "missing.ovd", nullptr), EDocumentError);
}

TEST_F(DamagedFile, AFileThatEndsAfterAnObjectRecordIsWhole) {
  // Cut right before the resources marker, so the last object record is complete.
  const std::string UpToObjects = Image.substr(0, ResourcesAt);
  ASSERT_TRUE(WriteScrambledFile(Path, UpToObjects));
  TTestDocument Loaded;
  LoadDocumentFile(Loaded.Parts(), Path, nullptr);
  // Both objects load, one per page, and the store is empty.
  EXPECT_EQ(Loaded.WorkArea.Pages[0].Objects.size() + Loaded.WorkArea.Pages[1].Objects.size(), 2u);
  EXPECT_EQ(Loaded.Store.Count(), 0);
}

}  // namespace
}  // namespace ornivel::test
