/*
 * Pins down how fields are cut from, fitted to and put into fixed-width records, with positions
 * counted from 1, so the "$" mark is position 1.
 */
#include "recordfiles/fields.h"

#include <gtest/gtest.h>

using namespace recordfiles;

namespace {

TEST(Fields, CutTakesTheCharactersThatExist) {
  struct Case {
    std::string_view record;
    int position, width;
    std::string_view expected;
  };
  for (const Case& c : {Case{"$abcdef", 2, 3, "abc"}, Case{"$abcdef", 6, 4, "ef"}, Case{"$abc", 5, 2, ""},
                        Case{"$abc", 9, 2, ""}, Case{"", 1, 5, ""}, Case{"$abc", 0, 2, ""}, Case{"$abc", 1, 0, ""}}) {
    EXPECT_EQ(CutField(c.record, c.position, c.width), c.expected) << c.record << " " << c.position;
  }
}

TEST(Fields, FitPadsOrCuts) {
  EXPECT_EQ(FitField("ab", 4), "ab  ");
  EXPECT_EQ(FitField("abcdef", 4), "abcd");
  EXPECT_EQ(FitField("abc", 0), "");
}

// Position 4 lies past the one-character record, so blanks fill 2 and 3 first; "LONGER" is then
// cut to its two places, leaving "xy" at 4.
TEST(Fields, PutExtendsWithBlanksAndNeverShiftsLaterFields) {
  std::string record = "$";
  PutField(record, 4, 3, "xy");
  EXPECT_EQ(record, "$  xy ");
  PutField(record, 2, 2, "LONGER");
  EXPECT_EQ(record, "$LOxy ");
}

TEST(Fields, TrimRemovesBlanksOnly) {
  EXPECT_EQ(TrimRight("  ab  "), "  ab");
  EXPECT_EQ(TrimBoth("  ab  "), "ab");
  EXPECT_EQ(TrimBoth("    "), "");
  // The explicit length 3 keeps the zero byte in the view, which must survive the trim.
  EXPECT_EQ(TrimRight(std::string_view("ab\0", 3)), std::string_view("ab\0", 3));
}

}  // namespace
