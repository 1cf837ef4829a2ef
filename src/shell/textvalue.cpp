/*
 * Turns loosely typed text into a double by hand-scanning sign, digits, fraction and exponent, so
 * malformed text gives a number rather than an error.
 */
#include "shell/textvalue.h"

#include <cmath>
#include <string>

double TextValue(std::string_view text) {
  std::string s;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
  }
  // Blanks are already gone, so "1 2.5e2x" is scanned as "12.5e2x": 12.5, then times 100, giving
  // 1250.
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  double value = 0.0;
  bool anyDigit = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    value = value * 10.0 + (s[i++] - '0');
    anyDigit = true;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      value += (s[i++] - '0') * scale;
      scale /= 10.0;
      anyDigit = true;
    }
  }
  if (!anyDigit) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    // The look-ahead index leaves a bare marker without effect: "7e" and "7e+" stay 7.
    std::size_t j = i + 1;
    bool negExp = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) negExp = s[j++] == '-';
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      int exponent = 0;
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
        // Growth stops at four digits, which keeps the int from overflowing.
        if (exponent < 1000) exponent = exponent * 10 + (s[j] - '0');
        ++j;
      }
      value *= std::pow(10.0, negExp ? -exponent : exponent);
    }
  }
  return negative ? -value : value;
}
