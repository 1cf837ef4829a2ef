/*
 * Checks the layout of an employee record and the functions that rest on it. The field table gives
 * each field a position and a width; splitting uses it to fill two lists, the main and the extra
 * fields, and joining puts them back in the same places behind a leading "$". The fields end at
 * 5265 and the rest of the 6000 characters is carried over from the original record. Amount
 * reading, the pension rule, which builds on it, and the list of foreign states are checked on
 * their own.
 */
#include "employee/employee_record.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <set>

#include "employee/foreign_states.h"
#include "recordfiles/comma_locale.h"
#include "recordfiles/numbers.h"

namespace employee {
namespace {

// Walks the table in order and demands that each field start where the one before it ended. A
// wrong width would shift every later field, and this shows the first one that is off.
TEST(EmployeeFieldTable, CountsAndContiguity) {
  const auto table = EmployeeFieldTable();
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kEmployeeFieldCount));
  // Position 1 holds the record's mark, so the fields start at 2.
  int position = 2;
  int main = 0, extra = 0;
  std::set<std::pair<bool, int>> seen;
  for (const EmployeeField& f : table) {
    EXPECT_EQ(f.position, position) << (f.extra ? "x" : "") << f.index;
    EXPECT_GT(f.width, 0);
    // Main and extra fields are numbered separately and share numbers, so a field is identified by
    // the pair.
    EXPECT_TRUE(seen.insert({f.extra, f.index}).second);
    position += f.width;
    (f.extra ? extra : main)++;
  }
  EXPECT_EQ(position - 1, kEmployeeJoinedLength);
  // Numbers 1 to 500 without 49 make 499.
  EXPECT_EQ(main, 499);
  EXPECT_EQ(extra, 104);
  EXPECT_EQ(FindEmployeeField(49), nullptr);
  EXPECT_EQ(FindEmployeeField(0), nullptr);
  EXPECT_EQ(FindEmployeeField(501), nullptr);
  EXPECT_EQ(FindExtraEmployeeField(105), nullptr);
  EXPECT_EQ(FindEmployeeField(50)->position, 510);  // field 48 ends at 509, no gap for 49
  EXPECT_EQ(FindExtraEmployeeField(1)->position, 4118);
}

// Positions and widths as the neighbouring windows and the telematic builder state them.
TEST(EmployeeFieldTable, PositionsOfNamedFields) {
  struct Case {
    bool extra;
    int index, position, width;
  };
  // Positions count from 1. Field 179 starts at 1814 with 12 characters, so it ends at 1825 and
  // field 180 starts at 1826. Extra field 104 ends at 5265, the end of the joined fields.
  const Case cases[] = {
      {false, 1, 2, 16},      {false, 5, 67, 8},      {false, 17, 166, 16},
      {false, 21, 231, 3},    {false, 27, 294, 3},    {false, 176, 1786, 4},
      {false, 179, 1814, 12}, {false, 180, 1826, 8},  {false, 216, 2226, 3},
      {false, 295, 3025, 1},  {false, 303, 3066, 6},  {false, 304, 3072, 1},
      {false, 308, 3076, 16}, {false, 353, 3253, 1},  {false, 356, 3256, 16},
      {false, 360, 3282, 1},  {false, 361, 3283, 6},  {false, 369, 3340, 1},
      {false, 397, 3412, 1},  {false, 441, 3713, 11}, {false, 447, 3736, 1},
      {false, 468, 3943, 2},  {false, 478, 3994, 1},  {false, 500, 4112, 6},
      {true, 75, 4702, 2},    {true, 93, 4738, 2},    {true, 94, 4740, 70},
      {true, 100, 5160, 70},  {true, 104, 5260, 6},
  };
  for (const Case& c : cases) {
    const EmployeeField* f = c.extra ? FindExtraEmployeeField(c.index) : FindEmployeeField(c.index);
    ASSERT_NE(f, nullptr) << c.index;
    EXPECT_EQ(f->position, c.position) << (c.extra ? "x" : "") << c.index;
    EXPECT_EQ(f->width, c.width) << (c.extra ? "x" : "") << c.index;
  }
}

