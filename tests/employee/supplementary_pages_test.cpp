// The work of the supplementary pages without a window: the box tables, the dependants'
// grid, the set check, the record steps, and the save of the work-period and bonus page
// checked byte for byte against the file.
#include "employee/supplementary_pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "employee/employee_record.h"
#include "employee_fixture.h"
#include "platform/msgbox/msgbox.h"
#include "record_compare.h"
#include "recordfiles/basew1.h"

using namespace recordfiles;

namespace employee {
namespace {

using fixtures::CmpList;
using fixtures::DifferingBytes;
using fixtures::EmployeeSetTest;
using fixtures::InsideFields;

// Fields of boxes 1 to 14 of the work-period and bonus page, the ones a save may write. Fields 2
// and 3, shown in boxes 15 and 16, are left out on purpose, so a save that touched the name would
// fail the InsideFields check.
const std::set<int> kBonusFields = {29, 30, 27, 216, 31, 32, 168, 169, 170, 171, 172, 173, 174, 175};

// Extra fields are numbered apart from the ordinary ones, so the flag has to choose the width
// table before the number means anything.
int WidthOf(const SupplementaryBox& b) { return b.extra ? ExtraEmployeeFieldWidth(b.field) : EmployeeFieldWidth(b.field); }

// Tables are compared entry by entry, so the order of the boxes counts as well as the pairing of
// box and field.
TEST(SupplementaryBoxes, EachBoxShowsTheFieldItsLabelNames) {
  struct Case {
    std::span<const SupplementaryBox> boxes;
    std::vector<std::pair<int, int>> expected;  // box, field
  };
  // Boxes 2 to 18 map to fields 381 to 397.
  std::vector<std::pair<int, int>> cococo;
  for (int k = 2; k <= 18; ++k) cococo.push_back({k, 379 + k});
  // The two name boxes, 0 and 29, come first in the table. Then boxes 1 to 19 give fields 362 to
  // 380, box 20 jumps to 440, and boxes 22 to 28 give 441 to 447. There is no box 21.
  std::vector<std::pair<int, int>> social = {{0, 2}, {29, 3}};
  for (int k = 1; k <= 19; ++k) social.push_back({k, 361 + k});
  social.push_back({20, 440});
  for (int k = 22; k <= 28; ++k) social.push_back({k, 419 + k});
  const std::vector<std::pair<int, int>> bonus = {{1, 29},   {2, 30},   {3, 27},   {4, 216},  {5, 31},   {6, 32},
                                                  {7, 168},  {8, 169},  {9, 170},  {10, 171}, {11, 172}, {12, 173},
                                                  {13, 174}, {14, 175}, {15, 2},   {16, 3}};
  for (const Case& c : {Case{CocococBoxes(), cococo}, Case{SocialSecurityBoxes(), social}, Case{BonusBoxes(), bonus}}) {
    // Stops here on a size mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(c.boxes.size(), c.expected.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(c.boxes[i].box, c.expected[i].first);
      EXPECT_EQ(c.boxes[i].field, c.expected[i].second);
      EXPECT_FALSE(c.boxes[i].extra);
    }
  }
  // Annotations: header from fields 2, 3, 1; codes x75-x93 in the 19 narrow boxes, texts
  // x94-x100 in the seven wide ones.
  const auto notes = AnnotationBoxes();
  ASSERT_EQ(notes.size(), 29u);
  std::set<int> boxes;
  for (const SupplementaryBox& b : notes) {
    boxes.insert(b.box);
    // Header boxes 1, 2 and 3 show fields 2, 3 and 1, all from the ordinary numbering.
    if (b.box <= 3) {
      EXPECT_FALSE(b.extra);
      EXPECT_EQ(b.field, b.box == 3 ? 1 : b.box + 1);
      continue;
    }
    EXPECT_TRUE(b.extra);
    // From box 16 on, narrow and wide boxes alternate: an even box holds a code, the odd one after
    // it a text.
    const bool wide = b.box >= 17 && b.box % 2 == 1;
    EXPECT_EQ(WidthOf(b), wide ? 70 : 2) << b.box;
    // Boxes 4 to 15 give codes 75 to 86. Even boxes 16 to 28 go on with 87 to 93, for example box
    // 18: 87 + (18 - 16) / 2 = 88. Odd boxes 17 to 29 give texts 94 to 100, for example box 29: 94
    // + (29 - 17) / 2 = 100.
    const int field = b.box <= 15 ? 71 + b.box : (wide ? 94 + (b.box - 17) / 2 : 87 + (b.box - 16) / 2);
    EXPECT_EQ(b.field, field) << b.box;
  }
  // With 29 entries, 29 distinct numbers, a lowest of 1 and a highest of 29, each box number
  // occurs exactly once with no gap.
  EXPECT_EQ(boxes.size(), 29u);
  EXPECT_EQ(*boxes.begin(), 1);
  EXPECT_EQ(*boxes.rbegin(), 29);
}

TEST(SupplementaryBoxes, DependantsGridRowByRow) {
  // The page's table: per row, the boxes left to right (0: no box in that column) and fields.
  struct Row {
    int boxes[8];
    int fields[8];
  };
  // Fields don't simply rise from left to right: in row 2 the last box, 10, shows 299, and from
  // row 3 on the last two columns hold the second and third field of the row's group. Each of
  // those rows starts 8 fields after the one above.
  const Row rows[8] = {
      {{1, 2, 3, 0, 0, 0, 0, 0}, {295, 296, 297, 0, 0, 0, 0, 0}},
      {{4, 5, 6, 7, 8, 9, 10, 0}, {298, 300, 301, 302, 303, 304, 299, 0}},
      {{11, 12, 13, 14, 15, 16, 17, 54}, {305, 308, 309, 310, 311, 312, 307, 306}},
      {{18, 19, 20, 21, 22, 23, 24, 55}, {313, 316, 317, 318, 319, 320, 315, 314}},
      {{25, 26, 27, 28, 29, 30, 31, 56}, {321, 324, 325, 326, 327, 328, 323, 322}},
      {{32, 33, 34, 35, 36, 37, 38, 57}, {329, 332, 333, 334, 335, 336, 331, 330}},
      {{39, 40, 41, 42, 43, 44, 45, 58}, {337, 340, 341, 342, 343, 344, 339, 338}},
      {{46, 47, 48, 49, 50, 51, 52, 59}, {345, 348, 349, 350, 351, 352, 347, 346}},
  };
  // Keyed by row from 1 and column from 0. Two grid entries for the same cell would collapse into
  // one here, which the count below brings to light.
  std::map<std::pair<int, int>, DependantCell> cells;
  std::set<int> fields;
  for (const DependantCell& c : DependantGrid()) {
    cells[{c.row, c.column}] = c;
    fields.insert(c.field);
  }
  // The rows hold 3 + 7 + 6 * 8 = 58 boxes, and the single cell at (0, 0) makes 59. Since each
  // expected cell is also looked up, this total leaves no room for a stray or doubled entry.
  EXPECT_EQ(DependantGrid().size(), 59u);
  for (int r = 1; r <= 8; ++r) {
    for (int col = 0; col < 8; ++col) {
      const auto it = cells.find({r, col});
      const Row& row = rows[r - 1];
      if (row.boxes[col] == 0) {
        EXPECT_EQ(it, cells.end()) << r << "," << col;
        continue;
      }
      ASSERT_NE(it, cells.end()) << r << "," << col;
      EXPECT_EQ(it->second.box, row.boxes[col]);
      EXPECT_EQ(it->second.field, row.fields[col]);
    }
  }
  // Box 53 stands outside the eight rows and is stored under row 0, column 0.
  const DependantCell large = cells.at(std::make_pair(0, 0));
  EXPECT_EQ(large.box, 53);
  EXPECT_EQ(large.field, 361);
  for (int f = 353; f <= 360; ++f) EXPECT_FALSE(fields.count(f)) << f;  // the seventh group has no row
  EXPECT_EQ(DependantBoxes().size(), 59u);
}

TEST(SupplementaryBoxes, BoxesShowTheirFieldsUntrimmedAndTheListTheName) {
  EmployeeRecordCopy copy;
  // Each replacement below is as long as the stretch it covers, so the record keeps its 6000 bytes
  // and later offsets stay valid.
  std::string record(6000, ' ');
  record[0] = '$';
  record.replace(17, 9, "DE LUCA  ");       // surname
  record.replace(41, 8, "   ANNA ");         // first name
  record.replace(3025, 9, "RSSMRA   ");      // spouse's fiscal code, short
  record.replace(4739, 5, "nota ");          // x94
  SplitEmployeeRecord(record, copy.fieldValues, copy.moreFieldValues);
  // Shown at the full 16 characters: six typed and ten blanks.
  EXPECT_EQ(SupplementaryBoxText(copy, {2, 296}), "RSSMRA          ");
  EXPECT_EQ(SupplementaryBoxText(copy, {17, 94, true}), "nota" + std::string(66, ' '));
  // The surname loses its trailing blanks and the first name its leading ones, but the first
  // name's trailing blanks stay: 24 characters less 3 leading blanks and the 4 of ANNA leave 17.
  EXPECT_EQ(EmployeeListText(copy), "DE LUCA ANNA" + std::string(17, ' '));
  EmployeeRecordCopy blank;
  SplitEmployeeRecord(std::string(6000, ' '), blank.fieldValues, blank.moreFieldValues);
  // Two blank names shrink to nothing, so just the separating blank is left.
  EXPECT_EQ(EmployeeListText(blank), " ");
}

// A whole number in the box is the starting point, even when another record is shown: "7" with 5
// shown steps to 8. Text that is no plain whole number falls back to the shown record, so "2.5"
// steps from 5 to 6. The result is then held within 1 and the capacity: "99" minus 1 is 98, which
// becomes 50. Zero counts as a number, so "0" ends at 1 in both directions. With a capacity below
// 1 there is no record to go to.
TEST(SupplementaryBoxes, RecordSteps) {
  struct Case {
    const char* box;
    long shown;
    int delta;
    int capacity;
    std::optional<long> to;
  };
  const Case cases[] = {
      {"1", 1, -1, 50, 1},       {"50", 50, +1, 50, 50},  {"99", 5, +1, 50, 50},   {"99", 5, -1, 50, 50},
      {"7", 5, +1, 50, 8},       {"", 5, +1, 50, 6},      {"ab", 5, -1, 50, 4},    {"-3", 5, -1, 50, 4},
      {"2.5", 5, +1, 50, 6},     {"0", 5, -1, 50, 1},     {"0", 5, +1, 50, 1},     {" 12 ", 5, +1, 50, 13},
      {"99999999999", 3, -1, 50, 50},
      {"1", 1, +1, 0, std::nullopt}, {"1", 1, -1, 0, std::nullopt}, {"5", 1, +1, -3, std::nullopt},
      {"1", 1, +1, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SteppedRecord(c.box, c.shown, c.delta, c.capacity), c.to) << c.box << " " << c.delta << " " << c.capacity;
  }
  // The box is as long as the capacity has digits, but at least 2.
  EXPECT_EQ(RecordBoxLength(0), 2);
  EXPECT_EQ(RecordBoxLength(50), 2);
  EXPECT_EQ(RecordBoxLength(500), 3);
  EXPECT_EQ(RecordBoxLength(9999), 4);
}

TEST(SupplementaryBoxes, DatesDaysAndHelp) {
  // Real calendar days are needed, not just eight digits: 29 February passes in 2016 and fails in
  // 2018. The earliest year tested as good is 1900; 1899 is refused. Blanks and dots are not
  // stripped.
  for (const char* good : {"01012018", "29022016", "31122099", "15061900"}) EXPECT_TRUE(IsDateDdMmYyyy(good)) << good;
  for (const char* bad : {"", "0101201", "010120188", "00000000", "32012018", "29022018", "31042018", "01132018",
                          "01.01.18", "0101201a", "01011899", " 1012018"}) {
    EXPECT_FALSE(IsDateDdMmYyyy(bad)) << bad;
  }
  EXPECT_EQ(DaysInTaxYear("2018"), 365);
  EXPECT_EQ(DaysInTaxYear("2016"), 366);
  // Century years are leap years only when 400 divides them: 2000 has 366 days, 1900 has 365. An
  // empty year counts as a common one.
  EXPECT_EQ(DaysInTaxYear("2000"), 366);
  EXPECT_EQ(DaysInTaxYear("1900"), 365);
  EXPECT_EQ(DaysInTaxYear(""), 365);
  // Every box has a help text of its own, none another page's.
  std::set<std::string> texts;
  for (int box = 1; box <= kBonusEditedBoxes; ++box) {
    // Has to stop the test on null, because the next line builds a std::string from the pointer.
    ASSERT_NE(BonusHelp(box), nullptr) << box;
    texts.insert(BonusHelp(box));
  }
  // The set drops duplicates, so 14 entries mean that no two boxes share a text.
  EXPECT_EQ(texts.size(), 14u);
  for (const char* foreign : {" Digitare il cognome del dipendente (24 caratteri)", " M = Maschile     F = Femminile",
                              " Selezionare la ditta paghe ", " Inserire il domicilio fiscale"}) {
    EXPECT_FALSE(texts.count(foreign)) << foreign;
  }
  EXPECT_EQ(BonusHelp(0), nullptr);
  EXPECT_EQ(BonusHelp(15), nullptr);
}

TEST(SupplementaryBoxes, PatchReplacesOnlyTheEditedFields) {
  const std::string record = "$" + std::string(1999, 'a');
  // A record that ends inside the page's fields: lengthened with blanks only to the edited
  // field's end; boxes 15 and 16 and unedited boxes change nothing.
  const std::vector<BonusEdit> edits = {{1, "x", " 01012018 "}, {7, "Q", "Q "}, {15, "", "ROSSI"}, {14, "", "AB"}};
  const std::string patched = PatchBonusFields(record.substr(0, 1775), edits);
  ASSERT_EQ(patched.size(), 1785u);
  std::string expected = record.substr(0, 1775);
  expected.replace(299, 8, "01012018");
  expected.resize(1785, ' ');
  expected.replace(1769, 16, "AB" + std::string(14, ' '));
  EXPECT_EQ(patched, expected);
  EXPECT_EQ(PatchBonusFields(record, {}), record);
}

// Gives each test a file of three 6000-byte records: 1 and 2 live, 3 free. The tests pass 3 as the
// capacity, so record 4 is the first one outside the set.
class SupplementarySetTest : public EmployeeSetTest {
 protected:
  void SetUp() override {
    EmployeeSetTest::SetUp();
    WriteFrontPage("3   ");
    first_ = LiveRecord(31);
    second_ = LiveRecord(32);
    third_ = std::string(6000, ' ');  // a free record
    WriteFile(EmployeeFile(), first_ + second_ + third_);
    // The record length given to the channel must match the 6000 bytes of each record written
    // above.
    SetChannel(1, EmployeeFilePath(), 6000);
    ASSERT_TRUE(OpenChannelForRead());
  }
  std::string Stored() const { return ReadFile(EmployeeFile()); }
  // The 14 boxes as shown from `copy`, with `typed` over some of them.
  static std::vector<BonusEdit> Edits(const EmployeeRecordCopy& copy, const std::map<int, std::string>& typed) {
    std::vector<BonusEdit> edits;
    for (const SupplementaryBox& b : BonusBoxes()) {
      // Boxes 15 and 16 show the name and can't be edited, so they never enter the list.
      if (b.box > kBonusEditedBoxes) continue;
      const std::string shown = SupplementaryBoxText(copy, b);
      const auto t = typed.find(b.box);
      // A box missing from `typed` gets the shown text on both sides and so counts as unedited. An
      // empty string in `typed` is different: it empties the box.
      edits.push_back({b.box, shown, t == typed.end() ? shown : t->second});
    }
    return edits;
  }

