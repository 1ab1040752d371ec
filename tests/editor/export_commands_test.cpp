// Generate PDF and Generate SVG as a user runs them from the main window:
// the dialogs, the files written, the status bar and the message log, the
// opening of the result, and what goes wrong.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser_check.h"
#include "constants.h"
#include "filestuf.h"
#include "image.h"
#include "main_window.h"
#include "message_log.h"
#include "pdf_check.h"
#include "picture_loader.h"
#include "pictures.h"
#include "lookup_table.h"
#include "resource_manager.h"
#include "shell_open.h"
#include "svg_check.h"
#include "temp_folder.h"

namespace ornivel::test {
namespace {

// A slide object that shows picture files: each entry of Files becomes an
// image element and a file beside the SVG.
class TPictureProbe : public TPDFNormalised {
 public:
  TPictureProbe() : TPDFNormalised(100, 100, 150, 150) {}
  TResources Files;
  std::function<void()> DuringExport;  // runs while the page is written

  std::string GetPDF(TOrnivelCanvas&) override { return ""; }
  std::string GetSVG(TOrnivelCanvas&) override {
    if (DuringExport) DuringExport();
    std::string S;
    for (const TResource& F : Files)
      S += "<image x=\"100\" y=\"100\" width=\"50\" height=\"50\" xlink:href=\"" +
           TOrnivelCanvas::EscapeText(SVGFileName(F.FileName), true) + "\"/>\n";
    return S;
  }
  TResources GetSVGResources() override { return Files; }
};

bool FileExists(const std::string& Path) { return std::filesystem::is_regular_file(Path); }
void ForceDirectories(const std::string& Path) { std::filesystem::create_directories(Path); }

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& Dir) {
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// A PNG file of one colour.
std::string PNG(QColor Colour) {
  QImage Image(8, 8, QImage::Format_RGB32);
  Image.fill(Colour);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Image.save(&Buffer, "PNG");
  return Bytes.toStdString();
}

class ExportCommands : public testing::Test {
 protected:
  TTempFolder Folder;
  std::vector<TMessageRequest> Asked;
  std::deque<std::optional<std::string>> Chosen;  // dialog answers
  std::vector<std::pair<std::string, std::string>> Proposals;  // (dir, name)
  std::vector<std::string> Opened;
  std::vector<std::string> Statuses;
  std::vector<std::string> Logged;
  std::unique_ptr<TForm1> Form;

  void SetUp() override {
    SetMessageAnswerer([this](const TMessageRequest& R) {
      Asked.push_back(R);
      return TModalResult::mrOk;
    });
    SetShellOpener([this](const QString& Target) {
      Opened.push_back(Target.toStdString());
      return true;
    });
    EnvironmentInfo.StartPDF = false;
    Form = std::make_unique<TForm1>();
    // After the window, whose message log installs itself as the sink.
    SetLogSink([this](const std::string& Line) { Logged.push_back(Line); });
    auto Choose = [this](const std::string& Dir, const std::string& Proposed) -> std::optional<std::string> {
      Proposals.emplace_back(Dir, Proposed);
      if (Chosen.empty()) {
        ADD_FAILURE() << "unexpected export dialog";
        return std::nullopt;
      }
      auto C = Chosen.front();
      Chosen.pop_front();
      return C;
    };
    Form->SavePDF = Choose;
    Form->SaveSVG = Choose;
    Form->StatusShown = [this](const std::string& Text) { Statuses.push_back(Text); };
    Form->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    Form->Modified = false;
    Form.reset();
    SetLogSink(nullptr);
    SetShellOpener(nullptr);
    SetMessageAnswerer(nullptr);
    EnvironmentInfo.StartPDF = false;
    EXPECT_TRUE(Chosen.empty()) << "dialog answers left over";
  }

  TOrnivelCanvas& WA() { return Form->WorkArea(); }
  TPictureProbe& Pictures(TResources Files) {
    auto P = std::make_unique<TPictureProbe>();
    P->Files = std::move(Files);
    return static_cast<TPictureProbe&>(WA().Add(std::move(P)));
  }
  void Clear() {
    Asked.clear();
    Opened.clear();
    Statuses.clear();
    Logged.clear();
    Proposals.clear();
  }
};

TEST_F(ExportCommands, CommandsAreThereWithTheirKeysAndHints) {
  const struct {
    QAction* Action;
    const char* Hint;
  } Cases[] = {
      {Form->GeneratePDF1, "Generate PDF|Export the slide show as a PDF document"},
      {Form->TB_ToPDF, "Generate PDF|Export the slide show as a PDF document"},
      {Form->GenerateSVG1, "Generate SVG|Export the slide show as an SVG document"},
      {Form->TB_ToSVG, "Generate SVG|Export the slide show as an SVG document"},
  };
  for (const auto& C : Cases) {
    EXPECT_TRUE(C.Action->isEnabled()) << C.Hint;
    EXPECT_EQ(C.Action->statusTip().toStdString(), C.Hint);
  }
  EXPECT_EQ(Form->GeneratePDF1->shortcut(), QKeySequence("Ctrl+G"));
  EXPECT_EQ(Form->GenerateSVG1->shortcut(), QKeySequence("Ctrl+Shift+G"));
  // The tool buttons run the commands.
  Chosen = {Folder / "button"};
  Form->TB_ToSVG->trigger();
  EXPECT_TRUE(FileExists(Folder / "button.SVG"));
  Chosen = {Folder / "button"};
  Form->TB_ToPDF->trigger();
  EXPECT_TRUE(FileExists(Folder / "button.pdf"));
}

// What the dialog proposes and which file is written for what is typed.
TEST_F(ExportCommands, ProposalsAndForcedExtensions) {
  const struct {
    std::string FileName, Typed, Proposed, Written;
  } Cases[] = {
      {UntitledName, "talk.txt", "untitled.pdf", "talk.pdf"},
      {UntitledName, "talk", "untitled.SVG", "talk.SVG"},
      // The typed extension in another letter case is kept: on this system
      // that is another name.
      {"/docs/talk.ovd", "other.PDF", "talk.pdf", "other.PDF"},
      {"/docs/talk.ovd", "first.svg", "talk.SVG", "first.svg"},
      {"/docs/talk.ovd", "other.Svg", "talk.SVG", "other.Svg"},
      {"/docs/my.talk.ovd", "x.y", "my.talk.pdf", "x.pdf"},
  };
  bool PDF = true;
  for (const auto& C : Cases) {
    PDF = C.Proposed.find(".pdf") != std::string::npos;
    SCOPED_TRACE(C.FileName + " typed " + C.Typed);
    Clear();
    Form->FileName = C.FileName;
    const std::string Sub = Folder / (PDF ? "pdf" : "svg");
    ForceDirectories(Sub);
    Chosen = {Sub + "/" + C.Typed};
    if (PDF)
      Form->TB_ToPDFClick();
    else
      Form->GenerateSVG1Click();
    ASSERT_EQ(Proposals.size(), 1u);
    EXPECT_EQ(Proposals[0].second, C.Proposed);
    ASSERT_TRUE(FileExists(Sub + "/" + C.Written));
    const std::string Text = ReadFileToString(Sub + "/" + C.Written);
    if (PDF)
      EXPECT_TRUE(ReadersAccept(Text));
    else
      EXPECT_TRUE(XmllintAccepts(Text));
    EXPECT_EQ(PDF ? Form->PDFDir : Form->SVGDir, Sub);
    EXPECT_EQ(Statuses.back(), std::to_string(Text.size()) + " bytes written to " + Sub + "/" + C.Written);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Form->FileName, C.FileName);  // exports leave the document alone
    EXPECT_FALSE(Form->Modified);
  }
  // The next dialog starts in the folder of the last export of its kind.
  Chosen = {std::nullopt, std::nullopt};
  Proposals.clear();
  Form->TB_ToPDFClick();
  Form->GenerateSVG1Click();
  EXPECT_EQ(Proposals[0].first, Folder / "pdf");
  EXPECT_EQ(Proposals[1].first, Folder / "svg");
}

TEST_F(ExportCommands, TheOptionOpensTheExportedFile) {
  for (bool Start : {false, true}) {
    SCOPED_TRACE(Start ? "option on" : "option off");
    EnvironmentInfo.StartPDF = Start;
    Clear();
    Chosen = {Folder / "talk", Folder / "talk"};
    Form->TB_ToPDFClick();
    Form->GenerateSVG1Click();
    EXPECT_EQ(Opened, Start ? (std::vector<std::string>{Folder / "talk.pdf", Folder / "talk.SVG"})
                            : std::vector<std::string>{});
  }
}

TEST_F(ExportCommands, ATargetThatCannotBeWrittenIsReportedAndNothingOpens) {
  EnvironmentInfo.StartPDF = true;
  ForceDirectories(Folder / "taken.pdf");
  ForceDirectories(Folder / "taken.SVG");
  const struct {
    std::string Typed;
    bool PDF;
    std::string Path, Caption;
    int Reason;
  } Cases[] = {
      {Folder / "missing/talk", true, Folder / "missing/talk.pdf", "Generate PDF", ENOENT},
      {Folder / "taken", true, Folder / "taken.pdf", "Generate PDF", EISDIR},
      {Folder / "missing/talk", false, Folder / "missing/talk.SVG", "Generate SVG", ENOENT},
      {Folder / "taken", false, Folder / "taken.SVG", "Generate SVG", EISDIR},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    Clear();
    Form->SetStatusText("before");
    Chosen = {C.Typed};
    C.PDF ? Form->TB_ToPDFClick() : Form->GenerateSVG1Click();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Kind, TMessageKind::mkWarning);
    EXPECT_EQ(Asked[0].Text.toStdString(), "Could not save to " + C.Path + ": " + std::strerror(C.Reason));
    EXPECT_EQ(Asked[0].Caption.toStdString(), C.Caption);
    EXPECT_TRUE(Opened.empty());
    EXPECT_EQ(Form->StatusText(), "before");  // the check comes first
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(Form->ExportPDF(Folder / "missing/x.pdf"), -1);
  // An existing file is replaced by the export.
  WriteStringToFile(Folder / "old.pdf", "old content");
  EXPECT_GT(Form->ExportPDF(Folder / "old.pdf"), 0);
  EXPECT_TRUE(ReadersAccept(ReadFileToString(Folder / "old.pdf")));
}

// The status bar and the log follow the export; the SVG export reports its
// sections with the PDF texts.
TEST_F(ExportCommands, StatusAndLogFollowTheExport) {
  Pictures({{"", "A", "a.png"}, {"", "B", "b.png"}});
  const std::string Path = Folder / "talk.SVG";
  const std::int32_t Written = Form->ExportSVG(Path);
  const std::string Text = ReadFileToString(Path);
  ASSERT_EQ(Written, std::int32_t(Text.size()));  // the text's bytes alone
  // Full screen, as the window exports by default: no outline pane.
  const std::vector<std::string> Sections = {"Creating PDF header ...", "Creating object resource 0 ...",
                                             "Creating object resource 0 ...", "Creating page 0 ...",
                                             "Creating PDF trailer ..."};
  EXPECT_EQ(Logged, Sections);
  std::vector<std::string> Expected = {"Generating SVG code ..."};
  Expected.insert(Expected.end(), Sections.begin(), Sections.end());
  Expected.insert(Expected.end(), {"Saving SVG ...", "Saving resource a.png ...", "Saving resource b.png ...",
                                   std::to_string(Written) + " bytes written to " + Path});
  EXPECT_EQ(Statuses, Expected);
  EXPECT_EQ(ReadFileToString(Folder / "a.png"), "A");
  EXPECT_EQ(ReadFileToString(Folder / "b.png"), "B");

  Clear();
  const std::int32_t PDFBytes = Form->ExportPDF(Folder / "talk.pdf");
  ASSERT_GT(PDFBytes, 0);
  EXPECT_EQ(Statuses.front(), "Generating PDF code ...");
  EXPECT_EQ(Statuses[Statuses.size() - 2], "Saving PDF ...");
  EXPECT_EQ(Statuses.back(), std::to_string(PDFBytes) + " bytes written to " + Folder / "talk.pdf");
  EXPECT_EQ(Logged.front(), "Creating PDF header ...");
  EXPECT_EQ(Logged[2], "Creating font 0 ...");
  EXPECT_EQ(Logged.back(), "Creating PDF trailer ...");
  EXPECT_EQ(Logged.size() + 3, Statuses.size());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExportCommands, SectionTexts) {
  const struct {
    int Section;
    std::int32_t Code;
    std::string Text;
  } Cases[] = {
      {0, 0, "Creating PDF header ..."},         {1, 0, "Creating PDF trailer ..."},
      {2, 0, "Creating cross reference table ..."}, {3, 42, "Creating object resource 42 ..."},
      {4, 3, "Creating font 3 ..."},             {5, 7, "Creating outline for page 7 ..."},
      {6, 12, "Creating page 12 ..."},           {7, 1, ""},
      {-1, 1, ""},
  };
  for (const auto& C : Cases) {
    Clear();
    Form->SetStatusText("before");
    Form->WorkAreaWritingSection(TPDFSection(C.Section), C.Code);
    EXPECT_EQ(Form->StatusText().toStdString(), C.Text);
    EXPECT_EQ(Logged, std::vector<std::string>{C.Text});
  }
}

// Picture files land beside the SVG under their bare names; nothing leaves
// the folder, nothing is replaced, and what could not be written is named in
// one warning after the export has succeeded and opened. (An entry without a
// file name is a definition inside the SVG, never a file.)
TEST_F(ExportCommands, PictureFilesBesideTheSVG) {
  EnvironmentInfo.StartPDF = true;
  const std::string Out = Folder / "out/";
  ForceDirectories(Out + "taken.png");  // a folder where a picture should go
  // The user's own files: one of other bytes, one of the picture's very bytes.
  ASSERT_TRUE(WriteStringToFile(Out + "mine.png", "M"));
  ASSERT_TRUE(WriteStringToFile(Out + "same.png", "Q"));
  const struct {
    std::string Name, Bytes;
    std::string WrittenAs;  // empty: not written
  } Cases[] = {
      {"plain.png", "P", "plain.png"},
      {"a/b.png", "B", "b.png"},
      {"..\\x.png", "X", "x.png"},
      {".", "D", ""},
      {"..", "U", ""},
      {"../../up.png", "V", "up.png"},
      {"plain.png", "P", "plain.png"},  // the same picture again
      {"c/b.png", "other", ""},         // other bytes under a name written
      {"talk.SVG", "S", ""},            // the SVG itself
      {"taken.png", "T", ""},           // cannot be written
      {"mine.png", "N", ""},            // the user's file is kept
      {"same.png", "Q", "same.png"},
      {"caf\xE9.png", "E", "caf\xC3\xA9.png"},  // the browser asks for the name in UTF-8
  };
  TResources Files;
  for (const auto& C : Cases) Files.push_back({"", C.Bytes, C.Name});
  Pictures(Files);
  Chosen = {Out + "talk"};
  Form->GenerateSVG1Click();

  const std::string Text = ReadFileToString(Out + "talk.SVG");
  EXPECT_TRUE(XmllintAccepts(Text));
  EXPECT_EQ(Opened, std::vector<std::string>{Out + "talk.SVG"});
  EXPECT_EQ(Statuses.back(), std::to_string(Text.size()) + " bytes written to " + Out + "talk.SVG");
  std::string NotWritten;
  for (const auto& C : Cases) {
    if (C.WrittenAs.empty()) {
      NotWritten += "\n\"" + C.Name + "\"";
    } else {
      EXPECT_EQ(ReadFileToString(Out + C.WrittenAs), C.Bytes) << C.Name;
    }
  }
  EXPECT_EQ(ReadFileToString(Out + "mine.png"), "M");
  EXPECT_EQ(Listing(Out), (std::vector<std::string>{"b.png", "caf\xC3\xA9.png", "mine.png", "plain.png", "same.png",
                                                     "taken.png", "talk.SVG", "up.png", "x.png"}));
  EXPECT_EQ(Listing(Folder.Path()), std::vector<std::string>{"out"});
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Caption, "Generate SVG");
  EXPECT_EQ(Asked[0].Text.toStdString(),
            "Could not save these picture files beside the SVG in " + Folder / "out" + ":" + NotWritten);
}

