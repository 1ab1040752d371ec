/*
 * Runs real PDF tools (qpdf, MuPDF's mutool, Poppler's pdftoppm and pdfinfo) on test output and
 * turns what they print into test results. Each check writes the bytes into a temporary folder
 * with WithFile, replaces "{}" in a shell command with the quoted path, and runs it through popen
 * with stdout and stderr merged. It then parses the text the tool printed: PPM pixels, pdfinfo
 * lines, qpdf JSON, mutool outline and link lines. The folder object lives only while WithFile
 * runs, so every tool call that needs the file happens inside the lambda handed to it. Checks
 * report either through an AssertionResult or through ADD_FAILURE plus an empty result.
 */
#include "pdf_check.h"

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <tuple>

#include "temp_folder.h"

namespace ornivel::test {

namespace {

// Writes Content as Name into a fresh temporary folder and hands its path to Use.
template <class F>
auto WithFile(const std::string& Content, const std::string& Name, F Use) {
  // Folder goes out of scope when Use returns, so Use must finish all its work with the file
  // inside the call.
  TTempFolder Folder;
  const std::string Path = Folder / Name;
  {
    // The inner scope closes Out, so the content is flushed to disk before the tool reads it.
    std::ofstream Out(Path, std::ios::binary);
    Out << Content;
  }
  return Use(Path);
}

template <class F>
auto WithPDFFile(const std::string& PDF, F Use) {
  return WithFile(PDF, "doc.pdf", Use);
}

TToolRun Run(const std::string& Command) {
  TToolRun R;
  // " 2>&1" sends stderr into the same pipe, so Output holds both streams in the order the tool
  // wrote them.
  FILE* Pipe = ::popen((Command + " 2>&1").c_str(), "r");
  if (!Pipe) {
    R.ExitCode = -1;
    R.Output = "cannot run: " + Command;
    return R;
  }
  char Buffer[4096];
  std::size_t Got;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) R.Output.append(Buffer, Got);
  const int Status = ::pclose(Pipe);
  // A tool killed by a signal gets -1, the same code as a popen that could not start.
  R.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return R;
}

std::string Substitute(std::string Command, const std::string& Path) {
  // Every "{}" becomes the path in single quotes. For example, "pdftoppm -r 9 {} {}.render" with
  // /t/doc.pdf becomes "pdftoppm -r 9 '/t/doc.pdf' '/t/doc.pdf'.render", and the shell joins the
  // last word into /t/doc.pdf.render.
  for (std::size_t At; (At = Command.find("{}")) != std::string::npos;) Command.replace(At, 2, "'" + Path + "'");
  return Command;
}

// The lines of Output that report a problem, leaving out what MuPDF says
// about its own build and its page progress.
std::string Complaints(const std::string& Output) {
  std::istringstream In(Output);
  std::string Line, Found;
  while (std::getline(In, Line)) {
    // rfind with position 0 is a prefix test. Progress lines and this one build warning are
    // dropped, and so are blank lines; any other line is a complaint.
    if (Line.rfind("page ", 0) == 0 || Line == "warning: ICC support is not available") continue;
    if (!Line.empty()) Found += Line + "\n";
  }
  return Found;
}

// The next header token of a PPM file, skipping blanks and comments.
std::string PPMToken(std::istream& In) {
  std::string T;
  char C;
  while (In.get(C)) {
    if (C == '#') {
      std::string Comment;
      std::getline(In, Comment);
    } else if (std::isspace(static_cast<unsigned char>(C))) {
      // Breaking on the first blank after a token consumes exactly that one byte. After the max
      // value this leaves the stream on the first binary sample.
      if (!T.empty()) break;
    } else {
      T += C;
    }
  }
  return T;
}

}  // namespace

TToolRun RunCommand(const std::string& Command) { return Run(Command); }

TToolRun RunOnFile(const std::string& Content, const std::string& Name, const std::string& Command) {
  return WithFile(Content, Name, [&](const std::string& Path) { return Run(Substitute(Command, Path)); });
}

