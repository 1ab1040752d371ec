// The export tool reads documents saved by the editor's code and writes PDF
// and SVG that real readers take.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "document_fixture.h"
#include "filestuf.h"
#include "pdf_check.h"
#include "svg_check.h"
#include "temp_folder.h"

namespace ornivel::test {
namespace {

struct TRun {
  int ExitCode = -1;
  std::string Output;
};

const std::string Tool = std::string(ORNIVEL_BINARY_DIR) + "/tools/ornivel-export";

TRun RunCommand(const std::string& Command) {
  TRun Run;
  FILE* Pipe = ::popen(Command.c_str(), "r");
  if (!Pipe) return Run;
  char Buffer[4096];
  for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Run.Output.append(Buffer, N);
  const int Status = ::pclose(Pipe);
  Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Run;
}

TRun RunExport(const std::string& Arguments) { return RunCommand(Tool + " " + Arguments + " 2>&1"); }

std::string Quoted(const std::string& S) { return "'" + S + "'"; }

class ExportTool : public testing::Test {
 protected:
  TTempFolder Folder;
  std::string In = Folder / "in.ovd";
  std::string Out = Folder / "out.pdf";

  void Save(TTestDocument& Doc) { ASSERT_EQ(SaveDocumentFile(Doc.Parts(), In, nullptr).Result, TSaveResult::Saved); }
  TRun Export() { return RunExport(Quoted(In) + " " + Quoted(Out)); }
};

TEST_F(ExportTool, WritesAPDFThatReadersTakeFromASavedDocument) {
  TTestDocument Doc;
  FillSampleDocument(Doc);
  Save(Doc);
  const TRun Run = Export();
  ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
  const std::string PDF = ReadFileToString(Out);
  EXPECT_TRUE(ReadersAccept(PDF));
  EXPECT_EQ(InfoEntry(PDF, "Pages"), "2");  // the master page is not exported
  EXPECT_EQ(InfoEntry(PDF, "Title"), "Sample");
  // The first exported page shows its master's bar across the top.
  const TRenderedPage Page = RenderPage(PDF, 1);
  EXPECT_EQ(Page.Width, 640);
  EXPECT_TRUE(Page.Near(300, 20, RGB(10, 20, 30)));
  // The second page's text box.
  EXPECT_NE(test::RunOnPDF(PDF, "pdftotext -f 2 -l 2 {} -").Output.find("Large words"), std::string::npos);
}

TEST_F(ExportTool, WritesAnSVGFromASavedDocument) {
  TTestDocument Doc;
  FillSampleDocument(Doc);
  Save(Doc);
  for (const char* Name : {"out.svg", "OUT.SVG"}) {
    Out = Folder / Name;
    const TRun Run = Export();
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    const std::string SVG = ReadFileToString(Out);
    EXPECT_TRUE(XmllintAccepts(SVG));
    EXPECT_NE(SVG.find("<title>Sample</title>"), std::string::npos);
    EXPECT_NE(SVG.find("var _np=2;"), std::string::npos);  // the master page is not exported
  }
}

TEST_F(ExportTool, WritesTheEmptyDocument) {
  TTestDocument Doc;
  Save(Doc);
  const TRun Run = Export();
  ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
  EXPECT_TRUE(ReadersAccept(ReadFileToString(Out)));
}

// Qt's libraries come in with a document's first picture only: starting
// the tool loads none of them.
TEST_F(ExportTool, NeedsNoQtLibraryToStart) {
  const TRun Needed = RunCommand("readelf -d " + Tool);
  ASSERT_EQ(Needed.ExitCode, 0) << Needed.Output;
  ASSERT_NE(Needed.Output.find("(NEEDED)"), std::string::npos) << Needed.Output;
  EXPECT_EQ(Needed.Output.find("libQt"), std::string::npos) << Needed.Output;
}

TEST_F(ExportTool, FailsWithAReason) {
  const std::string Damaged = Folder / "damaged.ovd";
  ASSERT_TRUE(WriteScrambledFile(Damaged, "OVD\x01 short"));
  TTestDocument MastersOnly;
  MastersOnly.WorkArea.Pages[0].IsMaster = true;
  Save(MastersOnly);
  const struct {
    const char* What;
    std::string Arguments;
    int ExitCode;
    const char* Reason;
  } Cases[] = {
      {"no arguments", "", 2, "usage"},
      {"one argument", Quoted(In), 2, "usage"},
      {"missing input", Quoted(Folder / "missing.ovd") + " " + Quoted(Out), 1, "cannot load"},
      {"damaged input", Quoted(Damaged) + " " + Quoted(Out), 1, "cannot load"},
      {"nothing to export", Quoted(In) + " " + Quoted(Out), 1, "cannot make the PDF"},
      {"unwritable output", Quoted(In) + " " + Quoted(Folder / "missing/out.pdf"), 1, "cannot"},
      {"unwritable SVG output", Quoted(In) + " " + Quoted(Folder / "missing/out.svg"), 1, "cannot write"},
      {"other output kind", Quoted(In) + " " + Quoted(Folder / "out.txt"), 1, "must be .pdf or .svg"},
  };
  for (const auto& C : Cases) {
    const TRun Run = RunExport(C.Arguments);
    EXPECT_EQ(Run.ExitCode, C.ExitCode) << C.What << ": " << Run.Output;
    EXPECT_NE(Run.Output.find(C.Reason), std::string::npos) << C.What << ": " << Run.Output;
  }
  EXPECT_TRUE(FindFiles(Folder / "*.pdf", faAnyFile, false).empty());
  EXPECT_TRUE(FindFiles(Folder / "*.svg", faAnyFile, false).empty());
}

// The tool's tuned heap gets through where the allocator's own does: under
// a bound on the address space, blocks that the default heap gives are
// given by the tuned one too. (The heap on its own, in a program without
// the sanitizers, whose allocator would stand in for the tuned one.)
TEST(ExportToolHeap, GetsThroughWhereTheDefaultHeapDoes) {
  const std::string Probe = std::string(ORNIVEL_BINARY_DIR) + "/tests/huge_page_heap_probe";
  for (const char* Heap : {"default", "tuned"}) {
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      const rlimit Bound{rlim_t(450) << 20, rlim_t(450) << 20};
      ::setrlimit(RLIMIT_AS, &Bound);
      ::execl(Probe.c_str(), Probe.c_str(), Heap, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Heap << " heap, wait status " << Status;
  }
}

}  // namespace
}  // namespace ornivel::test
