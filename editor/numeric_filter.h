// The numeric filter of the edit boxes that take a number: it rewrites the
// text while the user types so that it always reads as a number in range.
#pragma once

#include <QString>
#include <cstdint>

class QLineEdit;

namespace ornivel {

// Keeps the digits (hexadecimal ones too with Hex, which implies
// IntegerOnly), the first decimal separator of the locale unless
// IntegerOnly, and a leading "-" with AllowNegative; drops the rest. No digit
// left gives "0"; a value above Max gives Max. There is no lower bound.
// Leading zeros stay, hexadecimal ones too (shown in capitals).
QString SanitizeNumber(const QString& S, bool IntegerOnly, bool AllowNegative, std::int32_t Max, bool Hex);

// Filters the edit's text in place, keeping the caret where it was as far
// as the new text reaches. Bound to the edit's change signal.
void SanitizeNumericEdit(QLineEdit& Edit, bool IntegerOnly, bool AllowNegative, bool Hex, std::int32_t Max);

}  // namespace ornivel
