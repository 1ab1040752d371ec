// Real browsers for the tests: one headless Chromium and one headless
// Firefox per test program at most, each started by a driver script
// (browser_driver.py through chromium-driver, firefox_driver.py through
// Firefox's own WebDriver BiDi agent), which loads written files (SVG
// documents and the files beside them), evaluates script in them, clicks at
// pixels, presses keys, takes screenshots and reports console errors.
//
// The cases of test suites whose name ends in "InBrowser" run together in
// one process for each browser (tests/CMakeLists.txt), so that they share
// it.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_check.h"
#include "svg_writer.h"
#include "temp_folder.h"

namespace ornivel::test {

enum class TBrowserKind { Chromium, Firefox };

// The browsers a browser test runs in, and their names for test names.
inline const TBrowserKind EveryBrowser[] = {TBrowserKind::Chromium, TBrowserKind::Firefox};
std::string BrowserName(TBrowserKind Kind);
inline void PrintTo(TBrowserKind Kind, std::ostream* Out) { *Out << BrowserName(Kind); }
struct TBrowserParamName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& Info) const {
    return BrowserName(Info.param);
  }
};

class TBrowser {
 public:
  // The program's browser of the kind, started on first use and closed when
  // the program ends. When it cannot start, every call fails the test that
  // makes it.
  static TBrowser& Shared(TBrowserKind Kind);
  // Why a test in this browser cannot run: not empty only when the browser
  // is not installed, and never under CI (CI set), where a missing browser
  // fails the tests instead.
  static std::string Absent(TBrowserKind Kind);

  // Loads the local file Path in a viewport of Width by Height CSS pixels,
  // Scale device pixels to a CSS pixel each way, and waits for it to finish
  // loading.
  ::testing::AssertionResult Open(const std::string& Path, int Width, int Height, int Scale = 1);
  // Writes an export into Folder ("slides.svg" and its picture files beside
  // it, under their names in UTF-8 as the export command writes them) and
  // opens it in a viewport of the size of its view box, so that one
  // unit of the drawing is one CSS pixel (Scale device pixels each way).
  ::testing::AssertionResult OpenSVG(const TSVGOutput& Out, const TTempFolder& Folder, int Scale = 1);
  // String(value) of a JavaScript expression evaluated in the loaded page;
  // fails the test and returns "" when it throws.
  std::string Evaluate(const std::string& Expression);
  // A left mouse click at viewport pixel (X, Y), as a user's.
  void Click(double X, double Y);
  // A press of the key Name ("Tab" or "Enter"), as a user's.
  void Press(const std::string& Name);
  // The viewport in device pixels: pixel (X, Y) is viewport pixel (X, Y)
  // at a scale of 1.
  TRenderedPage Screenshot();
  // The console's errors (uncaught exceptions, failed loads) since the last
  // Open or the last call, one a line; empty when there were none.
  std::string ConsoleErrors();
  // True when the page that the last Open loaded has been left (a reload or
  // a navigation), after giving one that a click started time to begin.
  bool Reloaded();
  // The browser's version, or empty when it did not start.
  const std::string& Version() const { return Version_; }
  // "Chromium" or "Firefox", for messages.
  const std::string& Name() const { return Name_; }

  ~TBrowser();
  TBrowser(const TBrowser&) = delete;
  TBrowser& operator=(const TBrowser&) = delete;

 private:
  explicit TBrowser(TBrowserKind Kind);
  // Sends one command (fields joined by tabs) and returns its answer; false
  // in the pair when the driver reported an error or is gone.
  std::pair<bool, std::string> Command(const std::vector<std::string>& Fields);
  std::string ReadLine();

  // The home, settings, cache and data folders of the driver and the
  // browser: their downloads folder, crash reports, caches and font caches
  // go there and are removed with it, never into the user's home.
  TTempFolder Home_;
  int Pid = -1;
  int ToDriver = -1;
  int FromDriver = -1;
  std::string Buffer;
  std::string Version_;
  std::string Name_;
  std::string StartError;
};

// A fixture whose tests (TEST_P) run once in each browser, each skipped,
// saying why, where its browser is absent; ORNIVEL_IN_EVERY_BROWSER(Suite)
// makes them.
template <class Fixture>
class TInEveryBrowser : public Fixture, public ::testing::WithParamInterface<TBrowserKind> {
 protected:
  void SetUp() override {
    if (const std::string Why = TBrowser::Absent(GetParam()); !Why.empty()) GTEST_SKIP() << Why;
    Fixture::SetUp();
  }

  TBrowser& Browser = TBrowser::Shared(GetParam());
};

#define ORNIVEL_IN_EVERY_BROWSER(Suite)                                                    \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::ValuesIn(::ornivel::test::EveryBrowser), \
                           ::ornivel::test::TBrowserParamName())

}  // namespace ornivel::test
