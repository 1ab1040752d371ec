#include "text_layout.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "errors.h"

namespace ornivel {

namespace {

constexpr double TabLimit = 6000;

bool IsBlank(char C) { return C == 32 || C == 8 || C == 10 || C == 13; }

bool IsPlainBlank(const std::string& S, std::size_t I, std::size_t UnitEnd) {
  return UnitEnd == I + 1 && S[I] != ControlByte && IsBlank(S[I]);
}

// One measurement, a unit of the coded string at a time. Every byte that is
// not a code has its width, a backslash as much as any: the text holds only
// the user's own characters, and the PDF's escapes are added (and not
// measured) by the writer.
class TMeasureRun {
 public:
  TMeasureRun(const TTextLayout& Layout, const TPostScriptFontFace& Face, double Size, double X0,
              std::uint8_t State)
      : Layout_(&Layout), Face_(&Face), Size_(Size), Pos_(X0), State_(State),
        Variant_(&MeasureVariant(Face, State)) {}

  // Measures the unit of S at I, seeing S only up to End; returns its end.
  std::size_t Step(const std::string& S, std::size_t I, std::size_t End) {
    ++Layout_->WrapWork;
    const char c = S[I];
    if (c == ControlByte) {
      const std::uint8_t code = I + 1 < End ? std::uint8_t(S[I + 1]) : 0;
      if (code == std::uint8_t(TControlCode::Tab)) Pos_ = Layout_->NextTabStop(Pos_);
      SetState(NextMeasureStyle(State_, code));
      return std::min(CodeUnitEnd(S, I), End);
    }
    if (std::uint8_t(c) < 32) return I + 1;
    Pos_ += Advance(c);
    return I + 1;
  }

  // Measures the units of S from I up to End.
  void Run(const std::string& S, std::size_t I, std::size_t End) {
    while (I < End) I = Step(S, I, End);
  }

  // The position reached.
  double Pos() const { return Pos_; }
  // Nothing measured later can bring the position back to Limit or below.
  bool PastForGood(double Limit) const { return Pos_ > Limit && Limit < TabLimit; }
  std::uint8_t State() const { return State_; }

 private:
  double Advance(char C) const { return Variant_->Width(std::uint8_t(C)) * Size_ / 1000000; }
  void SetState(std::uint8_t State) {
    State_ = State;
    Variant_ = &MeasureVariant(*Face_, State);
  }

  const TTextLayout* Layout_;
  const TPostScriptFontFace* Face_;
  double Size_;
  double Pos_;
  std::uint8_t State_;
  const TPostScriptFont* Variant_;
};

// Widths only grow the position (a tab moves it back only down to 6000), so a
// measurement may stop once it is past a width below 6000.
bool GrowsOnly(const TPostScriptFontFace& Face, double Size) {
  if (Size < 0) return false;
  for (const TPostScriptFont* v : {&Face.Regular, &Face.Bold, &Face.Italic, &Face.BoldItalic})
    if (*std::min_element(v->Widths.begin(), v->Widths.end()) < 0) return false;
  return true;
}

// What a measurement in a box at least as wide as the tab limit needs to skip
// ahead: once the position is at the limit or beyond, the next tab puts it
// back at exactly the limit whatever came before, so only the measuring state
// at that tab matters. What a position leads to depends only on the units
// that follow it, so each position is worked out once, when first asked.
class TTabShortcuts {
 public:
  static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

  explicit TTabShortcuts(const std::string& S)
      : S_(S), NextTab_(S.size()), NextBlank_(S.size()), ToTab_(S.size()), Known_(S.size()) {}

  // Whether the shortcuts can index S.
  static bool Fit(const std::string& S) { return S.size() < None; }

  // The first tab unit at or after unit I, or None.
  std::uint32_t NextTab(std::size_t I) {
    Learn(I);
    return NextTab_[I];
  }
  // The first blank unit at or after unit I (where the word at I ends), or
  // the length of the string.
  std::size_t NextBlank(std::size_t I) {
    Learn(I);
    return NextBlank_[I];
  }
  // The measuring state at NextTab(I) for State at I.
  std::uint8_t StateAtNextTab(std::size_t I, std::uint8_t State) {
    Learn(I);
    return std::uint8_t((ToTab_[I] >> (2 * (State & 3))) & 3);
  }

 private:
  // The four results, two bits each, of a map of measuring states.
  static constexpr std::uint8_t Identity = 0b11100100;
  // The map of a style code followed by the map Rest.
  static std::uint8_t Then(std::uint8_t Code, std::uint8_t Rest) {
    std::uint8_t m = 0;
    for (std::uint8_t s = 0; s < 4; ++s) m |= std::uint8_t(((Rest >> (2 * NextMeasureStyle(s, Code))) & 3) << (2 * s));
    return m;
  }