TToolRun RunOnPDF(const std::string& PDF, const std::string& Command) { return RunOnFile(PDF, "doc.pdf", Command); }

::testing::AssertionResult ReadersAccept(const std::string& PDF) {
  return WithPDFFile(PDF, [&](const std::string& Path) -> ::testing::AssertionResult {
    const TToolRun Q = Run(Substitute("qpdf --check {}", Path));
    // qpdf runs first; any non-zero exit fails the check with its full output.
    if (Q.ExitCode != 0) return ::testing::AssertionFailure() << "qpdf --check (exit " << Q.ExitCode << "):\n" << Q.Output;
    // With no page list, mutool draws every page and discards the image. Besides a non-zero exit,
    // any line left after Complaints fails the check.
    const TToolRun M = Run(Substitute("mutool draw -F pam -o /dev/null {}", Path));
    const std::string MC = Complaints(M.Output);
    if (M.ExitCode != 0 || !MC.empty())
      return ::testing::AssertionFailure() << "mutool draw (exit " << M.ExitCode << "):\n" << M.Output;
    // pdftoppm draws every page at 9 dots per inch into files beside doc.pdf. Any printed output
    // at all counts as a failure.
    const TToolRun P = Run(Substitute("pdftoppm -r 9 {} {}.render", Path));
    if (P.ExitCode != 0 || !P.Output.empty())
      return ::testing::AssertionFailure() << "pdftoppm (exit " << P.ExitCode << "):\n" << P.Output;
    return ::testing::AssertionSuccess();
  });
}

TColor TRenderedPage::Pixel(std::int32_t X, std::int32_t Y) const {
  // The set top byte marks a pixel outside the page; Near rejects it with C >> 24.
  if (X < 0 || Y < 0 || X >= Width || Y >= Height) return 0xFF000000;  // no such pixel
  // Three bytes per pixel, rows top down: X 2, Y 1 on a page 10 wide gives (10 + 2) * 3 = 36.
  const std::size_t At = (std::size_t(Y) * std::size_t(Width) + std::size_t(X)) * 3;
  return RGB(Samples[At], Samples[At + 1], Samples[At + 2]);
}

bool TRenderedPage::Near(std::int32_t X, std::int32_t Y, TColor Expected, int Tolerance) const {
  const TColor C = Pixel(X, Y);
  if (C >> 24) return false;
  // Both differences are checked, so the test is |A - B| <= Tolerance. For example, 200 against
  // 205 passes with the default 8.
  auto Close = [Tolerance](int A, int B) { return A - B <= Tolerance && B - A <= Tolerance; };
  return Close(RedOf(C), RedOf(Expected)) && Close(GreenOf(C), GreenOf(Expected)) &&
         Close(BlueOf(C), BlueOf(Expected));
}

TRenderedPage RenderPage(const std::string& PDF, int PageNumber, TPageReader Reader) {
  return WithPDFFile(PDF, [&](const std::string& Path) {
    TRenderedPage Page;
    const std::string N = std::to_string(PageNumber);
    const bool Poppler = Reader == TPageReader::Poppler;
    const char* const Tool = Poppler ? "pdftoppm" : "mutool draw";
    // -singlefile stops pdftoppm from adding the page number, so both readers write Path.page.ppm,
    // the name opened below.
    const TToolRun R = Run(Substitute(Poppler ? "pdftoppm -r 72 -f " + N + " -l " + N + " -singlefile {} {}.page"
                                              : "mutool draw -q -r 72 -F ppm -o {}.page.ppm {} " + N,
                                      Path));
    if (R.ExitCode != 0) {
      ADD_FAILURE() << Tool << " (exit " << R.ExitCode << "):\n" << R.Output;
      return Page;
    }
    std::ifstream In(Path + ".page.ppm", std::ios::binary);
    if (PPMToken(In) != "P6") {
      ADD_FAILURE() << Tool << " wrote no PPM file";
      return Page;
    }
    const int W = std::stoi(PPMToken(In)), H = std::stoi(PPMToken(In)), Max = std::stoi(PPMToken(In));
    // Only one-byte samples are read; a larger max value would mean two bytes per channel.
    if (Max != 255) {
      ADD_FAILURE() << "PPM with samples up to " << Max;
      return Page;
    }
    Page.Samples.resize(std::size_t(W) * std::size_t(H) * 3);
    In.read(reinterpret_cast<char*>(Page.Samples.data()), std::streamsize(Page.Samples.size()));
    // On a short read the samples are cleared and Width stays 0, so every Pixel of the returned
    // page reports a missing pixel.
    if (In.gcount() != std::streamsize(Page.Samples.size())) {
      ADD_FAILURE() << "PPM file cut short";
      Page.Samples.clear();
      return Page;
    }
    // Width and Height are set only after the samples are complete.
    Page.Width = W;
    Page.Height = H;
    return Page;
  });
}