// Captions are kept in code page 1252, one byte for each character, so the accented letter in
// field 18 is a single byte. A field may have no element, as 28 has.
TEST(EmployeeFieldTable, ElementsAndCaptions) {
  EXPECT_EQ(FindEmployeeField(1)->element, "DA002001");
  EXPECT_EQ(FindEmployeeField(1)->caption, "Codice Fiscale");
  EXPECT_EQ(FindEmployeeField(1)->window, "anagrafica1");
  EXPECT_EQ(FindEmployeeField(18)->caption, "Localit\xe0 di residenza estera");
  EXPECT_EQ(FindEmployeeField(58)->element, "DB001064");  // last of a counted range
  EXPECT_EQ(FindEmployeeField(59)->element, "DB001071");
  EXPECT_EQ(FindEmployeeField(28)->element, "");
  EXPECT_EQ(FindEmployeeField(22)->kind, EmployeeFieldKind::kAmount);
  EXPECT_EQ(FindEmployeeField(5)->kind, EmployeeFieldKind::kDate);
  EXPECT_EQ(FindEmployeeField(312)->element, "DB603008");
  EXPECT_EQ(FindExtraEmployeeField(93)->element, "DN001019");
}

// An entry is a three-character code, a blank and the name, 40 characters at most. The codes must
// differ, since the code is what tells two entries apart.
TEST(ForeignStates, ListAsOffered) {
  const auto list = ForeignStateList();
  ASSERT_EQ(list.size(), 283u);
  EXPECT_EQ(list[0], "238 ABU DHABI");
  EXPECT_EQ(list[2], "239 AJMAN (EMIRATI ARABI UNITI)");
  EXPECT_EQ(list[282], "073 ZIMBABWE");
  std::set<std::string_view> codes;
  for (std::string_view s : list) {
    EXPECT_LE(s.size(), 40u) << s;
    // Stops the test here if an entry is too short, because the next line reads its fourth
    // character.
    ASSERT_GT(s.size(), 4u);
    EXPECT_EQ(s[3], ' ') << s;
    EXPECT_TRUE(codes.insert(s.substr(0, 3)).second) << s;
  }
}

// Unlike the fixture's function of this name it also yields blanks, so fields with blanks at their
// ends take part in the round trip. The same seed gives the same record on each run.
std::string RandomPrintable(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> d(0x20, 0x7e);
  std::string s(n, ' ');
  for (char& c : s) c = static_cast<char>(d(gen));
  return s;
}

TEST(EmployeeRecord, SplitJoinRoundTripKeepsEveryByte) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::string record = RandomPrintable(kEmployeeRecordLength, seed);
    // The join writes "$" in position 1 by itself, so another character there could not come back.
    record[0] = '$';
    std::vector<std::string> fv, mv;
    SplitEmployeeRecord(record, fv, mv);
    const std::string joined = JoinEmployeeRecord(fv, mv, record);
    EXPECT_EQ(joined, record);
    EXPECT_EQ(JoinEmployeeFields(fv, mv), record.substr(0, kEmployeeJoinedLength));
  }
}

// Every field must have its full width whatever the record's length, so that later code can rely
// on it. Length 5264 cuts one character off the last field, and 7000 is longer than a record.
TEST(EmployeeRecord, SplitGivesEveryFieldItsWidth) {
  // Blank, short, empty and over-long records.
  for (std::size_t length : {0u, 1u, 100u, 3994u, 5264u, 5265u, 6000u, 7000u}) {
    std::vector<std::string> fv, mv;
    fv.resize(1001);
    // Number 49 is not in the table, so a split must leave that entry alone.
    fv[49] = "left here";
    SplitEmployeeRecord(std::string(length, 'Q'), fv, mv);
    for (const EmployeeField& f : EmployeeFieldTable()) {
      const std::string& area = (f.extra ? mv : fv)[static_cast<std::size_t>(f.index)];
      ASSERT_EQ(area.size(), static_cast<std::size_t>(f.width)) << length << " " << f.index;
      // Of 100 characters, field 5 at 67 to 74 lies inside and must be all "Q"; field 17 at 166
      // lies beyond and must be blank. A field the end cuts through is checked for its width only.
      const bool inside = static_cast<std::size_t>(f.position + f.width - 1) <= length;
      if (inside) {
        EXPECT_EQ(area, std::string(area.size(), 'Q'));
      }
      if (static_cast<std::size_t>(f.position) > length) {
        EXPECT_EQ(area, std::string(area.size(), ' '));
      }
    }
    EXPECT_EQ(fv[49], "left here");
  }
}

// A blank record has no mark, yet joining its fields gives one: the join marks the record live
// whatever the fields hold.
TEST(EmployeeRecord, BlankRecordJoinsToMarkAndBlanks) {
  std::vector<std::string> fv, mv;
  SplitEmployeeRecord(BlankEmployeeRecord(), fv, mv);
  EXPECT_EQ(JoinEmployeeFields(fv, mv), "$" + std::string(5264, ' '));
  EXPECT_EQ(BlankEmployeeRecord(), std::string(6000, ' '));
}

