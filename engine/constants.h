// Types and program-wide tables shared by the engine and the editor: the font
// table with the five built-in faces, the dash table, the default tab rack,
// the document and environment records and the settings versions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "types.h"

namespace ornivel {

class TPDFGradient;

// Alternating dash and gap lengths in units of the line width; empty = solid.
using TDashPattern = std::vector<std::uint8_t>;
using TDashTable = std::vector<TDashPattern>;

// Tab stop positions in points from the start of a line, ascending.
using TTabRack = std::vector<std::int32_t>;

// Advance widths in thousandths of an em, for character codes 32 ... 255.
constexpr int FirstWidthCode = 32;
constexpr int WidthCount = 224;
using TWidths = std::array<std::int32_t, WidthCount>;

struct TPostScriptFont {
  std::string FontName;  // PDF base-font name; empty: the variant does not exist
  TWidths Widths{};      // index = character code - 32

  std::int32_t Width(std::uint8_t Code) const {
    return Code < FirstWidthCode ? 0 : Widths[Code - FirstWidthCode];
  }
};

struct TPostScriptFontFace {
  TPostScriptFont Regular;
  TPostScriptFont Bold;
  TPostScriptFont Italic;
  TPostScriptFont BoldItalic;
  std::string Encoding;  // PDF encoding name, empty for the font's built-in one
};

struct TFontFace {
  std::string Name;  // screen font used on the work area
  TPostScriptFontFace Face;
};

using TCustomFontTable = std::vector<TFontFace>;

constexpr int BuiltInFontCount = 5;
// Arial/Helvetica, Times New Roman/Times, Courier New/Courier, Symbol and
// Wingdings/ZapfDingbats, with the standard PDF font widths.
extern const std::array<TFontFace, BuiltInFontCount> BuiltInFonts;

// The program-wide font table that text objects index: the built-in faces
// followed by ExtraFonts. The editor builds it at start-up (BuildFontTable).
extern TCustomFontTable FontTable;
extern TCustomFontTable ExtraFonts;
void BuildFontTable();

// Six patterns: "Current", "Solid", "Dashed", "Short Dashes", "Dotted",
// "Dash Dot".
extern TDashTable DashTable;
extern const std::array<const char*, 6> DashNames;

// 160 stops 36 points apart, from 0.
extern TTabRack DefaultTabRack;

struct TDocumentInfo {
  std::string Title;
  std::string Subject;
  std::string Description;
  std::string Author;
  // The page colour, used while UseGradient is false.
  TColor Background = clWhite;
  // The page gradient, used while UseGradient is true; the editor owns it.
  TPDFGradient* BackgroundGradient = nullptr;
  bool UseGradient = false;
};

struct TEnvironmentInfo {
  std::string UserName;
  bool StartPDF = false;
  bool ConfirmDelete = false;
  bool ShowPropsOnAdd = false;
  bool ShowDocProps = false;
  bool ShowTips = false;
};

extern TDocumentInfo DocumentInfo;
extern TEnvironmentInfo EnvironmentInfo;

// Versions whose settings key the editor may read, oldest first.
extern const std::vector<std::string> SettingsVersions;

}  // namespace ornivel
