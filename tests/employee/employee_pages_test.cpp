/*
 * Runs the employee pages' work without a window, first as plain functions and then against a real
 * employee file in a temporary tree. The usual path is: write the file, open its channel, show a
 * record, which fills the shared field areas, pass box edits to a save or delete, then compare the
 * file's bytes. An edit pairs the text a box was shown with and the text it holds now, and only a
 * real difference reaches the record. The last group lets a child process change record 2 between
 * the show and the save, so it also covers how a stale page is held back.
 */
#include "employee/employee_pages.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "employee/employee_record.h"
#include "employee_fixture.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "platform/paths/safefile.h"
#include "recordfiles/record_save.h"
#include "recordfiles/replaced_file.h"
#include "support/child_process.h"

using namespace recordfiles;

namespace employee {
namespace {

using fixtures::EmployeeSetTest;

// The capacity is the number right after the two leading characters of the table record; the
// numbers behind it play no part, so "$350  50  100 " gives 50. Text that is missing, not a number
// or negative gives 0.
TEST(EmployeePages, Capacity) {
  struct Case {
    const char* record;
    int capacity;
  };
  // " 9.6" gives 10, so a fraction is rounded and not cut off. "$39999" shows the four places
  // filled.
  const Case cases[] = {{"$350  50  100 ", 50}, {"$3    ", 0},  {"$3abc", 0},   {"$3 9.6", 10},
                        {"$3-5  ", 0},          {"", 0},        {"$3", 0},      {"$39999", 9999}};
  for (const Case& c : cases) EXPECT_EQ(EmployeeCapacity(c.record), c.capacity) << c.record;
}

// Next stops at the capacity and previous stops at 1. Previous takes no capacity, since stepping
// down cannot pass it.
TEST(EmployeePages, Navigation) {
  struct Case {
    long shown;
    int capacity;
    long next, previous;
  };
  // Record 7 in a set for 5 lies beyond the capacity: next leaves it at 7 instead of jumping back
  // to 5, and previous goes to 6. From 0, where no record is shown, both lead to record 1.
  const Case cases[] = {{1, 50, 2, 1}, {50, 50, 50, 49}, {1, 0, 1, 1}, {1, 1, 1, 1}, {7, 5, 7, 6}, {0, 0, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(NextEmployeeRecord(c.shown, c.capacity), c.next) << c.shown << "/" << c.capacity;
    EXPECT_EQ(PreviousEmployeeRecord(c.shown), c.previous) << c.shown;
  }
}

// The text loses its outer blanks, is turned into capitals where asked, and is then cut or padded
// to the field's width. So "  rossi " becomes "rossi" and 19 blanks, and "abcdefghij" in a field
// of 3 becomes "abc".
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

// A box counts as edited only when its text differs from the shown one by more than outer blanks.
// Field 2 therefore keeps its two leading blanks, and field 4 keeps its small "m" although
// capitals are asked for; only field 3 is trimmed, capitalised and written.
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
  // The pension rule is on here as on the personal pages. The empty braces pass no shown record,
  // so these saves do not exercise the check against another instance; the tests further down pass
  // a real one. Any result other than kSaved comes back as false.
  EmployeeSaveRules rules;
  rules.upperCase = upperCase;
  rules.pensionRule = true;
  EmployeeRecordCopy saved;
  return SaveEmployeeBoxes(record, edits, rules, {}, saved) == EmployeeSaveResult::kSaved;
}

// Editing the surname in record 2 must leave record 1 and every other byte of record 2 as they
// were. LiveRecord puts a pension amount of 1 in the record, so the rule has no reason to blank
// the fund code and disturb the comparison.
TEST_F(EmployeeSetTest, SaveChangesOnlyTheEditedField) {
  WriteFrontPage("50  ");  // room for the records saved
  const std::string first = LiveRecord(11), second = LiveRecord(12);
  WriteFile(EmployeeFile(), first + second);
  ASSERT_TRUE(OpenEmployeeFile());
  // The show fills Record().fieldValues, from which the edit below takes its shown text.
  ASSERT_TRUE(ShowEmployeeRecordAreas(2));
  const BoxEdit edit[] = {{2, Record().fieldValues[2], "Bianchi"}};
  ASSERT_TRUE(SaveBoxes(2, edit));
  CloseAllChannels();
  std::string expected = first + second;
  // Record 2 starts at byte 6000, and the surname at position 18 of a record, which is offset 17.
  expected.replace(6000 + 17, 24, "Bianchi                 ");
  EXPECT_EQ(ReadFile(EmployeeFile()), expected);
}

// The personal pages' save applies the pension rule to the record as the file holds it:
// without pension amounts the fund code is blanked, with any it stays.
TEST_F(EmployeeSetTest, SaveBlanksTheFundCodeOfARecordWithoutPensionAmounts) {
  WriteFrontPage("50  ");  // room for the records saved
  // Writes a field in place. Table positions count from 1, hence the minus 1, and FitField gives
  // exactly the field's width, so the record keeps its length and the later fields stay put.
  const auto put = [](std::string& record, int field, const std::string& text) {
    const EmployeeField* f = FindEmployeeField(field);
    record.replace(static_cast<std::size_t>(f->position - 1), static_cast<std::size_t>(f->width), FitField(text, f->width));
  };
  // An empty amount and "0.00" both add up to nothing and lose the fund code; "12.50" keeps it.
  for (const char* amount : {"", "0.00", "12.50"}) {
    std::string record = LiveRecord(13);
    put(record, 176, "F123");
    // LiveRecord leaves an amount in field 177 and random characters in the next two, so all three
    // are cleared before the one amount under test goes into field 178.
    for (int field : {177, 178, 179}) put(record, field, "");
    put(record, 178, amount);
    WriteFile(EmployeeFile(), record);
    ASSERT_TRUE(OpenEmployeeFile());
    // No show came before, so "x" merely stands as a shown text that differs from the typed one
    // and makes the box count as edited.
    const BoxEdit edit[] = {{2, "x", "Bianchi"}};
    ASSERT_TRUE(SaveBoxes(1, edit));
    CloseAllChannels();
    const std::string kept = std::string(amount) == "12.50" ? "F123" : "    ";
    EXPECT_EQ(ReadFile(EmployeeFile()).substr(static_cast<std::size_t>(FindEmployeeField(176)->position - 1), 4), kept)
        << amount;
  }
}

// The save has to select the employee file's channel by itself. Reading the capacity works on
// channel 2, so a save that relied on the channel last used could miss the employee file.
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

// The record starts as blanks with 735 marks behind the fields. The save sets the "$" that makes
// it live, writes the code in capitals and leaves the bytes from offset 5265 on alone.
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
  // One mark, 5264 blanks and 735 tail characters make up the 6000 of a record.
  std::string expected = "$" + std::string(5264, ' ') + std::string(735, '#');
  expected.replace(1, 16, "RSSMRA80A01H501U");
  EXPECT_EQ(ReadFile(EmployeeFile()), expected);
}

// Field 4 alone does not say who the employee is, so with fields 1 to 3 blank the save is refused
// with one message. The file stays at 0 bytes, which also shows that it is not extended up to
// record 3 beforehand.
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

// Deleting overwrites the record with 6000 blanks and does not close the gap, so the second
// employee keeps record number 2. No front page is written here: a delete does not depend on the
// capacity.
TEST_F(EmployeeSetTest, DeleteWritesTheBlankRecord) {
  const std::string first = LiveRecord(1), second = LiveRecord(2);
  WriteFile(EmployeeFile(), first + second);
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_EQ(DeleteEmployeeRecordAt(1, {}), EmployeeSaveResult::kSaved);
  CloseAllChannels();
  EXPECT_EQ(ReadFile(EmployeeFile()), std::string(6000, ' ') + second);
}

// With the channel closed the show returns false, puts up no box and blanks the fields. If the old
// values stayed, the page would show one employee's data under another record's number.
TEST_F(EmployeeSetTest, FailedReadShowsBlankFieldsNotThePreviousRecord) {
  platform::ScopedScriptedMessageBoxes boxes;
  WriteFile(EmployeeFile(), LiveRecord(3));
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_TRUE(ShowEmployeeRecordAreas(1));
  // Makes sure the fields held something first, so that the blanks below come from the failed
  // read.
  EXPECT_NE(Record().fieldValues[2], std::string(24, ' '));
  CloseAllChannels();
  EXPECT_FALSE(ShowEmployeeRecordAreas(1));
  EXPECT_EQ(Record().fieldValues[2], std::string(24, ' '));
  EXPECT_TRUE(boxes->log.empty());
}

// A save writes the 5265 characters of the joined fields, not the whole 6000, so a first record
// saved into an empty file ends there. Opening and showing it again has to work on that short
// record.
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
  // The last six characters are extra field 104, at position 5260; they are written as blanks.
  EXPECT_EQ(stored.substr(5259), std::string(6, ' '));
  ASSERT_TRUE(OpenEmployeeFile());
  ASSERT_TRUE(ShowEmployeeRecordAreas(1));
  EXPECT_EQ(Record().moreFieldValues[104], std::string(ExtraEmployeeFieldWidth(104), ' '));
  EXPECT_EQ(Record().fieldValues[2], FitField("VERDI", 24));
}

