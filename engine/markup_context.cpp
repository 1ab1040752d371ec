#include "markup_context.h"

#include <ctime>

#include "constants.h"

namespace ornivel {

namespace {

std::string NowText(const char* Format) {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  char Buffer[128];
  const std::size_t N = std::strftime(Buffer, sizeof Buffer, Format, &Local);
  return std::string(Buffer, N);
}

}  // namespace

std::string TWorkAreaMarkupContext::UserName() const { return EnvironmentInfo.UserName; }

std::string TWorkAreaMarkupContext::DateText() const { return NowText("%x"); }

std::string TWorkAreaMarkupContext::TimeText() const { return NowText("%X"); }

std::string TWorkAreaMarkupContext::PageTitle() const {
  if (Area.Page < 0 || Area.Page >= Area.PageCount()) return {};
  return Area.Pages[std::size_t(Area.Page)].Title;
}

std::string TWorkAreaMarkupContext::PageNumberText(int Origin, int Style) const {
  return Area.PageNumberText(Area.Page, Origin, Style);
}

int TWorkAreaMarkupContext::PageCount() const { return Area.PageCount(); }

int TWorkAreaMarkupContext::GetAbsolutePage(int Index) const { return Area.GetAbsolutePage(Index); }

}  // namespace ornivel