  // Follows the units from I up to one already known (or the end), then
  // works them out backwards.
  void Learn(std::size_t I) {
    if (Known_[I]) return;
    Walk_.clear();
    std::size_t j = I;
    for (; j < S_.size() && !Known_[j]; j = CodeUnitEnd(S_, j)) Walk_.push_back(std::uint32_t(j));
    std::uint32_t tab = j < S_.size() ? NextTab_[j] : None;
    std::uint32_t blank = j < S_.size() ? NextBlank_[j] : std::uint32_t(S_.size());
    std::uint8_t toTab = j < S_.size() ? ToTab_[j] : Identity;
    for (auto u = Walk_.rbegin(); u != Walk_.rend(); ++u) {
      if (S_[*u] == ' ') blank = *u;
      if (S_[*u] == ControlByte && *u + 1 < S_.size()) {
        const std::uint8_t code = std::uint8_t(S_[*u + 1]);
        if (code == std::uint8_t(TControlCode::Tab)) {
          tab = *u;
          toTab = Identity;
        } else {
          toTab = Then(code, toTab);
        }
      }
      NextTab_[*u] = tab;
      NextBlank_[*u] = blank;
      ToTab_[*u] = toTab;
      Known_[*u] = true;
    }
  }

  const std::string& S_;
  std::vector<std::uint32_t> NextTab_;
  std::vector<std::uint32_t> NextBlank_;
  std::vector<std::uint8_t> ToTab_;
  std::vector<bool> Known_;
  std::vector<std::uint32_t> Walk_;
};

}  // namespace

std::uint8_t NextMeasureStyle(std::uint8_t State, std::uint8_t Code) {
  static constexpr std::uint8_t table[4][4] = {
      {1, 1, 3, 1},  // BoldOn, from states 0 ... 3
      {0, 0, 0, 2},  // BoldOff
      {2, 3, 2, 2},  // ItalicOn
      {0, 0, 0, 1},  // ItalicOff
  };
  if (Code < 1 || Code > 4 || State > 3) return State;
  return table[Code - 1][State];
}

std::uint8_t MeasureStyleOf(TFontStyles Style) {
  return std::uint8_t((Style & fsBold ? msBold : msRegular) | (Style & fsItalic ? msItalic : msRegular));
}

const TPostScriptFont& MeasureVariant(const TPostScriptFontFace& Face, std::uint8_t State) {
  const TPostScriptFont* variant = &Face.Regular;
  switch (State) {
    case msBold: variant = &Face.Bold; break;
    case msItalic: variant = &Face.Italic; break;
    case msBoldItalic: variant = &Face.BoldItalic; break;
    default: break;
  }
  // A face without the variant (Symbol, ZapfDingbats) is drawn with the
  // regular glyphs' advances rather than none at all.
  return variant->FontName.empty() ? Face.Regular : *variant;
}

const TPostScriptFontFace& TTextLayout::Face() const {
  if (FontIndex < 0 || std::size_t(FontIndex) >= FontTable.size()) throw ERangeError();
  return FontTable[FontIndex].Face;
}

double TTextLayout::NextTabStop(double Pos) const {
  // A rack in ascending order, as every rack is, is searched by halves: a
  // text of many tabs asks at each of them.
  if (std::is_sorted(TabStops.begin(), TabStops.end())) {
    const auto next = std::upper_bound(TabStops.begin(), TabStops.end(), Pos,
                                       [](double P, std::int32_t Stop) { return P < Stop; });
    return next != TabStops.end() && *next < TabLimit ? *next : TabLimit;
  }
  double best = TabLimit;
  for (std::int32_t stop : TabStops)
    if (stop > Pos && stop < best) best = stop;
  return best;
}

double TTextLayout::MeasureText(const std::string& S, const TPostScriptFontFace& Face, double Size,
                                double X0) {
  TMeasureRun run(*this, Face, Size, X0, MeasureStyle);
  run.Run(S, 0, S.size());
  MeasureStyle = run.State();
  return run.Pos() - X0;
}

std::string TTextLayout::TrimLine(const std::string& S) {
  std::size_t first = std::string::npos;
  std::size_t last = 0;  // end of the last unit that is not a blank
  for (std::size_t i = 0; i < S.size();) {
    const std::size_t end = CodeUnitEnd(S, i);
    if (!IsPlainBlank(S, i, end)) {
      if (first == std::string::npos) first = i;
      last = end;
    }
    i = end;
  }
  if (first == std::string::npos) return S;
  return S.substr(first, last - first);
}

std::string TTextLayout::WrapText(const std::string& S, int Width, const TPostScriptFontFace& Face) const {
  WrapWork = 0;
  if (!Wrap) return S;
  std::string rest;
  rest.reserve(S.size());
  for (char c : S)
    if (c != 13) rest += c;

  const double w = Width;
  const bool growsOnly = GrowsOnly(Face, Size);
  // In a box narrower than the tab limit a measurement stops once it can no
  // longer fit. In a wider box a later tab can bring the position back, so
  // the measurement skips from the limit to the next tab instead, and what
  // follows a tab is measured once per state: every line stays linear in
  // its own length however long its paragraph or word.
  const bool wide = growsOnly && !(w < TabLimit) && TTabShortcuts::Fit(rest);
  std::unique_ptr<TTabShortcuts> shortcuts;
  struct TOutcome {
    bool Fits;
    TMeasureRun Run;
  };
  std::unordered_map<std::uint64_t, TOutcome> outcomes;  // by tab and state, for one range
  std::size_t outcomesEnd = std::string::npos;
  bool outcomesByUnit = false;
  // Measures rest[From, To) onto Run in a wide box; ByUnit: each unit sees
  // only itself (the word step), else the whole range (the paragraph step).
  const auto tabs = [&]() -> TTabShortcuts& {
    if (!shortcuts) shortcuts = std::make_unique<TTabShortcuts>(rest);
    return *shortcuts;
  };
  const auto measureWide = [&](TMeasureRun& Run, std::size_t From, std::size_t To, bool ByUnit) {
    if (outcomesEnd != To || outcomesByUnit != ByUnit) {
      outcomes.clear();
      outcomesEnd = To;
      outcomesByUnit = ByUnit;
    }
    std::vector<std::uint64_t> pending;
    bool fits;
    for (;;) {
      if (From >= To) {
        fits = Run.Pos() <= w;
        break;
      }
      if (Run.Pos() >= TabLimit) {
        const std::uint32_t tab = tabs().NextTab(From);
        if (tab != TTabShortcuts::None && tab + 2 <= To) {
          const std::uint8_t state = tabs().StateAtNextTab(From, Run.State());
          const std::uint64_t key = std::uint64_t(tab) * 4 + state;
          if (const auto known = outcomes.find(key); known != outcomes.end()) {
            fits = known->second.Fits;
            Run = known->second.Run;
            break;
          }
          pending.push_back(key);
          Run = TMeasureRun(*this, Face, Size, TabLimit, state);
          From = tab + 2;
          continue;
        }
        if (Run.Pos() > w) {
          fits = false;
          break;
        }
      }
      From = Run.Step(rest, From, ByUnit ? CodeUnitEnd(rest, From) : To);
    }
    for (std::uint64_t key : pending) outcomes.insert_or_assign(key, TOutcome{fits, Run});
    return fits;
  };
  // Measures rest[From, To) onto Run; false as soon as it cannot fit.
  const auto fits = [&](TMeasureRun& Run, std::size_t From, std::size_t To) {
    if (wide) return measureWide(Run, From, To, false);
    while (From < To) {
      From = Run.Step(rest, From, To);
      if (growsOnly && Run.PastForGood(w)) return false;
    }
    return Run.Pos() <= w;
  };
  // Measures the word at From onto Run: up to the first blank outside a
  // control code, so a code and its payload always stay in one word. Its end
  // while the line still fits, else npos.
  const auto fitWord = [&](TMeasureRun& Run, std::size_t From) {
    if (wide) {
      const std::size_t end = tabs().NextBlank(From);
      return measureWide(Run, From, end, true) ? end : std::string::npos;
    }
    while (From < rest.size() && rest[From] != ' ') {
      From = Run.Step(rest, From, CodeUnitEnd(rest, From));
      if (growsOnly && Run.PastForGood(w)) return std::string::npos;
    }
    return Run.Pos() <= w ? From : std::string::npos;
  };

  std::string out;
  out.reserve(rest.size() + rest.size() / 16);
  // Every line is measured from the state that the text before it leaves,
  // starting with the text's own style: breaks never depend on what was
  // measured before.
  std::uint8_t state = MeasureStyleOf(Style);
  std::size_t p = 0;
  // The first byte 10 at or after p, looked for once per paragraph.
  std::size_t nextBreak = std::min(rest.find('\n'), rest.size());
  while (p < rest.size()) {
    const TMeasureRun lineStart(*this, Face, Size, 0, state);

    if (nextBreak < p) nextBreak = std::min(rest.find('\n', p), rest.size());
    TMeasureRun para = lineStart;
    if (fits(para, p, nextBreak)) {
      out.append(rest, p, nextBreak - p);
      out += '\n';
      p = std::min(nextBreak + 1, rest.size());
      state = para.State();
      continue;
    }

    std::string line;
    TMeasureRun lineRun = lineStart;
    while (p < rest.size()) {
      TMeasureRun trial = lineRun;
      const std::size_t end = fitWord(trial, p);
      if (end == std::string::npos) break;
      line.append(rest, p, end - p);
      line += ' ';
      lineRun = trial;
      lineRun.Step(" ", 0, 1);
      p = std::min(end + 1, rest.size());
    }

    if (line.empty()) {
      // The first word alone is too wide: as many units as fit, at least one.
      TMeasureRun run = lineStart;
      std::size_t n = run.Step(rest, p, CodeUnitEnd(rest, p));
      while (n < rest.size()) {
        const std::size_t next = CodeUnitEnd(rest, n);
        TMeasureRun trial = run;
        trial.Step(rest, n, next);
        if (!(trial.Pos() <= w)) break;
        run = trial;
        n = next;
      }
      out.append(rest, p, n - p);
      out += '\n';
      p = n;
      state = run.State();
    } else {
      out += TrimLine(line);
      out += '\n';
      state = lineRun.State();
    }
  }
  return out;
}

}  // namespace ornivel
