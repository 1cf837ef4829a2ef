// Check digit of the partita IVA and check character of the codice fiscale.
#include "recordfiles/checks.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/msgbox/msgbox.h"
#include "recordfiles/sharedareas.h"

namespace recordfiles {

namespace {

// Validates VAT numbers, fiscal codes and dates. The two fault functions do the arithmetic and
// return an empty string for a valid number or the text to show; CheckVatNumber and
// CheckFiscalCode pass that result to Pass or Fail, which record the outcome in the shared
// Answers(), Fail also showing a box. The date tests stand apart, touch no shared state and report
// only through their return value.
constexpr const char* kWrongCheck = "Codice errato: il cin e'   ";
constexpr const char* kMalformed = "Codice FORMALMENTE errato";

// The text of a wrong check, `expected` the digit or character the number should end with.
std::string WrongCheck(CheckWording wording, bool digit, std::string_view expected) {
  // The record layer's wording puts one more blank before a digit than before a letter.
  std::string text = wording == CheckWording::kRecordLayer ? std::string(kWrongCheck) + (digit ? " " : "")
                     : digit ? "Codice errato: la cifra di controllo e' "
                             : "Codice errato: il carattere di controllo e' ";
  return text.append(expected);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }

bool Fail(const std::string& message) {
  platform::MsgBox(message, platform::kOkOnly, "movara");
  Answers().outcome = 1;
  return false;
}

bool Pass() {
  Answers().outcome = 0;
  return true;
}

// Value of a character at an odd position (1, 3, ..., 15), by the published table.
int OddValue(char c) {
  // Digits share the first ten entries with the letters A to J, so "2" and "C" both give 5.
  static constexpr std::array<int, 26> kLetters = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                                   20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
  if (IsCapital(c)) return kLetters[static_cast<std::size_t>(c - 'A')];
  if (IsDigit(c)) return kLetters[static_cast<std::size_t>(c - '0')];
  return kLetters[0];  // a small letter counts as the digit 0
}

// Value of a character at an even position (2, 4, ..., 14).
int EvenValue(char c) {
  if (IsDigit(c)) return c - '0';
  // The caller admits only ASCII letters and digits, so this is never negative; "a" gives 32.
  return static_cast<unsigned char>(c) - 'A';
}

}  // namespace

std::string VatNumberFault(std::string_view text, CheckWording wording) {
  // Tested first because its blanks would fail the digit test. The whole text must match: a lone
  // "0" goes on and is malformed.
  if (text == std::string_view("0          ", 11)) return {};
  // Characters after the 11th are ignored.
  const std::string_view number = text.substr(0, 11);
  if (number.size() != 11) return kMalformed;
  for (char c : number) {
    if (!IsDigit(c)) return kMalformed;
  }
  int x = 0;
  int y = 0;
  // Indexes start at 0, so the even ones are positions 1, 3, 5, 7 and 9, added as they are.
  for (std::size_t i = 0; i < 10; i += 2) x += number[i] - '0';
  for (std::size_t i = 1; i < 10; i += 2) {
    const int twice = 2 * (number[i] - '0');
    // Subtracting 9 adds the two digits of the double: 7 gives 14, then 5.
    y += twice >= 10 ? twice - 9 : twice;
  }
  // For "1234567890" x is 25 and y is 22; 47 leaves 7, so the check digit is 3. A sum ending in 0
  // gives 10, which becomes 0.
  int c = 10 - (x + y) % 10;
  if (c == 10) c = 0;
  if (number[10] - '0' == c) return {};
  return WrongCheck(wording, true, std::to_string(c));
}

std::string FiscalCodeFault(std::string_view text, CheckWording wording) {
  if (text == std::string_view("0               ", 16)) return {};
  const std::string_view code = text.substr(0, 16);
  if (code.size() != 16) return kMalformed;
  for (char c : code) {
    if (!IsCapital(c) && !IsSmall(c) && !IsDigit(c)) return kMalformed;
  }
  int total = 0;
  for (std::size_t i = 0; i < 15; ++i) total += (i % 2 == 0) ? OddValue(code[i]) : EvenValue(code[i]);
  // Fifteen letters "A" give eight odd-position values of 1 and seven even ones of 0: total 8, so
  // "I" is expected.
  const char expected = static_cast<char>('A' + total % 26);
  if (code[15] == expected) return {};
  // The view points at a local character, which WrongCheck copies into its text before this
  // function returns.
  return WrongCheck(wording, false, std::string_view(&expected, 1));
}

bool CheckVatNumber(std::string_view text) {
  const std::string fault = VatNumberFault(text);
  return fault.empty() ? Pass() : Fail(fault);
}

bool CheckFiscalCode(std::string_view text) {
  const std::string fault = FiscalCodeFault(text);
  return fault.empty() ? Pass() : Fail(fault);
}

bool IsRealDate(std::string_view text) {
  // Must come before the parsing below, which indexes all eight characters and takes them for
  // digits.
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  auto number = [&](size_t at, size_t width) {
    int n = 0;
    for (size_t i = at; i < at + width; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  const int day = number(0, 2), month = number(2, 2), year = number(4, 4);
  return year >= kFirstDateYear && year <= kLastDateYear && IsCalendarDay(day, month, year);
}

bool IsCalendarDay(int day, int month, int year) {
  // The month is checked before it indexes kDays.
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace recordfiles
