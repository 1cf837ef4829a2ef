// The work of the fiscal-data and tax-assistance pages without a window: the box tables, the
// character filter, the record box, and the save checked byte for byte against the file.
#include "employee/fiscal_pages.h"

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
#include "recordfiles/fields.h"

using namespace recordfiles;

namespace employee {
namespace {

using fixtures::CmpList;
using fixtures::DifferingBytes;
using fixtures::EmployeeSetTest;
using fixtures::InsideFields;

// A wrong row in these tables would show and save an amount under another field's label. Box 8 is
// the odd one on page 1: it edits field 216 between 28 and 33.
TEST(FiscalPages, BoxesEditTheFieldsOfTheirLabels) {
  // Page 1: boxes 1-24 edit fields 22-28, 216 and 33-48; page 2 boxes 25-44 fields 150-167, 227, 228.
  const int page1[] = {22, 23, 24, 25, 26, 27, 28, 216, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48};
  for (std::size_t i = 0; i < kFiscalPage1Boxes.size(); ++i) {
    EXPECT_EQ(kFiscalPage1Boxes[i].box, static_cast<int>(i) + 1);
    EXPECT_EQ(kFiscalPage1Boxes[i].field, page1[i]);
    EXPECT_EQ(kFiscalPage1Boxes[i].input, BoxInput::kAmount) << i;
    // Each box from 1 to 24 has a help text; 0 and 25, just outside, give a null pointer.
    EXPECT_NE(FiscalPage1Help(static_cast<int>(i) + 1), nullptr);
  }
  EXPECT_STREQ(FiscalPage1Help(8), " Giorni personale marittimi");
  EXPECT_EQ(FiscalPage1Help(0), nullptr);
  EXPECT_EQ(FiscalPage1Help(25), nullptr);
  for (std::size_t i = 0; i < kFiscalPage2Boxes.size(); ++i) {
    const FiscalBox& b = kFiscalPage2Boxes[i];
    EXPECT_EQ(b.box, static_cast<int>(i) + 25);
    // Index 17 is box 42 with field 167; index 18 is box 43 and jumps to field 227, since 18 + 209
    // = 227.
    EXPECT_EQ(b.field, i < 18 ? static_cast<int>(i) + 150 : static_cast<int>(i) + 209);
  }
  EXPECT_EQ(kFiscalPage2Boxes[14].input, BoxInput::kAny);    // state code 164
  EXPECT_EQ(kFiscalPage2Boxes[15].input, BoxInput::kWhole);  // year 165
}

// Checks that each box's width and character filter suit its field, so a code box takes letters
// while an amount box has the 12 characters of an amount.
TEST(FiscalPages, AssistanceBoxesShowTheAssistanceSection) {
  // The lead boxes hold the codes of their rows: outcome and direct assistance (one
  // character), the region code (2), the municipality code (4); every other box an amount.
  struct Lead {
    int box, field, width;
  };
  const Lead leads[] = {{1, 53, 1}, {2, 54, 1}, {7, 63, 2}, {12, 68, 4}};
  std::set<int> fields;
  for (const FiscalBox& b : AssistancePage1Boxes()) {
    fields.insert(b.field);
    bool lead = false;
    for (const Lead& l : leads) {
      if (l.box != b.box) continue;
      lead = true;
      EXPECT_EQ(b.field, l.field);
      EXPECT_EQ(EmployeeFieldWidth(b.field), l.width);
      EXPECT_EQ(b.input, BoxInput::kAny);
    }
    if (!lead) {
      EXPECT_EQ(EmployeeFieldWidth(b.field), 12) << b.box;
      EXPECT_EQ(b.input, BoxInputOfField(b.field)) << b.box;
    }
  }
  // 28 different fields with 53 as the lowest and 80 as the highest can only be the full run from
  // 53 to 80, with none left out.
  EXPECT_EQ(fields.size(), 28u);
  EXPECT_EQ(*fields.begin(), 53);
  EXPECT_EQ(*fields.rbegin(), 80);
  // Page 2: "Richiedente" (one character) leads rows 1 and 2, "Comune" is the 4-character code.
  const auto page2 = AssistancePage2Boxes();
  ASSERT_EQ(page2.size(), 21u);
  for (const FiscalBox& b : page2) {
    EXPECT_EQ(b.field, 80 + b.box);
    // Page 2 runs straight on: box 1 edits field 81 and box 21 field 101.
    const int width = b.box == 1 || b.box == 6 ? 1 : b.box == 3 ? 4 : 12;
    EXPECT_EQ(EmployeeFieldWidth(b.field), width) << b.box;
  }
  // Never the personal data under an amount's label.
  for (const FiscalBox& b : AssistancePage1Boxes()) EXPECT_GT(b.field, 52);
}

// The filter judges the text that would be left once the selection is replaced. A second point in
// "1.2" is refused at the end, but taken when the selection covers the first one.
TEST(FiscalPages, CharacterFilter) {
  struct Case {
    BoxInput input;
    const char* text;
    int selStart, selLength, key;
    bool takes;
  };
  // Keys are character codes. Backspace, 8, must pass or a box could not be corrected; Enter, 13,
  // and Ctrl+V, 22, are refused in an amount box.
  const Case cases[] = {
      {BoxInput::kAmount, "", 0, 0, '5', true},      {BoxInput::kAmount, "12", 2, 0, '.', true},
      {BoxInput::kAmount, "1.2", 3, 0, '.', false},  {BoxInput::kAmount, "1.2", 0, 3, '.', true},  // replaces the point
      {BoxInput::kAmount, "1.2", 1, 1, '.', true},   {BoxInput::kAmount, "12", 0, 0, 'a', false},
      {BoxInput::kAmount, "12", 2, 0, 8, true},      {BoxInput::kAmount, "", 0, 0, ',', false},
      {BoxInput::kAmount, "", 0, 0, '-', false},     {BoxInput::kAmount, "", 0, 0, ' ', false},
      {BoxInput::kAmount, "", 0, 0, 13, false},      {BoxInput::kAmount, "", 0, 0, 22, false},  // Ctrl+V
      {BoxInput::kWhole, "20", 2, 0, '1', true},     {BoxInput::kWhole, "20", 2, 0, '.', false},
      {BoxInput::kWhole, "20", 2, 0, 8, true},       {BoxInput::kAny, "", 0, 0, 'x', true},
      {BoxInput::kAmount, "1.", 9, 4, '.', false},   // a selection beyond the text is cut to it
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoxTakesCharacter(c.input, c.text, c.selStart, c.selLength, c.key), c.takes)
        << c.text << " " << c.key;

  // The check of a finished text is a little wider than that of a single key: blanks at the ends
  // and an empty box are fine, though a typed blank is refused. A blank in the middle does not
  // fit.
  struct Text {
    BoxInput input;
    const char* text;
    bool fits;
  };
  const Text texts[] = {{BoxInput::kAmount, " 1500.5 ", true}, {BoxInput::kAmount, "", true},
                        {BoxInput::kAmount, "1.2.3", false},   {BoxInput::kAmount, "12a", false},
                        {BoxInput::kAmount, "1 2", false},     {BoxInput::kWhole, "2018", true},
                        {BoxInput::kWhole, "2018.", false},    {BoxInput::kAny, "x.y.z", true}};
  for (const Text& t : texts) EXPECT_EQ(BoxTextFits(t.input, t.text), t.fits) << t.text;
}

// Takes digits only, with blanks around them allowed, and only from 1 to the capacity. "007" is 7,
// while "7.0" and a number too long to hold give none. With capacity 0 no number is valid.
TEST(FiscalPages, RecordNumberBox) {
  struct Case {
    const char* text;
    int capacity;
    long number;  // 0: none
  };
  const Case cases[] = {{"7", 50, 7},  {" 23 ", 50, 23}, {"50", 50, 50}, {"51", 50, 0}, {"0", 50, 0},
                        {"", 50, 0},   {"  ", 50, 0},    {"-1", 50, 0},  {"7.0", 50, 0}, {"7a", 50, 0},
                        {"1", 0, 0},   {"007", 50, 7},   {"99999999999999", 50, 0}};
  // No number and 0 come out alike here, which does no harm because 0 is not a record number.
  for (const Case& c : cases) EXPECT_EQ(ParseRecordNumber(c.text, c.capacity).value_or(0), c.number) << c.text;
  EXPECT_EQ(RecordNumberMessage(12), "Indicare un numero di record da 1 a 12");
  EXPECT_FALSE(RecordSteppingOn(0));
  EXPECT_TRUE(RecordSteppingOn(1));
}

// Two live records and room for 3.
class FiscalSaveTest : public EmployeeSetTest {
 protected:
  void SetUp() override {
    EmployeeSetTest::SetUp();
    // The file has room for 50 while the tests hand SaveFiscalEdits a capacity of 3 or less, so a
    // refusal for the capacity comes from that argument.
    WriteFrontPage("50  ");  // room for the records saved
    first_ = LiveRecord(31);
    second_ = LiveRecord(32);
    WriteFile(EmployeeFile(), first_ + second_);
    ASSERT_TRUE(OpenEmployeeFile());
  }
  void TearDown() override {
    CloseAllChannels();
    EmployeeSetTest::TearDown();
  }
  // The boxes of page 1 as shown from `copy`, with `typed` (box -> text) typed over them.
  static std::vector<FiscalEdit> Edits(std::span<const FiscalBox> boxes, const EmployeeRecordCopy& copy,
                                       const std::map<int, std::string>& typed) {
    std::vector<FiscalEdit> out;
    for (const FiscalBox& b : boxes) {
      // The shown text is the field as stored, with its padding. A box that is not in `typed` gets
      // the same text on both sides and so counts as not edited.
      const std::string shown = copy.fieldValues[static_cast<std::size_t>(b.field)];
      const auto it = typed.find(b.box);
      out.push_back({b, shown, it == typed.end() ? shown : it->second});
    }
    return out;
  }
  std::string Stored() const { return ReadFile(EmployeeFile()); }
  // The file as the set held it before the save, beside the set's folder, for cmp.
  std::filesystem::path Before() const {
    const std::filesystem::path before = EmployeeFile().parent_path().parent_path() / "DCU7.before";
    // Written from the two starting records, not from the current file, so it serves only tests
    // that leave those as they are until the save.
    WriteFile(before, first_ + second_);
    return before;
  }