std::string InfoEntry(const std::string& PDF, const std::string& Key) {
  const TToolRun R = RunOnPDF(PDF, "pdfinfo -enc UTF-8 {}");
  std::istringstream In(R.Output);
  std::string Line;
  while (std::getline(In, Line)) {
    // A line counts only when it starts with Key followed by a colon. pdfinfo pads after the
    // colon, so "Title:     Report" yields "Report", and a key with nothing after it yields an
    // empty string.
    if (Line.rfind(Key + ":", 0) != 0) continue;
    std::size_t At = Line.find_first_not_of(' ', Key.size() + 1);
    return At == std::string::npos ? std::string() : Line.substr(At);
  }
  ADD_FAILURE() << "pdfinfo shows no " << Key << ":\n" << R.Output;
  return "";
}

std::vector<std::string> QpdfTitles(const std::string& PDF) {
  const TToolRun R = RunOnPDF(PDF, "qpdf --json --json-key=qpdf {}");
  static const std::string Key = "\"/Title\": \"";
  std::vector<std::string> Titles;
  std::istringstream In(R.Output);
  std::string Line;
  while (std::getline(In, Line)) {
    const std::size_t At = Line.find(Key);
    // The title runs from after the key to the last double quote on the line, so one /Title per
    // line is assumed and JSON escapes stay as printed. For example, the line "/Title": "u:Intro",
    // yields u:Intro.
    const std::size_t End = Line.rfind('"');
    if (At != std::string::npos && End >= At + Key.size()) Titles.push_back(Line.substr(At + Key.size(), End - At - Key.size()));
  }
  // The exit code is checked after parsing, so the titles found are still returned on failure.
  if (R.ExitCode != 0) ADD_FAILURE() << "qpdf --json failed:\n" << R.Output;
  return Titles;
}

std::vector<std::pair<int, std::string>> OutlineEntries(const std::string& PDF) {
  // mutool prints one line per entry: a mark, one tab per level, the title in
  // double quotes, a tab and the destination.
  const TToolRun R = RunOnPDF(PDF, "mutool show {} outline");
  std::vector<std::pair<int, std::string>> Entries;
  std::istringstream In(R.Output);
  std::string Line;
  while (std::getline(In, Line)) {
    const std::size_t Open = Line.find('"');
    const std::size_t Close = Line.rfind('"');
    // Lines without a pair of double quotes are not entries and are skipped.
    if (Open == std::string::npos || Close <= Open) continue;
    int Tabs = 0;
    for (std::size_t i = 0; i < Open; ++i)
      if (Line[i] == '\t') ++Tabs;
    // The mark is followed by one tab per level and top-level entries have one tab, hence the
    // minus one. For example, a mark, two tabs and "Sub" gives (1, "Sub").
    Entries.emplace_back(Tabs - 1, Line.substr(Open + 1, Close - Open - 1));
  }
  return Entries;
}

void PrintTo(const TPageLink& Link, std::ostream* Out) {
  *Out << "(" << Link.Area.Left << "," << Link.Area.Top << ")-(" << Link.Area.Right << "," << Link.Area.Bottom
       << ") -> " << Link.Target;
}

