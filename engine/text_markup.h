// The markup of a text object: its source text with tags in angle brackets,
// the tag table kept beside it, the coded string that painting, measuring and
// the exporters consume, and the renumbering of page jumps when pages move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf_types.h"
#include "resources.h"

namespace ornivel {

// Style set of a text: bit 0 bold, bit 1 italic, bit 2 underline.
using TFontStyles = std::uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;

// The coded string: visible characters (32 and up), invisible ones (below 32,
// line breaks as 10), and control codes: ControlByte, one code byte, then the
// code's payload if it has one.
constexpr char ControlByte = 1;

enum class TControlCode : std::uint8_t {
  BoldOn = 1,
  BoldOff = 2,
  ItalicOn = 3,
  ItalicOff = 4,
  JumpAbsolute = 5,  // number: target page index + CodedPageBias
  JumpEnd = 6,
  JumpRelative = 7,  // number: page offset + CodedPageBias
  Tab = 8,
  WebLink = 9,  // number: length n, then n bytes of address
  UnderlineOn = 32,
  UnderlineOff = 33,
  FileLink = 34,  // number: length n, then n bytes of file name
};

// The two bytes ControlByte + Code.
std::string ControlCode(TControlCode Code);

// Two-byte numbers: both bytes lie in 33 ... 255, so they are never blanks or
// control bytes.
constexpr int MaxCodedNumber = 223 * 223 - 1;  // 49728
constexpr int CodedPageBias = 32000;
// V must lie in 0 ... MaxCodedNumber.
std::string EncodeNumber(int V);
int DecodeNumber(std::uint8_t First, std::uint8_t Second);

// The end of the unit of the coded string S that starts at I: a control code
// with its code byte and payload (cut off by the end of S), or one byte. A
// number byte missing at the end of S counts as 33, that is 0.
std::size_t CodeUnitEnd(const std::string& S, std::size_t I);
// Whether the control code at I has its code byte and its whole number and
// payload within S.
bool CodeIsWhole(const std::string& S, std::size_t I);

// The most bytes that the live values of one text ("#user", "#date",
// "#time", "#title", "#page") add to its coded string together, as a parser
// bounds what its entities may expand to: as many as the longest source a
// text can store, so that a page title of the greatest length still shows
// whole, while a text that repeats it shows the part that fits.
constexpr std::size_t MaxLiveValueBytes = 65535;

// One tag of the source: its lower-cased name ("b", "/jump", "#page"), its
// attributes in source order (lower-cased name, value as written without
// quotes, empty FileName) and its place in the source, from its "<" to just
// after its ">".
struct TTag {
  std::string Name;
  TResources Attrs;
  std::int32_t Start = 0;
  std::int32_t Finish = 0;
  friend bool operator==(const TTag&, const TTag&) = default;
};
using TTagTable = std::vector<TTag>;

// What the markup needs of the work area the text belongs to and of the
// environment. The work area supplies it; tests supply fixed values.
class TMarkupContext {
 public:
  virtual ~TMarkupContext() = default;
  // "#user": the user name of the environment information.
  virtual std::string UserName() const = 0;
  // "#date" and "#time": now, in the user's short date and long time format.
  virtual std::string DateText() const = 0;
  virtual std::string TimeText() const = 0;
  // "#title": the title of the work area's current page.
  virtual std::string PageTitle() const = 0;
  // "#page": the number of the work area's current page in the given style
  // (0 decimal, 1 Roman, 2 lower-case Roman, 3 letters, 4 lower-case
  // letters), counted from Origin.
  virtual std::string PageNumberText(int Origin, int Style) const = 0;
  // All pages, master pages included.
  virtual int PageCount() const = 0;
  // The 1-based number of page Index among the pages that are not master
  // pages (a master page: that of the last such page before it); -1 outside
  // 0 ... PageCount() - 1.
  virtual int GetAbsolutePage(int Index) const = 0;
};

// The markup part of a text object: the source, its tags and the fields that
// the coded string depends on.
class TTextMarkup {
 public:
  std::string Text = "New Text String";
  TTagTable Tags;  // always the tags of Text (kept by SetText)
  bool SmartQuotes = true;
  TFontStyles Style = 0;
  bool LinksDirty = true;  // link areas must be rebuilt at the next paint

  // Text := S, Tags rebuilt from it, link areas out of date.
  void SetText(const std::string& S);

  // Mode 0 appends the tags of S to Tags and returns an empty string; mode 1
  // returns the coded string of S and leaves Tags alone. The live values
  // come in up to MaxLiveValueBytes together; past that they are cut.
  std::string ParseMarkup(const std::string& S, int Mode, const TMarkupContext& Context);

  // The replacement of one tag in the coded string.
  std::string TagToCode(const std::string& Name, const TResources& Attrs,
                        const TMarkupContext& Context) const;

  // Page jumps after a page was inserted at AtPage or stopped being a master
  // page (Delta +1), or before the page at AtPage is removed or becomes a
  // master page (Delta -1).
  void ShiftPages(int Delta, int AtPage, const TMarkupContext& Context);
  // Page jumps after the pages were reordered.
  void SwapPages(const TMultiSwap& Swaps);

 private:
  std::string Scan(const std::string& S, int Mode, const TMarkupContext* Context);
};

}  // namespace ornivel
