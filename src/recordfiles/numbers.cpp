// The number readers of record and box text.
#include "recordfiles/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace recordfiles {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Only the blank is a blank: a tab, CR or LF inside a number ends it like any other
// character, so "1\t5" is 1, never 15.
bool IsBlank(char c) { return c == ' '; }

// The full reading of TextToNumber, for numbers with an exponent or many digits: the
// number's characters without the blanks, read by the standard library (locale-free).
double FullTextToNumber(std::string_view text) {
  std::string clean;
  clean.reserve(text.size() + 8);
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') clean += '-';
    ++i;
  }
  bool digits = false;
  for (skipBlanks(); i < text.size() && IsDigit(text[i]); ++i, skipBlanks()) {
    clean += text[i];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    clean += '.';
    for (skipBlanks(); i < text.size() && IsDigit(text[i]); ++i, skipBlanks()) {
      clean += text[i];
      digits = true;
    }
  }
  if (!digits) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    while (j < text.size() && IsBlank(text[j])) ++j;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool expDigits = false;
    for (; j < text.size(); ++j) {
      if (IsBlank(text[j])) continue;
      if (!IsDigit(text[j])) break;
      exponent += text[j];
      expDigits = true;
    }
    if (expDigits) clean += exponent;
  }
  if (clean.back() == '.') clean.pop_back();
  if (clean == "-") return 0.0;
  double value = 0.0;
  const char* first = clean.data();
  const auto [ptr, ec] = std::from_chars(first, first + clean.size(), value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: a negative exponent makes it too small (0), a
    // positive one too large.
    if (clean.find("e-") != std::string::npos) return 0.0;
    return clean.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

}  // namespace

double TextToNumber(std::string_view text) {
  // A number without exponent and with at most 15 significant digits is one exact
  // division of its digits by a power of ten: the same double as the full reading.
  const char* p = text.data();
  const char* end = p + text.size();
  while (end > p && end[-1] == ' ') --end;  // trailing blanks change nothing
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  unsigned long long mantissa = 0;
  int significant = 0;
  int decimals = 0;
  bool digits = false;
  bool point = false;
  for (; p < end; ++p) {
    const char c = *p;
    if (IsDigit(c)) {
      digits = true;
      if (significant > 0 || c != '0') ++significant;
      if (significant <= 18) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else if (!IsBlank(c)) {
      break;
    }
  }
  if (!digits) return 0.0;
  const bool hasExponent = p < end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D');
  if (hasExponent || significant > 15 || decimals > 22) return FullTextToNumber(text);
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double value = static_cast<double>(mantissa) / kPowers[decimals];
  return negative ? -value : value;
}

double ReadAmount(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') number.push_back('-');
    ++i;
  }
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      number.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      number.push_back(c);
    } else {
      break;
    }
  }
  // Read with a point whatever the locale (an Italian one has a decimal comma); a lone
  // sign or point reads as 0.
  double value = 0;
  const std::from_chars_result r = std::from_chars(number.data(), number.data() + number.size(), value);
  return r.ec == std::errc() ? value : 0.0;
}

long ReadWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (value > 100000000L) break;  // far beyond any code or count the records hold
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

long RecordNumberOf(double number) { return static_cast<long>(std::floor(std::clamp(number, 0.0, 1e9))); }

}  // namespace recordfiles
