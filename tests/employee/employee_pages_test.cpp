#include "employee/employee_pages.h"

#include <gtest/gtest.h>

#include "employee/employee_record.h"
#include "employee_fixture.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/record_save.h"

using namespace recordfiles;

namespace employee {
namespace {

using fixtures::EmployeeSetTest;

TEST(EmployeePages, Capacity) {
  struct Case {
    const char* record;
    int capacity;
  };
  const Case cases[] = {{"$350  50  100 ", 50}, {"$3    ", 0},  {"$3abc", 0},   {"$3 9.6", 10},
                        {"$3-5  ", 0},          {"", 0},        {"$3", 0},      {"$39999", 9999}};
  for (const Case& c : cases) EXPECT_EQ(EmployeeCapacity(c.record), c.capacity) << c.record;
}

TEST(EmployeePages, Navigation) {
  struct Case {
    long shown;
    int capacity;
    long next, previous;
  };
  const Case cases[] = {{1, 50, 2, 1}, {50, 50, 50, 49}, {1, 0, 1, 1}, {1, 1, 1, 1}, {7, 5, 7, 6}, {0, 0, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(NextEmployeeRecord(c.shown, c.capacity), c.next) << c.shown << "/" << c.capacity;
    EXPECT_EQ(PreviousEmployeeRecord(c.shown), c.previous) << c.shown;
  }
}

TEST(EmployeePages, BoxTextToField) {
  struct Case {
    const char* text;
    int width;
    bool upper;
    const char* field;
  };
  const Case cases[] = {
      {"  rossi ", 24, false, "rossi                   "},
      {"x", 1, true, "X"},
      {" 12 ", 3, true, "12 "},
      {"", 4, true, "    "},
      {"\xe0\xdf\xff", 4, true, "\xc0\xdf\x9f "},  // a-grave, sharp s, y-diaeresis in code page 1252
      {"abcdefghij", 3, false, "abc"},
      {"\xb5\xf7", 2, true, "\xb5\xf7"},  // micro sign and division sign have no capital
  };
  for (const Case& c : cases) EXPECT_EQ(BoxTextToField(c.text, c.width, c.upper), c.field) << c.text;
}

TEST(EmployeePages, UnchangedBoxesKeepTheirFieldExactly) {
  std::string record(200, ' ');
  record.replace(17, 24, "  ROSSI                 ");  // field 2
  record.replace(41, 24, "MARIO                   ");  // field 3
  record.replace(65, 1, "m");                         // field 4
  const BoxEdit boxes[] = {{2, "  ROSSI                 ", "ROSSI"},  // focus trimmed it only
                           {3, "MARIO                   ", " luigi "},
                           {4, "m", "m"}};
  std::string expected = record;
  expected.replace(41, 24, "LUIGI                   ");
  EXPECT_EQ(PatchFields(record, EmployeeBoxChanges(boxes, true)), expected);
}

// Record 1 of channel 1 saved with the boxes' edits as the personal-data pages save it.
bool SaveBoxes(long record, std::span<const BoxEdit> edits, bool upperCase = false) {
  EmployeeSaveRules rules;
  rules.upperCase = upperCase;
  rules.pensionRule = true;
  EmployeeRecordCopy saved;
  return SaveEmployeeBoxes(record, edits, rules, {}, saved) == EmployeeSaveResult::kSaved;
}

TEST_F(EmployeeSetTest, SaveChangesOnlyTheEditedField) {
  WriteFrontPage("50  ");  // room for the records saved
  const std::string first = LiveRecord(11), second = LiveRecord(12);
  WriteFile(EmployeeFile(), first + second);
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_TRUE(ShowEmployeeRecordAreas(2));
  const BoxEdit edit[] = {{2, Record().fieldValues[2], "Bianchi"}};
  ASSERT_TRUE(SaveBoxes(2, edit));
  CloseAllChannels();
  std::string expected = first + second;
  expected.replace(6000 + 17, 24, "Bianchi                 ");
  EXPECT_EQ(ReadFile(EmployeeFile()), expected);
}

// The personal pages' save applies the pension rule to the record as the file holds it:
// without pension amounts the fund code is blanked, with any it stays.
TEST_F(EmployeeSetTest, SaveBlanksTheFundCodeOfARecordWithoutPensionAmounts) {
  WriteFrontPage("50  ");  // room for the records saved
  const auto put = [](std::string& record, int field, const std::string& text) {
    const EmployeeField* f = FindEmployeeField(field);
    record.replace(static_cast<std::size_t>(f->position - 1), static_cast<std::size_t>(f->width), FitField(text, f->width));
  };
  for (const char* amount : {"", "0.00", "12.50"}) {
    std::string record = LiveRecord(13);
    put(record, 176, "F123");
    for (int field : {177, 178, 179}) put(record, field, "");
    put(record, 178, amount);
    WriteFile(EmployeeFile(), record);
    ASSERT_TRUE(OpenEmployeeFile());
    const BoxEdit edit[] = {{2, "x", "Bianchi"}};
    ASSERT_TRUE(SaveBoxes(1, edit));
    CloseAllChannels();
    const std::string kept = std::string(amount) == "12.50" ? "F123" : "    ";
    EXPECT_EQ(ReadFile(EmployeeFile()).substr(static_cast<std::size_t>(FindEmployeeField(176)->position - 1), 4), kept)
        << amount;
  }
}

TEST_F(EmployeeSetTest, SaveWritesTheEmployeeFileWhateverChannelIsCurrent) {
  const std::string first = LiveRecord(11);
  WriteFile(EmployeeFile(), first);
  WriteFrontPage("  50");
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_TRUE(ShowEmployeeRecordAreas(1));
  const BoxEdit edit[] = {{2, Record().fieldValues[2], "Bianchi"}};
  ReadEmployeeCapacity();  // another file read on channel 2 in between
  ASSERT_TRUE(SaveBoxes(1, edit));
  CloseAllChannels();
  std::string expected = first;
  expected.replace(17, 24, "Bianchi                 ");
  EXPECT_EQ(ReadFile(EmployeeFile()), expected);
}

TEST_F(EmployeeSetTest, SaveKeepsTheTailAndMakesAFreeRecordLive) {
  WriteFrontPage("50  ");  // room for the records saved
  std::string record = BlankEmployeeRecord();
  record.replace(5265, 735, std::string(735, '#'));
  WriteFile(EmployeeFile(), record);
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_TRUE(ShowEmployeeRecordAreas(1));
  const BoxEdit edit[] = {{1, Record().fieldValues[1], "rssmra80a01h501u"}};
  ASSERT_TRUE(SaveBoxes(1, edit, true));
  CloseAllChannels();
  std::string expected = "$" + std::string(5264, ' ') + std::string(735, '#');
  expected.replace(1, 16, "RSSMRA80A01H501U");
  EXPECT_EQ(ReadFile(EmployeeFile()), expected);
}

TEST_F(EmployeeSetTest, SavingARecordThatNamesNoOneWritesNothing) {
  WriteFrontPage("50  ");  // room for the records saved
  platform::ScopedScriptedMessageBoxes boxes;
  WriteFile(EmployeeFile(), "");
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_TRUE(ShowEmployeeRecordAreas(3));  // beyond the end: blank fields
  const BoxEdit edit[] = {{4, Record().fieldValues[4], "M"}};
  EXPECT_FALSE(SaveBoxes(3, edit));
  CloseAllChannels();
  EXPECT_EQ(ReadFile(EmployeeFile()), "");
  ASSERT_EQ(boxes->log.size(), 1u);
  EXPECT_EQ(boxes->log[0].prompt, kNoEmployeeMessage);
}

TEST_F(EmployeeSetTest, DeleteWritesTheBlankRecord) {
  const std::string first = LiveRecord(1), second = LiveRecord(2);
  WriteFile(EmployeeFile(), first + second);
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_EQ(DeleteEmployeeRecordAt(1, {}), EmployeeSaveResult::kSaved);
  CloseAllChannels();
  EXPECT_EQ(ReadFile(EmployeeFile()), std::string(6000, ' ') + second);
}

TEST_F(EmployeeSetTest, FailedReadShowsBlankFieldsNotThePreviousRecord) {
  platform::ScopedScriptedMessageBoxes boxes;
  WriteFile(EmployeeFile(), LiveRecord(3));
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_TRUE(ShowEmployeeRecordAreas(1));
  EXPECT_NE(Record().fieldValues[2], std::string(24, ' '));
  CloseAllChannels();
  EXPECT_FALSE(ShowEmployeeRecordAreas(1));
  EXPECT_EQ(Record().fieldValues[2], std::string(24, ' '));
  EXPECT_TRUE(boxes->log.empty());
}

TEST_F(EmployeeSetTest, RecordWrittenOnlyBySavesEndsAt5265) {
  WriteFrontPage("50  ");  // room for the records saved
  WriteFile(EmployeeFile(), "");
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_TRUE(ShowEmployeeRecordAreas(1));
  const BoxEdit edit[] = {{2, Record().fieldValues[2], "VERDI"}};
  ASSERT_TRUE(SaveBoxes(1, edit));
  CloseAllChannels();
  const std::string stored = ReadFile(EmployeeFile());
  ASSERT_EQ(stored.size(), 5265u);
  EXPECT_EQ(stored.substr(0, 1), "$");
  EXPECT_EQ(stored.substr(5259), std::string(6, ' '));
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_TRUE(ShowEmployeeRecordAreas(1));
  EXPECT_EQ(Record().moreFieldValues[104], std::string(ExtraEmployeeFieldWidth(104), ' '));
  EXPECT_EQ(Record().fieldValues[2], FitField("VERDI", 24));
}

TEST_F(EmployeeSetTest, MissingFilesAreNotCreated) {
  platform::ScopedScriptedMessageBoxes boxes;
  EXPECT_FALSE(OpenEmployeeFile());
  EXPECT_EQ(ReadEmployeeCapacity(), 0);
  EXPECT_FALSE(std::filesystem::exists(EmployeeFile()));
  EXPECT_FALSE(std::filesystem::exists(FrontPageFile()));
  EXPECT_EQ(boxes->log.size(), 2u);
}

TEST_F(EmployeeSetTest, CapacityFromTheArchiveTable) {
  WriteFrontPage("50  50  100 ");
  EXPECT_EQ(ReadEmployeeCapacity(), 50);
  EXPECT_FALSE(IsChannelOpen(2));
}

TEST_F(EmployeeSetTest, ChosenSet) {
  struct Case {
    const char* code;
    bool chosen;
  };
  const Case cases[] = {{"7", true}, {"499", true}, {"1", true}, {"", false}, {"0", false},
                        {"500", false}, {"07", false}, {"..\\x", false}, {"7 ", false}};
  for (const Case& c : cases) {
    Context().currentCuCode = c.code;
    EXPECT_EQ(HasChosenCuSet(), c.chosen) << c.code;
  }
}

}  // namespace
}  // namespace employee
