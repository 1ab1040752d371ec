// The written SVG in Chromium and Firefox, as a user meets it: what the page
// shows, the navigation buttons, the outline pane and the full-screen
// drawing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "browser_check.h"
#include "svg_fixture.h"
#include "temp_folder.h"

namespace ornivel {
namespace {

using test::TBrowser;
using test::TRenderedPage;

constexpr TColor Background = RGB(0xE0, 0xF0, 0xFF);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Green = RGB(0, 160, 0);
constexpr TColor Grey = RGB(128, 128, 128);
constexpr TColor Yellow = RGB(255, 255, 0);
constexpr TColor White = RGB(255, 255, 255);

// Three exported pages, each with a box of its own colour, and a master with
// a grey bar between the first and the second; outline entries on the first
// and the last.
class SVGWriterInBrowser : public test::TInEveryBrowser<test::SVGWriterFixture> {
 protected:
  void SetUp() override {
    TInEveryBrowser::SetUp();
    DocumentInfo.Background = Background;
    Box(10, 20, 110, 70, Blue);
    NewPage(false, true);
    Box(0, 300, 432, 324, Grey);
    NewPage();
    Box(50, 50, 100, 100, Red);
    NewPage(false);
    Box(200, 100, 300, 200, Green);
    for (TPage& P : W.Pages) P.MinorOutline.clear();
    W.Pages[0].MajorOutline = "Start";
    W.Pages[3].MajorOutline = "End";
  }

  // Exports and opens the drawing; false when the browser cannot show it.
  bool Show() {
    const TSVGOutput Out = Generate();
    const ::testing::AssertionResult Opened = Browser.OpenSVG(Out, Folder);
    EXPECT_TRUE(Opened);
    return Opened;
  }

  // The page number in the yellow box and the ids of the page groups that
  // are not hidden.
  std::string Shown() {
    return Browser.Evaluate(
        "document.getElementById('_pn_').textContent + ' ' + Array.from(document.querySelectorAll('g[id^=Page]'))"
        ".filter(g => getComputedStyle(g).visibility != 'hidden').map(g => g.id).join()");
  }

  // Each (x, y, colour) is what the screenshot shows there.
  static void Shows(const TRenderedPage& Shot, std::initializer_list<std::tuple<int, int, TColor>> Expected) {
    for (auto [X, Y, C] : Expected)
      EXPECT_TRUE(Shot.Near(X, Y, C, 12))
          << X << "," << Y << " is " << test::ColourText(Shot.Pixel(X, Y)) << " not " << test::ColourText(C);
  }