// Neither call may leave an empty file behind, since that would later pass for a set that exists.
// The user is told instead: the two calls put up two boxes in all.
TEST_F(EmployeeSetTest, MissingFilesAreNotCreated) {
  platform::ScopedScriptedMessageBoxes boxes;
  EXPECT_FALSE(OpenEmployeeFile());
  EXPECT_EQ(ReadEmployeeCapacity(), 0);
  EXPECT_FALSE(std::filesystem::exists(EmployeeFile()));
  EXPECT_FALSE(std::filesystem::exists(FrontPageFile()));
  EXPECT_EQ(boxes->log.size(), 2u);
}

// The table stands behind the 1200 bytes WriteFrontPage puts first. Channel 2 is closed again
// after the read, so it is free for the next use.
TEST_F(EmployeeSetTest, CapacityFromTheArchiveTable) {
  WriteFrontPage("50  50  100 ");
  EXPECT_EQ(ReadEmployeeCapacity(), 50);
  EXPECT_FALSE(IsChannelOpen(2));
}

// A chosen code is a plain number from 1 to 499 with no leading zero and no blanks. The code
// becomes part of file names such as DCU7.018, so "07", "7 " or a path piece would name something
// else.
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

// ---- Another instance acting on record 2 between the page's show and its save or delete ----

