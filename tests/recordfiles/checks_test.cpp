// Check digits of VAT numbers and check characters of fiscal codes. The valid codes were
// worked out by hand from the published rules.
#include "recordfiles/checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msgbox/msgbox.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace {

// One input and what it must give. The flag valid fixes both the return value and the stored
// outcome: true goes with 0, false with 1.
struct Case {
  std::string text;
  bool valid;
  std::string message;  // empty: no box
};

// Ends in three blanks that are compared exactly. The VAT cases add a further blank before the
// expected digit, the fiscal code cases add the expected letter directly.
const std::string kWrong = "Codice errato: il cin e'   ";
const std::string kMalformed = "Codice FORMALMENTE errato";

// Boxes are scripted afresh for each case, so the log holds only what that case's check showed.
void RunCases(bool (*check)(std::string_view), const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    platform::ScopedScriptedMessageBoxes boxes;
    Answers().outcome = 5;  // stale value from an earlier check
    EXPECT_EQ(check(c.text), c.valid) << "[" << c.text << "]";
    // With 5 stored beforehand, this also fails for a check that returns the right value but
    // leaves the outcome unwritten.
    EXPECT_EQ(Answers().outcome, c.valid ? 0 : 1) << "[" << c.text << "]";
    if (c.message.empty()) {
      EXPECT_TRUE(boxes->log.empty()) << "[" << c.text << "]";
    } else {
      // A failed ASSERT leaves RunCases, so log[0] is not read from an empty log; the remaining
      // cases are then skipped.
      ASSERT_EQ(boxes->log.size(), 1u) << "[" << c.text << "]";
      EXPECT_EQ(boxes->log[0].prompt, c.message) << "[" << c.text << "]";
      EXPECT_EQ(boxes->log[0].style, platform::kOkOnly);
      EXPECT_EQ(boxes->log[0].title, "movara");
    }
  }
}

// In 12345678903 the odd places before the check digit add up to 25, the even ones, doubled and
// less 9 when above 9, to 22; 47 needs 3 to reach a multiple of ten. The placeholder is 0 with ten
// blanks: with fifteen it is malformed, although blanks after a complete number are accepted.
TEST(CheckVatNumber, ValidAndInvalidNumbers) {
  RunCases(CheckVatNumber, {
                          {"12345678903", true, ""},
                          {"01234567897", true, ""},
                          {"07143650013", true, ""},
                          {"98765432103", true, ""},
                          {"00000000000", true, ""},
                          {"11111111115", true, ""},
                          {"12345678903XYZ", true, ""},  // only the first 11 count
                          {"12345678903     ", true, ""},
                          {"0          ", true, ""},  // the empty-field placeholder
                          {"11111111116", false, kWrong + " 5"},
                          {"12345678900", false, kWrong + " 3"},
                          {"01234567890", false, kWrong + " 7"},
                          {"ABCDEFGHIJ0", false, kMalformed},  // letters are no digits
                          {"1234567890A", false, kMalformed},
                          {"1234-678903", false, kMalformed},
                          {"0               ", false, kMalformed},
                          {"1234567890", false, kMalformed},
                          {"12345 78903", false, kMalformed},
                          {"", false, kMalformed},
                      });
}

// With fifteen A's the eight odd places count 1 each and the seven even ones 0; 8 modulo 26,
// counted from A as 0, gives I. Putting N for 6 at place 14 counts 13 instead of 6, which moves
// the check character seven letters, from S to Z.
TEST(CheckFiscalCode, ValidAndInvalidCodes) {
  RunCases(CheckFiscalCode, {
                           {"RSSMRA85T10A562S", true, ""},
                           {"BNCGNN70E55H501R", true, ""},
                           {"VRDLGU80A01L219I", true, ""},
                           {"RSSMRA85T10A5N2Z", true, ""},  // a letter standing for a digit
                           {"AAAAAAAAAAAAAAAI", true, ""},
                           {"000000000000000I", true, ""},
                           {"ZZZZZZZZZZZZZZZV", true, ""},
                           {"RSSMRA85T10A562S  more", true, ""},
                           {"0               ", true, ""},
                           {"AAAAAAAAAAAAAAAJ", false, kWrong + "I"},
                           {"RSSMRA85T10A562T", false, kWrong + "S"},
                           {"rssmra85t10a562s", false, kWrong + "E"},
                           {"RSSMRA85T10A562s", false, kWrong + "S"},
                           {"RSSMRA 5T10A562S", false, kMalformed},
                           {"RSSMRA85T10A562", false, kMalformed},
                           {"RSS-RA85T10A562S", false, kMalformed},
                           {"", false, kMalformed},
                       });
}

// The same checks without a box: the text the box would show, or nothing.
TEST(CheckFaults, TheCheckTextsWithoutABox) {
  platform::ScopedScriptedMessageBoxes boxes;
  // Neither 0 nor 1, so the last line can show that the text-only functions leave the shared
  // outcome alone, for valid and faulty codes alike.
  Answers().outcome = 5;
  EXPECT_EQ(VatNumberFault("01234567897"), "");
  EXPECT_EQ(VatNumberFault("01234567890"), kWrong + " 7");
  EXPECT_EQ(VatNumberFault("1234567890A"), kMalformed);
  EXPECT_EQ(FiscalCodeFault("RSSMRA85T10A562S"), "");
  EXPECT_EQ(FiscalCodeFault("RSSMRA85T10A562T"), kWrong + "S");
  EXPECT_EQ(FiscalCodeFault("RSSMRA 5T10A562S"), kMalformed);
  EXPECT_EQ(FiscalCodeFault("0               "), "");
  EXPECT_TRUE(boxes->log.empty());
  EXPECT_EQ(Answers().outcome, 5);
}

}  // namespace