// An error of a writer ends the command with its message: nothing written,
// nothing opened, the hourglass down.
TEST_F(ExportCommands, AWriterErrorIsShownAndNothingIsWritten) {
  EnvironmentInfo.StartPDF = true;
  WA().Pages[0].IsMaster = true;
  Chosen = {Folder / "masters"};
  Form->TB_ToPDFClick();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Kind, TMessageKind::mkError);
  EXPECT_NE(Asked[0].Text.indexOf("no page to export"), -1) << Asked[0].Text.toStdString();
  EXPECT_FALSE(FileExists(Folder / "masters.pdf"));
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(Form->StatusText(), "");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  Clear();
  WA().Pages[0].IsMaster = false;
  Pictures({{"", "A", "a.png"}}).DuringExport = [] { throw std::runtime_error("picture lost"); };
  Chosen = {Folder / "broken"};
  Form->GenerateSVG1Click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, "picture lost");
  EXPECT_TRUE(Listing(Folder.Path()).empty());
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The window stays live during an export: pending messages run, a page
// taken away mid-export does no harm, and the window does not close.
TEST_F(ExportCommands, TheWindowStaysLiveButCannotCloseDuringAnExport) {
  // Each section takes a frame, as on a slow machine: the messages run
  // after every report.
  auto Now = std::chrono::steady_clock::now();
  Form->ExportClock = [&] { return Now += TForm1::ExportFrame; };
  WA().AddPage(1, true, false);
  WA().AddPage(2, true, false);
  struct TRecorder : QObject {
    std::vector<std::string> Seen;
    TForm1* Form = nullptr;
    bool event(QEvent* E) override {
      if (E->type() == QEvent::User) Seen.push_back(Form->StatusText().toStdString());
      return QObject::event(E);
    }
  } Recorder;
  Recorder.Form = Form.get();
  QCoreApplication::postEvent(&Recorder, new QEvent(QEvent::User));
  bool CloseRefused = false;
  auto Bound = WA().OnWritingSection;
  WA().OnWritingSection = [&](TOrnivelCanvas& Sender, TPDFSection Section, std::int32_t Code) {
    Bound(Sender, Section, Code);
    if (Section == TPDFSection::psPage && Code == 1) {
      CloseRefused = !Form->close();
      WA().RemovePage(2);
      QCoreApplication::postEvent(&Recorder, new QEvent(QEvent::User));
    }
  };
  for (bool PDF : {false, true}) {
    SCOPED_TRACE(PDF ? "PDF" : "SVG");
    CloseRefused = false;
    Recorder.Seen.clear();
    if (WA().PageCount() < 3) WA().AddPage(2, true, false);
    const std::string Path = Folder / (PDF ? "live.pdf" : "live.SVG");
    EXPECT_GT(PDF ? Form->ExportPDF(Path) : Form->ExportSVG(Path), 0);
    EXPECT_TRUE(CloseRefused);
    EXPECT_TRUE(Form->isVisible());
    // Messages ran at the first stage and after the page's report.
    ASSERT_EQ(Recorder.Seen.size(), 2u);
    EXPECT_EQ(Recorder.Seen[0], PDF ? "Generating PDF code ..." : "Generating SVG code ...");
    EXPECT_EQ(Recorder.Seen.back(), "Creating page 1 ...");
    if (!PDF) {
      EXPECT_TRUE(XmllintAccepts(ReadFileToString(Path)));
    }
    QCoreApplication::postEvent(&Recorder, new QEvent(QEvent::User));
  }
  EXPECT_TRUE(Form->close());  // after the export
}

