// Fuzzing the text markup and line breaking: four bytes choose the box width,
// face and size, the rest is the text as typed. A coded string far longer
// than its text is a finding too: one field must never fill megabytes.
#include <cstdlib>
#include <string>

#include "engine_once.h"
#include "fuzz_entry.h"
#include "markup_context.h"
#include "ornivel_canvas.h"
#include "text_layout.h"

ORNIVEL_FUZZ_ENTRY(markup) {
  using namespace ornivel;
  fuzz::StartEngineOnce();
  if (Size < 4) return;
  static TOrnivelCanvas* const Area = [] {
    auto* A = new TOrnivelCanvas;
    A->SetPageCount(3);
    A->Pages[1].IsMaster = true;
    A->Pages[2].Title = "Title & <more>";
    A->SetPage(2);
    return A;
  }();
  const TWorkAreaMarkupContext Context(*Area);
  TTextLayout Layout;
  const int Width = std::int16_t(Data[0] | Data[1] << 8);
  Layout.FontIndex = Data[2] % std::int32_t(FontTable.size());
  Layout.Size = 1000 * (1 + Data[3] % 96);
  const std::string Text(reinterpret_cast<const char*>(Data + 4), Size - 4);
  Layout.SetText(Text);
  const std::string Coded = Layout.ParseMarkup(Text, 1, Context);
  if (Coded.size() > 16 * Text.size() + 256) std::abort();
  Layout.WrapText(Coded, Width);
}