  // Catches the message boxes for the whole test, so that none waits for a user and the log can be
  // checked.
  platform::ScopedScriptedMessageBoxes boxes_;
  std::string first_, second_;
};

// Boxes 1, 8 and 24 edit fields 22, 216 and 48. The blanks typed around the numbers are dropped
// and the fields padded again, so " 1500.5" is stored as "1500.5" and six blanks.
TEST_F(FiscalSaveTest, Page1SaveChangesOnlyTheEditedFieldsOfTheShownRecord) {
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(2, copy);
  ASSERT_TRUE(copy.read);
  const auto edits = Edits(kFiscalPage1Boxes, copy, {{1, " 1500.5"}, {8, "12"}, {24, "  7 "}});
  ASSERT_EQ(SaveFiscalEdits(2, 3, edits, copy), FiscalSaveResult::kSaved);
  CloseAllChannels();
  const std::string stored = Stored();
  const auto diff = DifferingBytes(first_ + second_, stored);
  EXPECT_FALSE(diff.empty());
  EXPECT_TRUE(InsideFields(diff, 2, {22, 216, 48}));
  // Compares the two files a second way, so that an error in DifferingBytes cannot hide a stray
  // change.
  EXPECT_EQ(CmpList(Before(), EmployeeFile()), diff);
  EXPECT_EQ(stored.substr(6000 + 233, 12), "1500.5      ");
  EXPECT_EQ(stored.substr(6000 + 2225, 3), "12 ");
  EXPECT_EQ(stored.substr(6000 + 497, 12), "7           ");
  // The save also brings the page's copy up to date, so the next save compares with what is now
  // stored.
  EXPECT_EQ(copy.fieldValues[22], "1500.5      ");
  EXPECT_TRUE(boxes_->log.empty());
}

// Boxes 25, 39, 40 and 44 edit fields 150, 164, 165 and 228; the state code "087" keeps its
// leading zero because its box is not a number.
TEST_F(FiscalSaveTest, Page2SaveChangesOnlyTheEditedFields) {
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(1, copy);
  const auto edits = Edits(kFiscalPage2Boxes, copy, {{25, "100"}, {40, "2017"}, {39, "087"}, {44, "0.5"}});
  ASSERT_EQ(SaveFiscalEdits(1, 3, edits, copy), FiscalSaveResult::kSaved);
  CloseAllChannels();
  const auto diff = DifferingBytes(first_ + second_, Stored());
  EXPECT_FALSE(diff.empty());
  EXPECT_TRUE(InsideFields(diff, 1, {150, 165, 164, 228}));
  EXPECT_EQ(CmpList(Before(), EmployeeFile()), diff);
}

TEST_F(FiscalSaveTest, TheFundCodeStaysAsStored) {
  // Fields 177-179 add up to 0: the show blanks field 176 in the page's copy only.
  std::string record = first_;
  record.replace(1785, 4, "F123");
  // Blanks fields 177 to 179, three times 12 characters from position 1790.
  record.replace(1789, 36, std::string(36, ' '));
  WriteFile(EmployeeFile(), record + second_);
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(1, copy);
  EXPECT_EQ(copy.fieldValues[176], "    ");
  // Box 9 edits field 33. A save that wrote the whole copy back would also store the blanked fund
  // code; one that writes the edited field alone leaves "F123" in the file.
  const auto edits = Edits(kFiscalPage1Boxes, copy, {{9, "250"}});
  ASSERT_EQ(SaveFiscalEdits(1, 3, edits, copy), FiscalSaveResult::kSaved);
  CloseAllChannels();
  const std::string stored = Stored();
  EXPECT_EQ(stored.substr(1785, 4), "F123");
  EXPECT_TRUE(InsideFields(DifferingBytes(record + second_, stored), 1, {33}));
}

// The edit goes into the record as the file holds it at the time of the save, not into the page's
// older copy. With the older copy the save would put the former name back.
TEST_F(FiscalSaveTest, AChangeMadeMeanwhileByAnotherWriterSurvives) {
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(1, copy);
  std::string meanwhile = first_;
  meanwhile.replace(41, 24, FitField("GIUSEPPE", 24));  // a sibling corrects the employee's name
  WriteFile(EmployeeFile(), meanwhile + second_);
  const auto edits = Edits(kFiscalPage1Boxes, copy, {{2, "99"}});
  ASSERT_EQ(SaveFiscalEdits(1, 3, edits, copy), FiscalSaveResult::kSaved);
  CloseAllChannels();
  const std::string stored = Stored();
  EXPECT_EQ(stored.substr(41, 24), FitField("GIUSEPPE", 24));
  EXPECT_TRUE(InsideFields(DifferingBytes(meanwhile + second_, stored), 1, {23}));
}

// Each case must end with its own result, exactly one message and a file equal to the starting
// one. The range of the record number, the form of the amounts and the presence of an employee are
// each refused apart.
TEST_F(FiscalSaveTest, RefusedSavesLeaveTheFile) {
  struct Case {
    const char* what;
    long record;
    int capacity;
    std::map<int, std::string> typed;
    FiscalSaveResult result;
    std::string message;
  };
  // With capacity 0 the message says that the set has no employees, since a range "da 1 a 0" would
  // make no sense. Record 3 with capacity 3 is in range but lies behind the two stored records, so
  // it is free.
  const Case cases[] = {
      {"record beyond the capacity", 3, 2, {{1, "5"}}, FiscalSaveResult::kOutsideTheSet,
       "Record non memorizzato: Indicare un numero di record da 1 a 2"},
      {"record 0", 0, 3, {{1, "5"}}, FiscalSaveResult::kOutsideTheSet,
       "Record non memorizzato: Indicare un numero di record da 1 a 3"},
      {"capacity 0", 1, 0, {{1, "5"}}, FiscalSaveResult::kOutsideTheSet,
       "Record non memorizzato: L'archivio della certificazione non prevede dipendenti"},
      {"letters in an amount", 1, 3, {{3, "12a"}}, FiscalSaveResult::kBadNumber, std::string(kBadNumberMessage)},
      {"two points", 1, 3, {{3, "1.2.3"}}, FiscalSaveResult::kBadNumber, std::string(kBadNumberMessage)},
      {"a free record", 3, 3, {{1, "5"}}, FiscalSaveResult::kNoEmployee, std::string(kNoEmployeeMessage)},
  };
  for (const Case& c : cases) {
    // Empties the log, so that the count below is for this case alone.
    boxes_->log.clear();
    EmployeeRecordCopy copy;
    ReadEmployeeCopy(c.record, copy);
    const auto edits = Edits(kFiscalPage1Boxes, copy, c.typed);
    EXPECT_EQ(SaveFiscalEdits(c.record, c.capacity, edits, copy), c.result) << c.what;
    EXPECT_EQ(Stored(), first_ + second_) << c.what;
    ASSERT_EQ(boxes_->log.size(), 1u) << c.what;
    EXPECT_EQ(boxes_->log[0].prompt, c.message) << c.what;
  }
}

// Here the free record does exist in the file, as blanks. An amount does not name an employee, so
// this save must not set the mark; entering a person is left to the personal pages.
TEST_F(FiscalSaveTest, ABlankRecordIsNotMadeLive) {
  WriteFile(EmployeeFile(), first_ + BlankEmployeeRecord());
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(2, copy);
  const auto edits = Edits(kFiscalPage1Boxes, copy, {{1, "1000"}});
  EXPECT_EQ(SaveFiscalEdits(2, 3, edits, copy), FiscalSaveResult::kNoEmployee);
  EXPECT_EQ(Stored(), first_ + BlankEmployeeRecord());
}

// Box 6 edits field 27 with 3 characters and box 5 field 26 with 12. What does not fit is dropped
// without a message.
TEST_F(FiscalSaveTest, OverLongTextIsCutToTheField) {
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(1, copy);
  const auto edits = Edits(kFiscalPage1Boxes, copy, {{6, "123456"}, {5, "12345678901234567"}});
  ASSERT_EQ(SaveFiscalEdits(1, 3, edits, copy), FiscalSaveResult::kSaved);
  CloseAllChannels();
  const std::string stored = Stored();
  // The file keeps its length, so the cut texts pushed nothing into the fields behind them or into
  // record 2.
  ASSERT_EQ(stored.size(), 12000u);
  EXPECT_EQ(stored.substr(293, 3), "123");
  EXPECT_EQ(stored.substr(281, 12), "123456789012");
  EXPECT_TRUE(InsideFields(DifferingBytes(first_ + second_, stored), 1, {26, 27}));
}

// Saving with no edits still reports kSaved, and the file comes out byte for byte the same.
TEST_F(FiscalSaveTest, NothingEditedWritesTheRecordUnchanged) {
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(2, copy);
  // A box that only lost its blanks to the focus counts as not edited.
  const auto edits = Edits(kFiscalPage1Boxes, copy, {{4, std::string(TrimBoth(copy.fieldValues[25]))}});
  ASSERT_EQ(SaveFiscalEdits(2, 3, edits, copy), FiscalSaveResult::kSaved);
  CloseAllChannels();
  EXPECT_EQ(Stored(), first_ + second_);
}

// Other pages work on the shared areas, so reading a record for this page must not overwrite them.
// The page keeps its own copy.
TEST_F(FiscalSaveTest, TheShowKeepsItsCopyOutOfTheSharedAreas) {
  Record().fieldValues[22] = "front page's";
  EmployeeRecordCopy copy;
  ReadEmployeeCopy(1, copy);
  EXPECT_EQ(copy.fieldValues[22], first_.substr(233, 12));
  EXPECT_EQ(Record().fieldValues[22], "front page's");
  // A failed read gives blank fields, never the previous record's.
  CloseAllChannels();
  ReadEmployeeCopy(1, copy);
  // `read` is how the page learns of the failure, as no box is put up; the blanks still have the
  // field's full width of 12.
  EXPECT_FALSE(copy.read);
  EXPECT_EQ(copy.fieldValues[22], std::string(12, ' '));
  EXPECT_TRUE(boxes_->log.empty());
}

}  // namespace
}  // namespace employee