// Sections written faster than a frame cost no pass over the messages each:
// with a clock that stands still they run once, at the first stage, while
// the status bar and the log still get every section, in order.
TEST_F(ExportCommands, SectionsFasterThanAFrameShareOnePassOverTheMessages) {
  for (std::int32_t p = 1; p < 6; ++p) WA().AddPage(p, true, false);
  const auto Still = std::chrono::steady_clock::now();
  Form->ExportClock = [&] { return Still; };
  struct TCounter : QObject {
    int Passes = 0;
    bool event(QEvent* E) override {
      if (E->type() != QEvent::User) return QObject::event(E);
      ++Passes;
      // Posted again, so that the next pass counts too.
      QCoreApplication::postEvent(this, new QEvent(QEvent::User));
      return true;
    }
  };
  for (bool PDF : {false, true}) {
    SCOPED_TRACE(PDF ? "PDF" : "SVG");
    Clear();
    TCounter Counter;
    QCoreApplication::postEvent(&Counter, new QEvent(QEvent::User));
    const std::string Path = Folder / (PDF ? "quick.pdf" : "quick.SVG");
    EXPECT_GT(PDF ? Form->ExportPDF(Path) : Form->ExportSVG(Path), 0);
    EXPECT_EQ(Counter.Passes, 1);
    ASSERT_GE(Logged.size(), 8u);
    for (std::int32_t p = 0; p < 6; ++p)
      EXPECT_NE(std::find(Logged.begin(), Logged.end(), "Creating page " + std::to_string(p) + " ..."), Logged.end());
    // Every logged section was on the status bar, in the same order.
    std::vector<std::string> Shown;
    for (const std::string& S : Statuses)
      if (std::find(Logged.begin(), Logged.end(), S) != Logged.end()) Shown.push_back(S);
    EXPECT_EQ(Shown, Logged);
    QCoreApplication::removePostedEvents(&Counter);
  }
}