// A live employee record: fiscal code, surname and name at fields 1 to 3, the rest blank.
std::string Employee(const std::string& code, const std::string& surname, const std::string& name) {
  std::string record = BlankEmployeeRecord();
  record[0] = '$';
  // FitField returns exactly the width that is replaced, so the fields behind stay at their
  // positions.
  record.replace(1, 16, FitField(code, 16));
  record.replace(17, 24, FitField(surname, 24));
  record.replace(41, 24, FitField(name, 24));
  return record;
}

// What the other instance does to record 2, through the calls its pages make.
enum class OtherInstance {
  kNothing,
  kChangesTheName,  // saves another name (field 3) into the same employee
  kDeletes,         // deletes the employee
  kReplaces,        // deletes the employee, then enters NUOVO ANNA in the freed record
  kRecreatesTheSet,  // a new employee file in its place, with NUOVO ANNA in record 2
};

// In a child process, as a second instance of the program on the same set.
int ActOnRecord2(OtherInstance act) {
  if (act == OtherInstance::kNothing) return 0;
  if (act == OtherInstance::kRecreatesTheSet) {
    // The number returned tells which step failed, and each step in this function has its own; 0
    // means that all went through.
    return test_support::InChild([] {
      std::string bytes;
      if (!platform::ReadWholeFile(EmployeeFilePath(), bytes) || !platform::RemoveFile(EmployeeFilePath())) return 6;
      // Record 2 occupies bytes 6000 to 11999; record 1 is carried over unchanged.
      bytes.replace(6000, 6000, Employee("NVONNA90A41F205X", "NUOVO", "ANNA"));
      SetChannel(5, EmployeeFilePath(), 6000);
      bool existed = false;
      if (!CreateNewChannelFile(&existed) || !OpenChannel()) return 7;
      // Writing starts at record 1, so the 12000 bytes fill both records of the new file.
      Channels().currentRecord = 1;
      return WriteRecords(bytes) ? 0 : 8;
    });
  }
  return test_support::InChild([act] {
    if (!OpenEmployeeFile() || !ShowEmployeeRecordAreas(2)) return 1;
    const std::string shownBytes = Channels().readBuffer[1];
    // The child notes which employee it was shown, as a page does, and hands that to its own save
    // or delete.
    const ShownRecord shown = ShownEmployeeRecord(2, shownBytes);
    EmployeeRecordCopy saved;
    if (act == OtherInstance::kChangesTheName) {
      const BoxEdit name[] = {{3, Record().fieldValues[3], "GIUSEPPE"}};
      return SaveEmployeeBoxes(2, name, {}, shown, saved) == EmployeeSaveResult::kSaved ? 0 : 2;
    }
    if (DeleteEmployeeRecordAt(2, shown) != EmployeeSaveResult::kSaved) return 3;
    if (act == OtherInstance::kDeletes) return 0;
    // The freed record must be shown again before NUOVO ANNA goes in. With the first show's
    // employee the save would be refused, because that employee has just been deleted.
    if (!ShowEmployeeRecordAreas(2)) return 4;
    const ShownRecord freed = ShownEmployeeRecord(2, Channels().readBuffer[1]);
    const BoxEdit nuovo[] = {{1, "", "NVONNA90A41F205X"}, {2, "", "NUOVO"}, {3, "", "ANNA"}};
    return SaveEmployeeBoxes(2, nuovo, {}, freed, saved) == EmployeeSaveResult::kSaved ? 0 : 5;
  });
}

