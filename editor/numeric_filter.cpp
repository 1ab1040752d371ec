#include "numeric_filter.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>

namespace ornivel {

namespace {

bool IsHexLetter(QChar C) { return (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }

}  // namespace

QString SanitizeNumber(const QString& S, bool IntegerOnly, bool AllowNegative, std::int32_t Max, bool Hex) {
  if (Hex) IntegerOnly = true;
  if (S.isEmpty()) return "0";
  const QString Separator = QLocale().decimalPoint();
  QString R;
  bool SeparatorSeen = false;
  bool AnyDigit = false;
  for (qsizetype p = 0; p < S.size(); ++p) {
    const QChar C = S[p];
    if (C >= '0' && C <= '9') {
      R += C;
      AnyDigit = true;
    } else if (Hex && IsHexLetter(C)) {
      R += C;
      AnyDigit = true;
    } else if (!IntegerOnly && !SeparatorSeen && Separator.size() == 1 && C == Separator[0]) {
      R += C;
      SeparatorSeen = true;
    } else if (p == 0 && AllowNegative && C == '-') {
      R = "-";
    }
  }
  if (!AnyDigit) R = "0";
  if (Hex) {
    // Digits beyond what 64 bits hold are above any Max. A value in range
    // keeps its leading zeros, as a colour's "00A000" is typed.
    bool Ok = false;
    const qulonglong V = R.toULongLong(&Ok, 16);
    const qulonglong Limit = Max < 0 ? 0 : qulonglong(Max);
    if (Ok && V <= Limit) return R.toUpper();
    return QString::number(Limit, 16).toUpper();
  }
  // The separator is the locale's, so the value is read in the locale.
  bool Ok = false;
  const double V = QLocale().toDouble(R, &Ok);
  if (Ok && V > double(Max)) return QString::number(Max);
  return R;
}

void SanitizeNumericEdit(QLineEdit& Edit, bool IntegerOnly, bool AllowNegative, bool Hex, std::int32_t Max) {
  const int Caret = Edit.cursorPosition();
  const QString Filtered = SanitizeNumber(Edit.text(), IntegerOnly, AllowNegative, Max, Hex);
  if (Filtered == Edit.text()) return;
  Edit.setText(Filtered);
  Edit.setCursorPosition(std::min<int>(Caret, int(Filtered.size())));
}

}  // namespace ornivel
