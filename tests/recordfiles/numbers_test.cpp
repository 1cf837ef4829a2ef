// The number readers of record and box text.
#include "recordfiles/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "recordfiles/comma_locale.h"

namespace {

TEST(TextToNumber, BlanksAnywhereAndStopsAtTheFirstCharacterThatCannotGoOn) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"", 0},         {"   ", 0},       {"abc", 0},         {"0", 0},          {" 7", 7},
      {"7abc", 7},     {"1 2", 12},      {" 1 2 3 ", 123},   {"\t4\r\n", 0},    {"-3", -3},
      {"+4x", 4},      {"- 3.25", -3.25}, {"0.5", 0.5},      {".5", 0.5},       {"5.", 5},
      {".", 0},        {"-", 0},         {"1234.56", 1234.56}, {"1234,56", 1234}, {"1.2.3", 1.2},
      {"1e2", 100},    {"1.5e2", 150},   {"1D3", 1000},      {"2E", 2},         {"12.5kg", 12.5},
      {"00000000", 0}, {"1e-400", 0},    {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},
      {"12345678901234567890", 12345678901234567890.0},
      // Only the blank is skipped: a tab, CR or LF ends the number.
      {"1\t5", 1},    {"1\r\n5", 1},   {"4 \t", 4},       {"1 2\n3", 12},   {"1e\t2", 1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(recordfiles::TextToNumber(c.text), c.value) << '"' << c.text << '"';
  // Exact for the usual amounts: the double nearest to the decimal value.
  EXPECT_EQ(recordfiles::TextToNumber("0.29"), 0.29);
  EXPECT_EQ(recordfiles::TextToNumber("  12.996 "), 12.996);
}

TEST(ReadAmount, LeadingBlanksThenDigitsWithAPoint) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"", 0},        {"            ", 0}, {"1234.56", 1234.56}, {"  120  ", 120}, {"-10", -10},
      {"+10", 10},    {"12.5abc", 12.5},   {"abc", 0},           {".", 0},        {"-", 0},
      {"1.2.3", 1.2}, {"0.00", 0},         {"1 000", 1},         {"1,5", 1},      {"1e2", 1},
      {"- 5", 0},     {".25", 0.25},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(recordfiles::ReadAmount(c.text), c.value) << '"' << c.text << '"';
}

// The window layer takes the user's locale; an Italian one writes numbers with a decimal
// comma, while records keep a point.
TEST(ReadAmount, IgnoresTheMachineLocale) {
  CommaLocale locale;
  const char* comma = locale.name();
  if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
  const double amount = recordfiles::ReadAmount("    1234.56 ");
  const double number = recordfiles::TextToNumber("1 234.5e1");
  locale.Restore();
  EXPECT_DOUBLE_EQ(amount, 1234.56) << comma;
  EXPECT_DOUBLE_EQ(number, 12345) << comma;
}

TEST(ReadWholeNumber, LeadingBlanksThenDigits) {
  const struct {
    std::string text;
    long value;
  } cases[] = {
      {"3", 3},   {" 2x", 2},  {"", 0},     {"  ", 0},     {"x1", 0},   {"-4", -4},
      {"+4", 4},  {"0050", 50}, {"1.9", 1}, {"1 2", 1},    {"\t7", 7},  {"- 4", 0},
      {"999999999999999999999", 999999999},
  };
  for (const auto& c : cases) EXPECT_EQ(recordfiles::ReadWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
