// What the markup's live values read from a work area: the user name, the
// date and time, and the current page's title and number.
#pragma once

#include <string>

#include "ornivel_canvas.h"
#include "text_markup.h"

namespace ornivel {

class TWorkAreaMarkupContext final : public TMarkupContext {
 public:
  explicit TWorkAreaMarkupContext(const TOrnivelCanvas& Area) : Area(Area) {}

  std::string UserName() const override;
  // The user's short date and long time formats (the C library's LC_TIME).
  std::string DateText() const override;
  std::string TimeText() const override;
  std::string PageTitle() const override;
  std::string PageNumberText(int Origin, int Style) const override;
  int PageCount() const override;
  int GetAbsolutePage(int Index) const override;

 private:
  const TOrnivelCanvas& Area;
};

}  // namespace ornivel
