// Breaking a caption into lines and drawing them.
#include "wrapped_text.h"

#include <QFontMetrics>
#include <QPainter>

#include "cp1252.h"

namespace ornivel {

namespace {

// The text up to the first space of Rest, which is consumed with it.
std::string NextWord(std::string& Rest) {
  const std::size_t Space = Rest.find(' ');
  std::string Word = Rest.substr(0, Space);
  Rest = Space == std::string::npos ? std::string() : Rest.substr(Space + 1);
  return Word;
}

std::string Trimmed(const std::string& S) {
  const std::size_t First = S.find_first_not_of(' ');
  if (First == std::string::npos) return {};
  return S.substr(First, S.find_last_not_of(' ') - First + 1);
}

}  // namespace

std::vector<TWrappedLine> WrapText(const QRect& R, const std::string& Text,
                                   const std::function<std::int32_t(const std::string&)>& Width,
                                   std::int32_t LineHeight) {
  std::vector<TWrappedLine> Lines;
  const std::int32_t W = R.width();
  std::string Rest = Text;
  std::int32_t Y = 0;
  while (!Rest.empty()) {
    std::string Line = NextWord(Rest), Word;
    for (;;) {
      if (Width(Trimmed(Line + " " + Word)) > W) break;
      if (Word.empty() && Rest.empty()) break;
      if (!Word.empty()) Line += " " + Word;
      Word = NextWord(Rest);
    }
    // The word that did not fit begins the next line.
    if (!Word.empty()) Rest = Rest.empty() ? Word : Word + " " + Rest;
    Lines.push_back({R.left() + (W - Width(Line)) / 2, R.top() + Y, Line});
    Y += LineHeight;
  }
  return Lines;
}

void DrawWrappedText(QPainter& Canvas, const QRect& R, const std::string& Text) {
  const QFontMetrics M(Canvas.font());
  auto Width = [&M](const std::string& S) { return std::int32_t(M.horizontalAdvance(Cp1252ToQString(S))); };
  for (const TWrappedLine& L : WrapText(R, Text, Width, M.height()))
    Canvas.drawText(L.X, L.Y + M.ascent(), Cp1252ToQString(L.Text));
}

}  // namespace ornivel
