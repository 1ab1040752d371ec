// The two number formats of the PDF and SVG text. Both round halves away
// from zero, always write a full stop as the decimal separator and never
// group digits, whatever the C or C++ locale says.
#pragma once

#include <string>

namespace ornivel {

// General format with Precision significant digits: plain decimal notation
// without trailing zeros when 0.0001 <= |rounded value| < 10^Precision
// ("1", "0.5", "0.502", "0.00392"), otherwise scientific notation with the
// point after the first digit and a bare exponent ("1.2E3", "1E-5").
// Zero is "0". Not-a-number and infinities give "NAN", "INF", "-INF".
std::string FormatGeneral(double Value, int Precision);

// The general format's rounding, always in plain decimal notation: what PDF
// text needs, since PDF numbers have no exponent form. 100 with Precision 2
// gives "100", 1.2E-5 gives "0.000012", 1234 with Precision 2 gives "1200".
std::string FormatPlain(double Value, int Precision);

// Whole-number format with Precision significant digits: the value rounded
// once to whole units or, when it has more than Precision digits before the
// point, to its Precision leading digits ("0", "2", "40"; 1234.5 with
// Precision 2 gives "1200"). Not-a-number and infinities as above.
std::string FormatWhole(double Value, int Precision);

}  // namespace ornivel