// Position 3944 is the second character of field 468, and 3994 is the whole of field 478.
TEST(EmployeeRecord, FieldsAroundPosition3994) {
  std::string record = BlankEmployeeRecord();
  record[3944 - 1] = 'A';
  record[3994 - 1] = 'B';
  std::vector<std::string> fv, mv;
  SplitEmployeeRecord(record, fv, mv);
  EXPECT_EQ(fv[468].back(), 'A');
  EXPECT_EQ(fv[478], "B");
  const std::string joined = JoinEmployeeRecord(fv, mv, record);
  EXPECT_EQ(joined[3944 - 1], 'A');
  EXPECT_EQ(joined[3994 - 1], 'B');
}

// The join cuts or pads each value to its field, so a wrong length cannot move the fields behind
// it. Entries left empty come out as blanks.
TEST(EmployeeRecord, JoinFitsEveryFieldAndIgnoresField49) {
  std::vector<std::string> fv(1001), mv(1001);
  fv[49] = "nothing of this is written";
  fv[2] = std::string(40, 'S');  // longer than its 24 characters
  fv[3] = "MARIO";               // shorter than its width
  mv[104] = "123456789";
  const std::string joined = JoinEmployeeRecord(fv, mv, std::string(6000, '#'));
  ASSERT_EQ(joined.size(), 6000u);
  EXPECT_EQ(joined.substr(17, 24), std::string(24, 'S'));
  EXPECT_EQ(joined.substr(41, 24), "MARIO" + std::string(19, ' '));
  EXPECT_EQ(joined.substr(65, 1), " ");  // field 4 did not move
  EXPECT_EQ(joined.substr(5259, 6), "123456");
  EXPECT_EQ(joined.substr(5265), std::string(735, '#'));
  EXPECT_EQ(joined.find("nothing"), std::string::npos);
  // A short original gets blanks after the fields.
  EXPECT_EQ(JoinEmployeeRecord(fv, mv, "").substr(5265), std::string(735, ' '));
}

// Reading stops at the first character that cannot continue the number: "1.2.3" gives 1.2 and "1
// 000" gives 1. Text with no number at its start gives 0.
TEST(EmployeeRecord, ReadAmount) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"", 0},        {"            ", 0}, {"1234.56", 1234.56}, {"  120  ", 120},
                        {"-10", -10},   {"12.5abc", 12.5},   {"abc", 0},           {".", 0},
                        {"1.2.3", 1.2}, {"0.00", 0},         {"1 000", 1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(recordfiles::ReadAmount(c.text), c.value) << c.text;
}

// The window layer takes the user's locale; an Italian one writes numbers with a decimal
// comma, while the record keeps a point.
TEST(EmployeeRecord, ReadAmountIgnoresTheMachineLocale) {
  // A read that followed this locale would stop at the point. Then 1234.56 would give 1234, and
  // 0.50 would give 0 and blank the fund code.
  CommaLocale locale;
  const char* comma = locale.name();
  if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
  const double read = recordfiles::ReadAmount("    1234.56 ");
  std::vector<std::string> fv(501);
  fv[176] = "F123";
  fv[177] = "0.50";
  const bool blanked = ApplySupplementaryPensionRule(fv);
  // The results are already taken, so the locale goes back before the checks and before later
  // tests.
  locale.Restore();
  EXPECT_DOUBLE_EQ(read, 1234.56) << comma;
  EXPECT_FALSE(blanked) << comma;
  EXPECT_EQ(fv[176], "F123");
}

// The rule looks at the sum of fields 177 to 179, not at each one: 10 and -10 make 0 and blank the
// code. Unreadable text counts as 0. The return value says whether the code was blanked.
TEST(EmployeeRecord, SupplementaryPensionRule) {
  struct Case {
    const char *f177, *f178, *f179;
    bool blanked;
  };
  const Case cases[] = {{"", "", "", true},
                        {"0", "0.00", "", true},
                        {"10", "-10", "", true},
                        {"", "12.5", "", false},
                        {"xyz", "", "", true}};
  for (const Case& c : cases) {
    std::vector<std::string> fv(501);
    fv[176] = "F123";
    fv[177] = c.f177;
    fv[178] = c.f178;
    fv[179] = c.f179;
    EXPECT_EQ(ApplySupplementaryPensionRule(fv), c.blanked);
    EXPECT_EQ(fv[176], c.blanked ? "    " : "F123");
  }
}

}  // namespace
}  // namespace employee
