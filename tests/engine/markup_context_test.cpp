#include "markup_context.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <regex>

#include "constants.h"
#include "temp_folder.h"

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

// Locales built for the test with localedef into a folder of its own and
// found through LOCPATH, since few machines have them all; the C locale is
// put back at the end.
class LocalDates : public WorkAreaMarkup {
 protected:
  void TearDown() override {
    std::setlocale(LC_ALL, Old.c_str());
    if (OldPath) ::setenv("LOCPATH", OldPath->c_str(), 1);
    else ::unsetenv("LOCPATH");
    WorkAreaMarkup::TearDown();
  }
  bool Use(const std::string& Name) {
    const std::string Base = Name.substr(0, Name.find('.'));
    const std::string Command = "localedef -i " + Base + " -f UTF-8 " + Folder.Path() + Name + " >/dev/null 2>&1";
    if (std::system(Command.c_str()) > 1) return false;  // 1: made, with warnings
    ::setenv("LOCPATH", Folder.Path().c_str(), 1);
    return std::setlocale(LC_ALL, Name.c_str()) != nullptr;
  }
  test::TTempFolder Folder;
  std::string Old = std::setlocale(LC_ALL, nullptr);
  std::optional<std::string> OldPath = std::getenv("LOCPATH") ? std::optional<std::string>(std::getenv("LOCPATH")) : std::nullopt;
};

TEST_F(LocalDates, TheLocalesTextIsCodePageTextOrTheNumericForm) {
  const struct {
    const char* Locale;
    const char* Date;  // the forms the texts take
    const char* Time;
  } Cases[] = {
      {"ja_JP.UTF-8", R"(\d{4}-\d{2}-\d{2})", R"(\d{2}:\d{2}:\d{2})"},  // 2026年12月16日, 11時28分05秒
      {"el_GR.UTF-8", R"(\d{1,2}/\d{2}/\d{4})", R"(\d{2}:\d{2}:\d{2})"},  // 11:28:05 μμ
      {"de_DE.UTF-8", R"(\d{2}\.\d{2}\.\d{4})", R"(\d{2}:\d{2}:\d{2})"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Locale);
    ASSERT_TRUE(Use(C.Locale));
    EXPECT_TRUE(std::regex_match(Context.DateText(), std::regex(C.Date))) << Context.DateText();
    EXPECT_TRUE(std::regex_match(Context.TimeText(), std::regex(C.Time))) << Context.TimeText();
    const std::string Shown = Coded("<#date> <#time>");
    EXPECT_TRUE(std::regex_match(Shown, std::regex(std::string(C.Date) + " " + C.Time))) << Shown;
  }
}

}  // namespace
}  // namespace ornivel
