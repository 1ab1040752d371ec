#include "markup_context.h"

#include <gtest/gtest.h>

#include "constants.h"

namespace ornivel {
namespace {

// A master page, then two slides: the live values follow the work area's
// current page.
class WorkAreaMarkup : public ::testing::Test {
 protected:
  void SetUp() override {
    Area.AddPage(0, true, true);  // master at 0, the first slide moves to 1
    Area.AddPage(2, true, false);
    Area.Pages[1].Title = "Intro";
    Area.Pages[2].Title = "Plans";
    EnvironmentInfo.UserName = "Ada";
  }
  void TearDown() override { EnvironmentInfo.UserName.clear(); }

  std::string Coded(const std::string& Source) {
    TTextMarkup Text;
    Text.Style = 0;
    return Text.ParseMarkup(Source, 1, Context);
  }

  TOrnivelCanvas Area;
  TWorkAreaMarkupContext Context{Area};
};

TEST_F(WorkAreaMarkup, LiveValuesReadTheCurrentPage) {
  Area.SetPage(2);
  EXPECT_EQ(Coded("<#title> <#page> of <#user>"), "Plans 2 of Ada");
  Area.SetPage(1);
  EXPECT_EQ(Coded("<#title> <#page style=roman>"), "Intro I");
  Area.SetPage(0);
  EXPECT_EQ(Coded("<#page>"), "X");
}

TEST_F(WorkAreaMarkup, CountsAndNumbersComeFromTheWorkArea) {
  EXPECT_EQ(Context.PageCount(), 3);
  EXPECT_EQ(Context.GetAbsolutePage(0), 0);
  EXPECT_EQ(Context.GetAbsolutePage(2), 2);
  EXPECT_EQ(Context.GetAbsolutePage(3), -1);
}

TEST_F(WorkAreaMarkup, DateAndTimeAreNotEmpty) {
  EXPECT_FALSE(Context.DateText().empty());
  EXPECT_FALSE(Context.TimeText().empty());
}

}  // namespace
}  // namespace ornivel