class ExportCommandsInBrowser : public TInEveryBrowser<::testing::Test> {};

// The browser shows the picture that the exported "talk.SVG" places beside it.
TEST_P(ExportCommandsInBrowser, TheSVGShowsItsPictureFile) {
  SetMessageAnswerer([](const TMessageRequest& R) {
    ADD_FAILURE() << "unexpected box: " << R.Text.toStdString();
    return TModalResult::mrOk;
  });
  TTempFolder Folder;
  std::int32_t W = 0, H = 0;
  {
    TForm1 Form;
    Form.show();
    QCoreApplication::processEvents();
    auto P = std::make_unique<TPictureProbe>();
    P->Files = {{"", PNG(QColor(255, 0, 0)), "red.png"}};
    Form.WorkArea().Add(std::move(P));
    Form.SaveSVG = [&](const std::string&, const std::string&) { return std::optional<std::string>(Folder / "talk"); };
    Form.GenerateSVG1Click();
    W = Form.WorkArea().PageWidth;
    H = Form.WorkArea().PageHeight;
    Form.Modified = false;
  }
  SetMessageAnswerer(nullptr);
  ASSERT_TRUE(FileExists(Folder / "red.png"));
  // The main window exports full screen: the page alone.
  ASSERT_TRUE(Browser.Open(Folder / "talk.SVG", W, H));
  const TRenderedPage Shot = Browser.Screenshot();
  EXPECT_TRUE(Shot.Near(125, 125, RGB(255, 0, 0))) << ColourText(Shot.Pixel(125, 125));
  EXPECT_TRUE(Shot.Near(W - 20, H - 20, RGB(255, 255, 255))) << ColourText(Shot.Pixel(W - 20, H - 20));
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

// A folder that holds the user's own "pic.png" keeps it: the export's copy
// of a picture of that name goes beside it as "pic~2.png", which the SVG
// shows; exporting again finds its own copy there (the same bytes) and
// numbers nothing on.
TEST_P(ExportCommandsInBrowser, TheUsersOwnFileOfAPicturesNameIsKept) {
  SetMessageAnswerer([](const TMessageRequest& R) {
    ADD_FAILURE() << "unexpected box: " << R.Text.toStdString();
    return TModalResult::mrOk;
  });
  InstallPlatformPictures();
  TTempFolder Folder;
  ForceDirectories(Folder / "pictures");
  ForceDirectories(Folder / "out");
  const std::string Mine = PNG(QColor(255, 0, 0)), Shown = PNG(QColor(0, 0, 255));
  ASSERT_TRUE(WriteStringToFile(Folder / "out/pic.png", Mine));
  ASSERT_TRUE(WriteStringToFile(Folder / "pictures/pic.png", Shown));
  std::int32_t W = 0, H = 0;
  {
    TForm1 Form;
    Form.show();
    QCoreApplication::processEvents();
    auto P = TPDFImage::CreateImage(100, 100, Folder / "pictures/pic.png");
    P->PreserveAspect = false;
    P->X2 = 150;
    P->Y2 = 150;
    Form.WorkArea().Add(std::move(P));
    Form.SaveSVG = [&](const std::string&, const std::string&) { return std::optional<std::string>(Folder / "out/talk"); };
    for (int Export = 1; Export <= 2; ++Export) {
      Form.GenerateSVG1Click();
      EXPECT_EQ(ReadFileToString(Folder / "out/pic.png"), Mine) << Export;
      EXPECT_EQ(ReadFileToString(Folder / "out/pic~2.png"), Shown) << Export;
      EXPECT_EQ(Listing(Folder / "out"), (std::vector<std::string>{"pic.png", "pic~2.png", "talk.SVG"})) << Export;
    }
    W = Form.WorkArea().PageWidth;
    H = Form.WorkArea().PageHeight;
    Form.WorkArea().Clear();
    Form.Modified = false;
  }
  SetMessageAnswerer(nullptr);
  PictureLoader = nullptr;
  ResourceManager->Clear();
  ASSERT_TRUE(Browser.Open(Folder / "out/talk.SVG", W, H));
  const TRenderedPage Shot = Browser.Screenshot();
  EXPECT_TRUE(Shot.Near(125, 125, RGB(0, 0, 255))) << ColourText(Shot.Pixel(125, 125));
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

ORNIVEL_IN_EVERY_BROWSER(ExportCommandsInBrowser);

}  // namespace
}  // namespace ornivel::test
