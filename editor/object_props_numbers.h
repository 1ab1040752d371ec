// The object properties dialog's readings of its number fields: the texts
// the numeric filter leaves, read in the user's locale as the filter keeps
// them, failing with a conversion error for a text that is no number.
#pragma once

#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>

#include "errors.h"

namespace ornivel {

inline double Decimal(const QString& S) {
  bool Ok = false;
  const double V = QLocale().toDouble(S, &Ok);
  if (!Ok) throw EConvertError("'" + S.toStdString() + "' is not a valid floating point value");
  return V;
}

inline std::int32_t Integer(const QString& S) {
  bool Ok = false;
  const int V = S.toInt(&Ok);
  if (!Ok) throw EConvertError("'" + S.toStdString() + "' is not a valid integer value");
  return V;
}

// Trunc(V x 1000) as a 32-bit integer; a range error when it does not fit.
inline std::int32_t Thousandths(double V) {
  const double T = std::trunc(V * 1000.0);
  if (!(T >= double(std::numeric_limits<std::int32_t>::min()) && T <= double(std::numeric_limits<std::int32_t>::max())))
    throw ERangeError();
  return std::int32_t(T);
}

// The shortest decimal text of V in the user's locale ("1", "0.5").
inline QString DecimalText(double V) {
  QLocale L;
  L.setNumberOptions(QLocale::OmitGroupSeparator);
  return L.toString(V, 'g', QLocale::FloatingPointShortest);
}

}  // namespace ornivel
