#include "markup_context.h"

#include "constants.h"
#include "local_time.h"

namespace ornivel {

std::string TWorkAreaMarkupContext::UserName() const { return EnvironmentInfo.UserName; }

// The user's short date and long time; in a locale whose text the code page
// cannot hold, the international numeric forms.
std::string TWorkAreaMarkupContext::DateText() const { return LocalTimeText("%x", "%Y-%m-%d"); }

std::string TWorkAreaMarkupContext::TimeText() const { return LocalTimeText("%X", "%H:%M:%S"); }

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