// Record 1 holds random characters, to reveal a write that strays; record 2 holds ROSSI MARIO, on
// whom both instances act. The channels are closed before the base class resets the shared areas.
class OtherInstanceTest : public EmployeeSetTest {
 protected:
  void SetUp() override {
    EmployeeSetTest::SetUp();
    WriteFrontPage("50  ");
    WriteFile(EmployeeFile(), LiveRecord(41) + Employee("RSSMRA80A01H501U", "ROSSI", "MARIO"));
  }
  void TearDown() override {
    CloseAllChannels();
    EmployeeSetTest::TearDown();
  }
};

// The page shows employee 2 (ROSSI MARIO); another instance then acts on record 2; the page
// then saves a change of the fiscal code, the surname or both, or deletes the record. Only
// while record 2 still holds the employee shown does anything go in; otherwise nothing is
// written and the one box says what happened. The page's change of who the record is goes
// into its own employee, also when another writer changed another field meanwhile.
TEST_F(OtherInstanceTest, ADeleteOrAnIdentityChangeActsOnlyOnTheEmployeeShown) {
  const std::string rossi = Employee("RSSMRA80A01H501U", "ROSSI", "MARIO");
  const std::string nuovo = Employee("NVONNA90A41F205X", "NUOVO", "ANNA");
  const std::string renamed = Employee("RSSMRA80A01H501U", "ROSSI", "GIUSEPPE");
  const BoxEdit code[] = {{1, "RSSMRA80A01H501U", "VRDLGU75B02F205Z"}};
  const BoxEdit surname[] = {{2, "ROSSI", "VERDI"}};
  const BoxEdit both[] = {{1, "RSSMRA80A01H501U", "VRDLGU75B02F205Z"}, {2, "ROSSI", "VERDI"}};
  // Builds the expected record; an empty text leaves that field as it is.
  const auto with = [](std::string record, const std::string& codeText, const std::string& surnameText) {
    if (!codeText.empty()) record.replace(1, 16, FitField(codeText, 16));
    if (!surnameText.empty()) record.replace(17, 24, FitField(surnameText, 24));
    return record;
  };
  struct Case {
    const char* name;
    OtherInstance other;
    std::span<const BoxEdit> edits;  // empty: the page deletes the record
    EmployeeSaveResult result;
    std::string record2;  // record 2 afterwards (the other writer's bytes past 5265 are blank)
    std::vector<std::string> boxes;
  };
  // Another first name alone does not make it another employee, so the delete after
  // kChangesTheName goes ahead. A new code or surname from the other side stops the page with
  // kChanged, and a file created again at the same path stops it with kFailed, even before the
  // employee matters.
  const std::vector<Case> cases = {
      {"delete over a replacement", OtherInstance::kReplaces, {}, EmployeeSaveResult::kChanged, nuovo,
       {ReplacedRecordMessage(2, RecordAct::kDelete, "NUOVO ANNA", "NVONNA90A41F205X")}},
      {"delete over a deleted record", OtherInstance::kDeletes, {}, EmployeeSaveResult::kChanged,
       BlankEmployeeRecord(), {DeletedRecordMessage(2, RecordAct::kDelete)}},
      {"delete of the employee shown", OtherInstance::kChangesTheName, {}, EmployeeSaveResult::kSaved,
       BlankEmployeeRecord(), {}},
      {"delete in a set created again", OtherInstance::kRecreatesTheSet, {}, EmployeeSaveResult::kFailed, nuovo,
       {ReplacedFileBox(EmployeeFilePath(), 2)}},
      {"fiscal code over a replacement", OtherInstance::kReplaces, code, EmployeeSaveResult::kChanged, nuovo,
       {ReplacedRecordMessage(2, RecordAct::kSave, "NUOVO ANNA", "NVONNA90A41F205X")}},
      {"surname over a replacement", OtherInstance::kReplaces, surname, EmployeeSaveResult::kChanged, nuovo,
       {ReplacedRecordMessage(2, RecordAct::kSave, "NUOVO ANNA", "NVONNA90A41F205X")}},
      {"both over a replacement", OtherInstance::kReplaces, both, EmployeeSaveResult::kChanged, nuovo,
       {ReplacedRecordMessage(2, RecordAct::kSave, "NUOVO ANNA", "NVONNA90A41F205X")}},
      {"both over a deleted record", OtherInstance::kDeletes, both, EmployeeSaveResult::kChanged,
       BlankEmployeeRecord(), {DeletedRecordMessage(2)}},
      {"fiscal code of the page's own employee", OtherInstance::kNothing, code, EmployeeSaveResult::kSaved,
       with(rossi, "VRDLGU75B02F205Z", ""), {}},
      {"surname of the page's own employee", OtherInstance::kNothing, surname, EmployeeSaveResult::kSaved,
       with(rossi, "", "VERDI"), {}},
      {"both, another name saved meanwhile", OtherInstance::kChangesTheName, both, EmployeeSaveResult::kSaved,
       with(renamed, "VRDLGU75B02F205Z", "VERDI"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh file and fresh areas. The test framework also calls SetUp
    // before the first case and TearDown after the last, so both have to bear being run again.
    SetUp();
    platform::ScopedScriptedMessageBoxes boxes;
    ASSERT_TRUE(OpenEmployeeFile());
    ASSERT_TRUE(ShowEmployeeRecordAreas(2));
    // Taken before the other instance acts, so it describes what the page's user has seen.
    const ShownRecord shown = ShownEmployeeRecord(2, Channels().readBuffer[1]);
    ASSERT_EQ(ActOnRecord2(c.other), 0);
    // Read after the other instance has finished, so a difference from here on is the page's own
    // doing.
    const std::string before = ReadFile(EmployeeFile());
    EmployeeRecordCopy saved;
    const EmployeeSaveResult result =
        c.edits.empty() ? DeleteEmployeeRecordAt(2, shown) : SaveEmployeeBoxes(2, c.edits, {}, shown, saved);
    EXPECT_EQ(result, c.result);
    const std::string after = ReadFile(EmployeeFile());
    EXPECT_EQ(after.substr(0, 6000), before.substr(0, 6000)) << "record 1 untouched";
    std::string expected = c.record2;
    if (after.size() < 12000) expected.resize(after.size() - 6000);  // a save writes up to 5265
    EXPECT_EQ(after.substr(6000), expected);
    if (result != EmployeeSaveResult::kSaved) {
      EXPECT_EQ(after, before) << "nothing written";
    }
    // The whole list is compared: a successful act must put up no box, and a refused one no second
    // box.
    EXPECT_EQ(boxes->Prompts(), c.boxes);
    TearDown();
  }
}

}  // namespace
}  // namespace employee