TPageLinks PageLinks(const std::string& PDF, int PageNumber) {
  TTempFolder Folder;
  const std::string Script = Folder / "links.js";
  {
    // One line per link: the four bounds (MuPDF's page space has y growing
    // downwards), a blank and the target.
    std::ofstream Out(Script);
    // PageNumber counts from 1, but loadPage takes an index from 0. scriptArgs[0] is the PDF path
    // that follows the script on the command line.
    Out << "var page = new Document(scriptArgs[0]).loadPage(" << PageNumber - 1 << ");\n"
        << "var links = page.getLinks();\n"
        << "for (var i = 0; i < links.length; ++i) print('link ' + links[i].bounds.join(',') + ' ' + links[i].uri);\n";
  }
  // The script path is quoted by hand, because Substitute replaces only "{}".
  const TToolRun R = RunOnPDF(PDF, "mutool run '" + Script + "' {}");
  TPageLinks Links;
  if (R.ExitCode != 0) {
    ADD_FAILURE() << "mutool run (exit " << R.ExitCode << "):\n" << R.Output;
    return Links;
  }
  std::istringstream In(R.Output);
  std::string Line;
  while (std::getline(In, Line)) {
    // Any other printed line fails the test, but the remaining lines are still parsed.
    if (Line.rfind("link ", 0) != 0) {
      ADD_FAILURE() << "mutool run printed: " << Line;
      continue;
    }
    const std::size_t Blank = Line.find(' ', 5);
    std::istringstream Bounds(Line.substr(5, Blank - 5));
    double B[4] = {0, 0, 0, 0};
    char Comma;
    // Each Comma read absorbs one separator of the bounds that join(',') printed.
    Bounds >> B[0] >> Comma >> B[1] >> Comma >> B[2] >> Comma >> B[3];
    // Rounds half away from zero: 10.5 gives 11 and -2.5 gives -3.
    auto Whole = [](double V) { return std::int32_t(V < 0 ? V - 0.5 : V + 0.5); };
    Links.push_back({{Whole(B[0]), Whole(B[1]), Whole(B[2]), Whole(B[3])},
                     Blank == std::string::npos ? "" : Line.substr(Blank + 1)});
  }
  return Links;
}

::testing::AssertionResult XrefPointsAtObjects(const std::string& PDF) {
  const TXrefParse X = ParseXref(PDF);
  // ParseXref has already checked the 20-byte lines, startxref and the trailer's /Size; this loop
  // adds the per-entry checks.
  if (!X.Problem.empty()) return ::testing::AssertionFailure() << X.Problem;
  for (std::size_t n = 0; n < X.Entries.size(); ++n) {
    const auto& [Offset, Generation, Kind] = X.Entries[n];
    const std::string Head = std::to_string(n) + " 0 obj";
    // A number is in use when "N 0 obj" starts some line of the file; object 0 never is.
    const bool InUse = n > 0 && PDF.find("\n" + Head) != std::string::npos;
    if (Kind == 'f') {
      // A free entry must read 0000000000 65535 f and belong to a number no object uses.
      if (Offset != 0 || Generation != 65535 || InUse)
        return ::testing::AssertionFailure() << "free entry " << n << " for an object in use";
    } else if (Generation != 0 || ObjectAt(PDF, Offset, std::int64_t(n)).empty()) {
      return ::testing::AssertionFailure() << "entry " << n << " at " << Offset << " points at '"
                                           << PDF.substr(std::size_t(Offset), 12) << "'";
    }
  }
  return ::testing::AssertionSuccess();
}

std::string Inflate(const std::string& Stream) {
  std::optional<std::string> Out = InflateStream(Stream);
  // After a failure the empty string lets the test carry on to its other checks.
  if (!Out) ADD_FAILURE() << "damaged or incomplete zlib stream";
  return Out.value_or("");
}

std::string ColourText(TColor C) {
  char Buffer[16];
  // Two uppercase hexadecimal digits per channel: red 255, green 128, blue 0 gives "FF8000".
  std::snprintf(Buffer, sizeof Buffer, "%02X%02X%02X", RedOf(C), GreenOf(C), BlueOf(C));
  return Buffer;
}

}  // namespace ornivel::test