  test::TTempFolder Folder;
};

// The page origin in the drawing with the outline pane: 151 to the right.
constexpr int X0 = 151;
// The navigation pane's top, and its buttons' centres.
constexpr int NavY = 324 + 17;
constexpr int FirstX = X0 + 17, PreviousX = X0 + 46, NextX = X0 + 104, LastX = X0 + 133;

TEST_P(SVGWriterInBrowser, FirstPageShowsWithItsPanes) {
  ASSERT_TRUE(Show());
  const TRenderedPage Shot = Browser.Screenshot();
  EXPECT_EQ(Shot.Width, 432 + 151);
  EXPECT_EQ(Shot.Height, 324 + 35);
  Shows(Shot, {
                  {X0 + 400, 250, Background},
                  {X0 + 60, 45, Blue},
                  {X0 + 75, 75, Background},   // the red box is on the second page
                  {X0 + 200, 310, Background},  // the first page uses no master
                  {X0 + 66, 324 + 8, Yellow},   // the number box
                  {X0 + 300, 324 + 20, White},  // the navigation pane
                  {20, 300, White},             // the outline pane
              });
  EXPECT_EQ(Shown(), "1 Page0");
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

// Every button, at the ends too, with the arrow under the pointer.
TEST_P(SVGWriterInBrowser, ButtonsTurnThePagesAndStopAtTheEnds) {
  ASSERT_TRUE(Show());
  const std::tuple<int, std::string> Clicks[] = {
      {PreviousX, "1 Page0"}, {NextX, "2 Page1"}, {NextX, "3 Page2"}, {NextX, "3 Page2"}, {PreviousX, "2 Page1"},
      {FirstX, "1 Page0"},    {FirstX, "1 Page0"}, {LastX, "3 Page2"}, {LastX, "3 Page2"},
  };
  for (const auto& [X, Expected] : Clicks) {
    Browser.Click(X, NavY);
    EXPECT_EQ(Shown(), Expected) << "after a click at " << X;
  }
  Browser.Click(PreviousX, NavY);
  ASSERT_EQ(Shown(), "2 Page1");
  Shows(Browser.Screenshot(), {{X0 + 75, 75, Red}, {X0 + 200, 310, Grey}, {X0 + 60, 45, Background}});
  EXPECT_FALSE(Browser.Reloaded());
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

TEST_P(SVGWriterInBrowser, OutlineEntryShowsItsPageWithoutReloading) {
  ASSERT_TRUE(Show());
  std::istringstream Centre(Browser.Evaluate(
      "(r => (r.left + r.width / 2) + ' ' + (r.top + r.height / 2))"
      "(Array.from(document.querySelectorAll('#Outlines a')).find(a => a.textContent == 'End').getBoundingClientRect())"));
  double X = 0, Y = 0;
  ASSERT_TRUE(Centre >> X >> Y);
  EXPECT_LT(X, 150);
  Browser.Click(X, Y);
  EXPECT_FALSE(Browser.Reloaded());
  EXPECT_EQ(Shown(), "3 Page2");
  Shows(Browser.Screenshot(), {{X0 + 250, 150, Green}, {X0 + 60, 45, Background}});
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

TEST_P(SVGWriterInBrowser, FullScreenShowsThePageAlone) {
  W.FullScreen = true;
  ASSERT_TRUE(Show());
  const TRenderedPage Shot = Browser.Screenshot();
  EXPECT_EQ(Shot.Width, 432);
  EXPECT_EQ(Shot.Height, 324);
  Shows(Shot, {{60, 45, Blue}, {1, 1, Background}, {430, 322, Background}, {20, 300, Background}});
  EXPECT_EQ(Browser.Evaluate("document.querySelectorAll('#NavPane, #Outlines').length"), "0");
  // The script still turns the pages.
  EXPECT_EQ(Browser.Evaluate("ChangePage(2), _p"), "2");
  EXPECT_EQ(Browser.Evaluate("ChangePage(3), _p"), "2");
  Shows(Browser.Screenshot(), {{250, 150, Green}, {60, 45, Background}});
  EXPECT_EQ(Browser.ConsoleErrors(), "");
}

// The processes this test program started and theirs, with their environment.
std::vector<std::vector<std::string>> DescendantsEnvironments() {
  std::map<pid_t, pid_t> Parents;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc")) {
    const std::string Name = Entry.path().filename().string();
    if (Name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream Status(Entry.path() / "status");
    for (std::string Line; std::getline(Status, Line);)
      if (Line.rfind("PPid:", 0) == 0) Parents[std::stoi(Name)] = std::stoi(Line.substr(5));
  }
  std::vector<std::vector<std::string>> Found;
  for (const auto& [Pid, Parent] : Parents) {
    pid_t Up = Parent;
    for (int Depth = 0; Up > 1 && Up != ::getpid() && Depth < 64; ++Depth) Up = Parents.count(Up) ? Parents[Up] : 0;
    if (Up != ::getpid()) continue;
    std::ifstream In("/proc/" + std::to_string(Pid) + "/environ", std::ios::binary);
    std::vector<std::string> Variables;
    for (std::string Variable; std::getline(In, Variable, '\0');) Variables.push_back(Variable);
    if (!Variables.empty()) Found.push_back(Variables);
  }
  return Found;
}

TEST_P(SVGWriterInBrowser, TheBrowserKeepsItsFilesOutOfTheUsersHome) {
  ASSERT_TRUE(Show());
  const char* Home = std::getenv("HOME");
  const auto Processes = DescendantsEnvironments();
  int Homes = 0;
  for (const auto& Variables : Processes) {
    std::map<std::string, std::string> Env;
    for (const std::string& V : Variables) Env[V.substr(0, V.find('='))] = V.substr(V.find('=') + 1);
    // The browser's sandboxed helpers start with no environment at all.
    if (!Env.count("HOME")) continue;
    ++Homes;
    const std::string Own = Env["HOME"];
    EXPECT_NE(std::filesystem::path(Own).lexically_normal(), std::filesystem::path(Home ? Home : "/").lexically_normal());
    EXPECT_TRUE(std::filesystem::is_directory(Own)) << Own;
    for (const char* Folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      EXPECT_EQ(Env[Folder].rfind(Own, 0), 0u) << Folder << "=" << Env[Folder];
  }
  EXPECT_GT(Homes, 0);  // the driver, the browser and its main helpers at least
}

ORNIVEL_IN_EVERY_BROWSER(SVGWriterInBrowser);

}  // namespace
}  // namespace ornivel