  // Stands in for real message boxes; its log lets the tests check which prompts came up and that
  // none did.
  platform::ScopedScriptedMessageBoxes boxes_;
  std::string first_, second_, third_;
};

TEST_F(SupplementarySetTest, TheSetMustBeChosenAndItsFilesMustExist) {
  EXPECT_EQ(SupplementarySetProblem(), std::nullopt);
  Context().currentCuCode = "";
  EXPECT_EQ(SupplementarySetProblem(), std::string(kNoSetMessage));
  Context().currentCuCode = "8";  // no files at all
  EXPECT_EQ(SupplementarySetProblem(), std::string("La certificazione 8 non esiste"));
  // Asking about a set that isn't there must not create its files as a side effect.
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\tevo\\brask\\2018\\DATI\\FCU8.018")));
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\tevo\\brask\\2018\\DATI\\DCU8.018")));
  Context().currentCuCode = "7";
  // The employee file is still in place, so this shows that a missing front page file alone is
  // enough for the set to be refused.
  std::filesystem::remove(FrontPageFile());
  EXPECT_EQ(SupplementarySetProblem(), std::string("La certificazione 7 non esiste"));
  EXPECT_FALSE(std::filesystem::exists(FrontPageFile()));
  // The check hands its message back to the caller and opens no message box itself.
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(SupplementarySetTest, SaveChangesOnlyTheEditedFieldsOfTheShownRecord) {
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(2, copy);
  // A box shorter than its field, an emptied box, and every kind of box.
  const std::map<int, std::string> typed = {{1, "01032018"}, {2, "  31122018 "}, {3, "300"}, {4, ""},
                                            {5, "X"},        {7, "1"},            {8, "80.5"}, {14, "RSSMRA80A01H501U"}};
  const std::string before = Stored();
  const BonusSaveOutcome out = SaveBonusEdits(2, 3, Edits(copy, typed), copy);
  ASSERT_EQ(out.result, BonusSaveResult::kSaved);
  const std::string after = Stored();
  const auto diff = DifferingBytes(before, after);
  EXPECT_FALSE(diff.empty());
  // Offsets are measured from the start of record 2, at byte 6000, so a change in record 1 or 3
  // would fail here too.
  EXPECT_TRUE(InsideFields(diff, 2, kBonusFields));
  EXPECT_EQ(after.size(), before.size());
  const std::filesystem::path saved = EmployeeFile().string() + ".before";
  // The earlier bytes go to a file of their own because cmp reads files. Its list must match our
  // own compare, so an error in one of the two can't pass unnoticed.
  WriteFile(saved, before);
  EXPECT_EQ(CmpList(saved, EmployeeFile()), diff);
  // The two date fields lie side by side, at offsets 299 and 307, so one 16-byte slice covers
  // both.
  EXPECT_EQ(after.substr(6000 + 299, 16), "0103201831122018");
  EXPECT_EQ(after.substr(6000 + 293, 3), "300");
  // An emptied box overwrites its field with blanks instead of keeping the old value.
  EXPECT_EQ(after.substr(6000 + 2225, 3), "   ");
  EXPECT_EQ(after.substr(6000 + 1708, 12), "80.5        ");
  // A successful save also brings the caller's copy up to date; the values are indexed by field
  // number.
  EXPECT_EQ(copy.fieldValues[29], "01032018");
  EXPECT_TRUE(boxes_->log.empty());
}

// The save must patch the record as it stands in the file, not write back the copy taken for
// display, which may be blanked in places or out of date.
TEST_F(SupplementarySetTest, SaveKeepsTheFundCodeAndAChangeMadeMeanwhile) {
  // Pension amounts adding up to 0: the show blanks field 176, the save leaves it as stored.
  std::string record = second_;
  record.replace(1789, 36, std::string(36, ' '));
  WriteFile(EmployeeFile(), first_ + record + third_);
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(2, copy);
  EXPECT_EQ(copy.fieldValues[176], "    ");
  // Another writer changes the name and the first bonus code after the show.
  std::string meanwhile = record;
  meanwhile.replace(41, 24, "GIUSEPPE                ");
  // This byte is the field of box 7. The edit list still carries the older text for that box, but
  // as shown and current text agree, the Z must survive.
  meanwhile.replace(1707, 1, "Z");
  WriteFile(EmployeeFile(), first_ + meanwhile + third_);
  ASSERT_EQ(SaveBonusEdits(2, 3, Edits(copy, {{2, "30062018"}}), copy).result, BonusSaveResult::kSaved);
  // Built from the other writer's version, so any byte restored from the older copy would show up
  // as a difference.
  std::string expected = first_ + meanwhile + third_;
  expected.replace(6000 + 307, 8, "30062018");
  EXPECT_EQ(Stored(), expected);
}

// Each case must give one message, leave the file as it was and name the offending box, or 0 when
// the record itself is the reason. The days are bounded by the tax year, so 366 fails where 365 is
// the most. Amounts take a dot, not a comma.
TEST_F(SupplementarySetTest, RefusalsWriteNothing) {
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(1, copy);
  struct Case {
    long record;
    std::map<int, std::string> typed;
    BonusSaveResult result;
    int box;
    std::string message;
  };
  const std::vector<Case> cases = {
      {1, {{1, "1032018"}}, BonusSaveResult::kBadDate, 1, std::string(kBadDateMessage)},
      {1, {{2, "31022018"}}, BonusSaveResult::kBadDate, 2, std::string(kBadDateMessage)},
      {1, {{3, "366"}}, BonusSaveResult::kBadDays, 3, BadDaysMessage(365)},
      {1, {{4, "1.5"}}, BonusSaveResult::kBadDays, 4, BadDaysMessage(365)},
      {1, {{4, "-1"}}, BonusSaveResult::kBadDays, 4, BadDaysMessage(365)},
      {1, {{9, "12,50"}}, BonusSaveResult::kBadAmount, 9, std::string(kBadAmountMessage)},
      {1, {{5, "XX"}}, BonusSaveResult::kTooLong, 5, "Record non memorizzato: \"In forza al 31\\12\" ha al massimo 1 carattere"},
      {1, {{14, "RSSMRA80A01H501UX"}}, BonusSaveResult::kTooLong, 14,
       "Record non memorizzato: \"Codice fiscale sostituto\" ha al massimo 16 caratteri"},
      {3, {{1, "01012018"}}, BonusSaveResult::kNotLive, 0, NotLiveMessage(3)},
      {4, {{1, "01012018"}}, BonusSaveResult::kOutsideTheSet, 0, "Record non memorizzato: " + RecordNumberMessage(3)},
      {0, {{1, "01012018"}}, BonusSaveResult::kOutsideTheSet, 0, "Record non memorizzato: " + RecordNumberMessage(3)},
  };
  const std::string before = Stored();
  for (const Case& c : cases) {
    // Cleared for each case, so the count of one below belongs to this save alone.
    boxes_->log.clear();
    const BonusSaveOutcome out = SaveBonusEdits(c.record, 3, Edits(copy, c.typed), copy);
    EXPECT_EQ(out.result, c.result) << c.message;
    EXPECT_EQ(out.box, c.box) << c.message;
    ASSERT_EQ(boxes_->log.size(), 1u) << c.message;
    EXPECT_EQ(boxes_->log[0].prompt, c.message);
    EXPECT_EQ(Stored(), before) << c.message;
  }
  // A field filled by another program with what a box would refuse is not checked when the
  // box is left as shown.
  std::string odd = first_;
  odd.replace(299, 8, "xx/xx/xx");
  WriteFile(EmployeeFile(), odd + second_ + third_);
  ReadEmployeeCopy(1, copy);
  boxes_->log.clear();
  // Only box 3 is edited, so the malformed date in box 1's field neither blocks the save nor gets
  // changed.
  EXPECT_EQ(SaveBonusEdits(1, 3, Edits(copy, {{3, "12"}}), copy).result, BonusSaveResult::kSaved);
  EXPECT_TRUE(boxes_->log.empty());
  EXPECT_EQ(Stored().substr(299, 8), "xx/xx/xx");
}

TEST_F(SupplementarySetTest, NothingEditedWritesTheRecordAsItIs) {
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(1, copy);
  // Two more trailing blanks on the first date don't make it an edit, since such blanks are
  // ignored in the comparison.
  const std::vector<BonusEdit> edits = Edits(copy, {{1, SupplementaryBoxText(copy, {1, 29}) + "  "}});
  EXPECT_FALSE(AnyBonusEdited(edits));
  // A save without edits still reports success, and the file stays byte for byte the same.
  ASSERT_EQ(SaveBonusEdits(1, 3, edits, copy).result, BonusSaveResult::kSaved);
  EXPECT_EQ(Stored(), first_ + second_ + third_);
  EXPECT_TRUE(AnyBonusEdited(Edits(copy, {{7, "Q"}})));
}

}  // namespace
}  // namespace employee
