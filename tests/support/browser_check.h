// A real browser for the tests: one headless Chromium per test program,
// driven through chromium-driver by browser_driver.py, which loads written
// files (SVG documents and the files beside them), evaluates script in them,
// clicks at pixels, takes screenshots and reports console errors.
//
// Test suites whose name ends in "InBrowser" run together in one process
// (tests/CMakeLists.txt), so that they share the one browser.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_check.h"
#include "svg_writer.h"
#include "temp_folder.h"

namespace ornivel::test {

class TBrowser {
 public:
  // The program's browser, started on first use and closed when the program
  // ends. When it cannot start, every call fails the test that makes it.
  static TBrowser& Shared();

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

  ~TBrowser();
  TBrowser(const TBrowser&) = delete;
  TBrowser& operator=(const TBrowser&) = delete;

 private:
  TBrowser();
  // Sends one command (fields joined by tabs) and returns its answer; false
  // in the pair when the driver reported an error or is gone.
  std::pair<bool, std::string> Command(const std::vector<std::string>& Fields);
  std::string ReadLine();

  int Pid = -1;
  int ToDriver = -1;
  int FromDriver = -1;
  std::string Buffer;
  std::string Version_;
  std::string StartError;
};

}  // namespace ornivel::test
