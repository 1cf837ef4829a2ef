#pragma once
// The ways the system reads a number from record or box text. Each reader takes any bytes
// and never fails: text that does not begin with a number reads as 0.
#include <string_view>

namespace recordfiles {

// The numeric value of a text, as every numeric test of a field or a box reads it: blanks
// (" " only) are skipped wherever they stand ("1 2" is 12, while a tab, CR or LF is an
// other character: "1\t5" is 1, "\t4" is 0); an optional sign, digits, an optional
// "." with digits and an optional exponent (e, E, d or D) make the number; the first
// other character (a "," too) ends it; no digits gives 0 (" 7" and "7abc" are 7, "abc"
// is 0). Exact: a number of at most 15 significant digits without exponent gives the
// double nearest to its decimal value.
double TextToNumber(std::string_view text);

// An amount as the personal-data pages read it: leading blanks skipped, an optional sign,
// digits with "." as the decimal point whatever the user's locale, reading stopping at
// the first other character, an inner blank too ("12 3" is 12); no digits gives 0.
double ReadAmount(std::string_view text);

// A whole number read the same way, without a decimal point: leading blanks skipped, an
// optional sign, the digits up to the first other character ("0050" is 50, " 2x" is 2,
// "1.9" is 1); no digits gives 0. Digits beyond what any code or count of the records can
// hold are not read.
long ReadWholeNumber(std::string_view text);

// A record number or a count of records from a number read: rounded down, 0 below 0, and
// never past a billion (no archive holds so many records), so it always fits.
long RecordNumberOf(double number);

}  // namespace recordfiles
