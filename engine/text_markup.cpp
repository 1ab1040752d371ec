#include "text_markup.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "ascii_case.h"
#include "ornivel_canvas.h"

namespace ornivel {

namespace {

// Decimal only, with an optional sign, within 32 bits.
std::optional<std::int32_t> DecimalToInt(const std::string& S) {
  std::size_t i = 0;
  bool negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
  if (i == S.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < S.size(); ++i) {
    if (S[i] < '0' || S[i] > '9') return std::nullopt;
    v = v * 10 + (S[i] - '0');
    if (v > std::int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return std::nullopt;
  return std::int32_t(v);
}

// The value of the first attribute called Name, letter case ignored.
std::string GetAttribute(const TResources& List, const std::string& Name) {
  return TOrnivelCanvas::GetAttribute(List, Name, 0);
}

// Raw bytes below 32 would read as control codes; only tab, line feed and
// carriage return are text.
bool IsTextByte(char C) { return std::uint8_t(C) >= 32 || C == 9 || C == 10 || C == 13; }

std::string TextBytesOnly(const std::string& S) {
  std::string r;
  r.reserve(S.size());
  // The runs between dropped bytes go over in one piece.
  std::size_t from = 0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (IsTextByte(S[i])) continue;
    r.append(S, from, i - from);
    from = i + 1;
  }
  r.append(S, from);
  return r;
}

bool StartsWithNoCase(std::string_view S, std::size_t At, std::string_view Lower) {
  if (S.size() - At < Lower.size()) return false;
  for (std::size_t k = 0; k < Lower.size(); ++k)
    if (LowerAZ(S[At + k]) != Lower[k]) return false;
  return true;
}

// "&lt;", "&gt;" and "&amp;" in any letter case, in one pass: a replaced
// entity is not looked at again, so "&amp;lt;" gives "&lt;".
std::string ReplaceEntities(const std::string& S) {
  static constexpr std::pair<std::string_view, char> entities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  std::string r;
  r.reserve(S.size());
  // The text between ampersands goes over as it is, in one piece.
  std::size_t from = 0;
  for (std::size_t amp = S.find('&'); amp != std::string::npos; amp = S.find('&', from)) {
    r.append(S, from, amp - from);
    from = amp + 1;
    char replacement = '&';
    for (const auto& [entity, c] : entities) {
      if (StartsWithNoCase(S, amp, entity)) {
        replacement = c;
        from = amp + entity.size();
        break;
      }
    }
    r += replacement;
  }
  r.append(S, from);
  return r;
}

// The tags whose text comes from the work area or the environment rather
// than from the source.
bool IsLiveValue(const std::string& Name) {
  return Name == "#user" || Name == "#date" || Name == "#time" || Name == "#title" || Name == "#page";
}

std::string ControlCodeWithNumber(TControlCode Code, int V) { return ControlCode(Code) + EncodeNumber(V); }

bool FitsCodedNumber(std::int64_t V) { return V >= 0 && V <= MaxCodedNumber; }

// The attributes of one tag, from the first blank after its name on.
TResources ParseAttributes(std::string_view AttrText) {
  TResources attrs;
  bool afterEquals = false;
  bool quoted = false;
  for (char c : AttrText) {
    if (quoted && afterEquals) {
      if (c == '"')
        quoted = false;
      else
        attrs.back().Value += c;
    } else if (c == ' ') {
      attrs.emplace_back();
      afterEquals = false;
    } else if (c == '"') {
      if (afterEquals) quoted = true;
    } else if (c == '=') {
      afterEquals = true;
    } else if (!attrs.empty()) {  // AttrText starts with a blank
      if (afterEquals)
        attrs.back().Value += c;
      else
        attrs.back().Name += LowerAZ(c);
    }
  }
  return attrs;
}

// The coded string as it is built: plain text waits in Plain so that the
// entities are replaced in it alone, never across a control code's payload.
class TCodedBuilder {
 public:
  void AddPlain(char C) { Plain_ += C; }
  void AddPlain(const std::string& S) { Plain_ += S; }
  void AddCode(const std::string& S) {
    Flush();
    Out_ += S;
  }
  std::string Take() {
    Flush();
    return std::move(Out_);
  }

 private:
  void Flush() {
    Out_ += ReplaceEntities(Plain_);
    Plain_.clear();
  }
  std::string Out_;
  std::string Plain_;
};

bool IsAbsoluteJump(const TTag& Tag) {
  return Tag.Name == "jump" && LowerAZ(GetAttribute(Tag.Attrs, "type")) != "relative" &&
         !GetAttribute(Tag.Attrs, "page").empty();
}

// The tag written again with Page as its page number and every other value in
// double quotes.
std::string RewriteJumpTag(const TTag& Tag, std::int64_t Page) {
  std::string s = "<" + Tag.Name;
  for (const TResource& a : Tag.Attrs) {
    if (a.Name == "page") {
      s += " page=" + std::to_string(Page);
    } else {
      s += " " + a.Name;
      if (!a.Value.empty()) s += "=\"" + a.Value + "\"";
    }
  }
  return s + ">";
}

// Replaces the tags of a source in one pass, in source order.
class TSourceEditor {
 public:
  explicit TSourceEditor(const std::string& Source) : Source_(Source) {}
  void Replace(const TTag& Tag, const std::string& With) {
    Out_.append(Source_, Copied_, Tag.Start - Copied_);
    Out_ += With;
    Copied_ = Tag.Finish;
    Changed_ = true;
  }
  bool Changed() const { return Changed_; }
  std::string Result() const { return Out_ + Source_.substr(Copied_); }

 private:
  const std::string& Source_;
  std::string Out_;
  std::size_t Copied_ = 0;
  bool Changed_ = false;
};

}  // namespace

std::string ControlCode(TControlCode Code) { return {ControlByte, char(Code)}; }

std::string EncodeNumber(int V) { return {char(V % 223 + 33), char(V / 223 % 223 + 33)}; }

int DecodeNumber(std::uint8_t First, std::uint8_t Second) { return (First - 33) + (Second - 33) * 223; }

std::size_t CodeUnitEnd(const std::string& S, std::size_t I) {
  if (S[I] != ControlByte || I + 1 >= S.size()) return I + 1;
  const auto numberByte = [&](std::size_t k) { return k < S.size() ? std::uint8_t(S[k]) : 33; };
  std::size_t end = I + 2;
  switch (TControlCode(S[I + 1])) {
    case TControlCode::JumpAbsolute:
    case TControlCode::JumpRelative:
      end += 2;
      break;
    case TControlCode::WebLink:
    case TControlCode::FileLink:
      end += 2 + std::max(0, DecodeNumber(numberByte(I + 2), numberByte(I + 3)));
      break;
    default:
      break;
  }
  return std::min(end, S.size());
}

bool CodeIsWhole(const std::string& S, std::size_t I) {
  if (I + 1 >= S.size()) return false;
  switch (TControlCode(S[I + 1])) {
    case TControlCode::JumpAbsolute:
    case TControlCode::JumpRelative:
      return I + 4 <= S.size();
    case TControlCode::WebLink:
    case TControlCode::FileLink:
      return I + 4 <= S.size() &&
             I + 4 + std::size_t(DecodeNumber(std::uint8_t(S[I + 2]), std::uint8_t(S[I + 3]))) <= S.size();
    default:
      return true;
  }
}

void TTextMarkup::SetText(const std::string& S) {
  Text = S;
  Tags.clear();
  Scan(S, 0, nullptr);
  LinksDirty = true;
}

std::string TTextMarkup::ParseMarkup(const std::string& S, int Mode, const TMarkupContext& Context) {
  return Scan(S, Mode, &Context);
}

std::string TTextMarkup::Scan(const std::string& S, int Mode, const TMarkupContext* Context) {
  const bool coding = Mode == 1;
  const std::size_t lastClose = S.rfind('>');
  std::size_t liveRoom = MaxLiveValueBytes;
  TCodedBuilder out;
  char prev = 0;  // the last plain character, 0 for none
  for (std::size_t i = 0; i < S.size();) {
    const char c = S[i];
    if (c == '"' || c == '\'') {
      if (!SmartQuotes) {
        out.AddPlain(c);
      } else if (c == '"') {
        const bool opens = prev == 0 || prev == 9 || prev == 10 || prev == 13 || prev == 32;
        out.AddPlain(char(opens ? 147 : 148));
      } else {
        // The single quote opens after byte 8, not after a tab.
        const bool opens = prev == 0 || prev == 8 || prev == 10 || prev == 13 || prev == 32;
        out.AddPlain(char(opens ? 145 : 146));
      }
      prev = 0;
      ++i;
    } else if (c == '<') {
      if (lastClose == std::string::npos || lastClose < i) {
        // A "<" without a ">" after it: the rest is text, as typed.
        if (coding) out.AddPlain(TextBytesOnly(S.substr(i)));
        break;
      }
      const std::size_t close = S.find('>', i);
      const std::string_view body(S.data() + i + 1, close - i - 1);
      const std::size_t blank = body.find(' ');
      const std::string name = LowerAZ(std::string(body.substr(0, blank)));
      const TResources attrs =
          blank == std::string_view::npos ? TResources{} : ParseAttributes(body.substr(blank));
      if (coding && IsLiveValue(name)) {
        // Once the room is spent a live value is not even fetched.
        if (liveRoom > 0) {
          std::string value = TagToCode(name, attrs, *Context);
          value.resize(std::min(value.size(), liveRoom));
          liveRoom -= value.size();
          out.AddPlain(value);
        }
      } else if (coding) {
        const std::string code = TagToCode(name, attrs, *Context);
        if (!code.empty() && code[0] == ControlByte)
          out.AddCode(code);
        else
          out.AddPlain(code);
      } else {
        Tags.push_back({name, attrs, std::int32_t(i), std::int32_t(close + 1)});
      }
      i = close + 1;
    } else {
      if (coding && IsTextByte(c)) out.AddPlain(c);
      prev = c;
      ++i;
    }
  }
  if (!coding) return {};

  std::string coded = out.Take();
  const auto wrap = [&](TFontStyles s, TControlCode on, TControlCode off) {
    if (Style & s) coded = ControlCode(on) + coded + ControlCode(off);
  };
  wrap(fsBold, TControlCode::BoldOn, TControlCode::BoldOff);
  wrap(fsItalic, TControlCode::ItalicOn, TControlCode::ItalicOff);
  wrap(fsUnderline, TControlCode::UnderlineOn, TControlCode::UnderlineOff);
  return coded;
}

std::string TTextMarkup::TagToCode(const std::string& Name, const TResources& Attrs,
                                   const TMarkupContext& Context) const {
  static const std::pair<std::string_view, TControlCode> styleTags[] = {
      {"b", TControlCode::BoldOn},         {"/b", TControlCode::BoldOff},
      {"i", TControlCode::ItalicOn},       {"/i", TControlCode::ItalicOff},
      {"u", TControlCode::UnderlineOn},    {"/u", TControlCode::UnderlineOff},
      {"tab", TControlCode::Tab},          {"/jump", TControlCode::JumpEnd}};
  static const std::pair<std::string_view, std::uint8_t> characters[] = {
      {"#deg", 176},    {"#lqout", 145},  {"#rquot", 146},  {"#ldquot", 147},
      {"#rdquot", 148}, {"#endash", 150}, {"#emdash", 151}, {"#trade", 153},
      {"#copy", 169},   {"#reg", 174},    {"#mul", 215},    {"#div", 247}};

  for (const auto& [tag, code] : styleTags)
    if (Name == tag) return ControlCode(code);
  for (const auto& [tag, byte] : characters)
    if (Name == tag) return std::string(1, char(byte));

  if (Name == "jump") {
    if (const auto page = DecimalToInt(GetAttribute(Attrs, "page"))) {
      const bool relative = LowerAZ(GetAttribute(Attrs, "type")) == "relative";
      const std::int64_t v = relative ? std::int64_t(*page) + CodedPageBias
                                      : std::int64_t(*page) - 1 + CodedPageBias;
      // A page that two bytes cannot hold makes no link.
      if (!FitsCodedNumber(v)) return {};
      return ControlCodeWithNumber(relative ? TControlCode::JumpRelative : TControlCode::JumpAbsolute,
                                   int(v));
    }
    // The address is coded as it will stand in the coded string, so its
    // length stays true; no byte of it may read as a control byte or a line end.
    std::string address;
    for (char c : ReplaceEntities(GetAttribute(Attrs, "href")))
      if (std::uint8_t(c) >= 32) address += c;
    if (address.empty() || !FitsCodedNumber(std::int64_t(address.size()))) return {};
    const bool web = address.find("://") != std::string::npos ||
                     address.find(".htm") != std::string::npos ||
                     address.find("www.") != std::string::npos;
    return ControlCodeWithNumber(web ? TControlCode::WebLink : TControlCode::FileLink,
                                 int(address.size())) +
           address;
  }
  if (Name == "#user") return TextBytesOnly(Context.UserName());
  if (Name == "#date") return TextBytesOnly(Context.DateText());
  if (Name == "#time") return TextBytesOnly(Context.TimeText());
  if (Name == "#title") return TextBytesOnly(Context.PageTitle());
  if (Name == "#page") {
    const int origin = DecimalToInt(GetAttribute(Attrs, "origin")).value_or(1);
    static const std::pair<std::string_view, int> styles[] = {
        {"roman", 1}, {"roman-lower", 2}, {"alpha", 3}, {"alpha-lower", 4}};
    const std::string style = LowerAZ(GetAttribute(Attrs, "style"));
    int styleNumber = 0;
    for (const auto& [word, number] : styles)
      if (style == word) styleNumber = number;
    return TextBytesOnly(Context.PageNumberText(origin, styleNumber));
  }
  return {};
}

void TTextMarkup::ShiftPages(int Delta, int AtPage, const TMarkupContext& Context) {
  const int a = Context.GetAbsolutePage(AtPage);
  if (a < 0) return;
  // The pages there before the change: a removal is announced before it
  // happens, an insertion after. A jump to a page beyond them is the
  // user's number for a page not made yet, and keeps it.
  const int existing = std::max(0, Context.GetAbsolutePage(Context.PageCount() - 1)) - std::max(Delta, 0);

  TSourceEditor editor(Text);
  bool removing = false;
  for (const TTag& tag : Tags) {
    if (IsAbsoluteJump(tag)) {
      const std::int64_t n = DecimalToInt(GetAttribute(tag.Attrs, "page")).value_or(-2);
      // Page 0 stands for whatever page is last, whatever the change.
      if (n == 0 || n < a || n > existing) continue;
      const std::int64_t shifted = std::max<std::int64_t>(n + Delta, 1);
      if (shifted >= a) {
        editor.Replace(tag, RewriteJumpTag(tag, shifted));
      } else {
        // The target goes away: the link text stays as plain text.
        editor.Replace(tag, "");
        removing = true;
      }
    } else if (tag.Name == "/jump" && removing) {
      editor.Replace(tag, "");
      removing = false;
    }
  }
  if (editor.Changed()) SetText(editor.Result());
}

void TTextMarkup::SwapPages(const TMultiSwap& Swaps) {
  TSourceEditor editor(Text);
  for (const TTag& tag : Tags) {
    if (!IsAbsoluteJump(tag)) continue;
    const auto page = DecimalToInt(GetAttribute(tag.Attrs, "page"));
    // Page 0 stands for whatever page is last, whatever the order.
    if (!page || *page == 0) continue;
    std::int32_t n = *page;
    const auto swap =
        std::find_if(Swaps.begin(), Swaps.end(), [&](const TPageSwap& s) { return s.OldPage == n; });
    if (swap != Swaps.end()) n = swap->NewPage;
    editor.Replace(tag, RewriteJumpTag(tag, n));
  }
  if (editor.Changed()) SetText(editor.Result());
}

}  // namespace ornivel
