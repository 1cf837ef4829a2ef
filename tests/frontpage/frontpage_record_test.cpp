// The front-page record: field table, split, join and the byte-level save.
#include "recordfiles/frontpage_record.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <numeric>
#include <random>

#include "front_fixture.h"
#include "frontpage/frontpage_store.h"
#include "platform/paths/paths.h"
#include "platform/paths/safefile.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/numbers.h"

using namespace recordfiles;

namespace frontpage {

namespace {

// A full record of printable bytes (any code page 1252 text), "$" first.
std::string RandomRecord(unsigned seed) {
  // A fixed seed makes the record repeatable, so a failing comparison can be run again on the same
  // bytes.
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> byte(0x20, 0xFE);
  std::string r(1200, ' ');
  r[0] = '$';
  // Starting at 1 keeps the "$". Values above 0x7F turn negative where char is signed, which does
  // no harm because the tests compare the records byte for byte.
  for (std::size_t i = 1; i < r.size(); ++i) r[i] = static_cast<char>(byte(gen));
  return r;
}

// Position 1 holds the "$", so 429 bytes of fields starting at 2 end at 2 + 429 - 1 = 430.
// Checking the sum together with the end of the last field catches a width changed without its
// positions.
TEST(FrontPageTable, FortySixFieldsTilePositionsTwoTo430) {
  int total = 0;
  for (int i = 1; i <= kFrontPageFieldCount; ++i) total += FrontPageFieldWidth(i);
  EXPECT_EQ(total, 429);
  EXPECT_EQ(FrontPageFieldPosition(46) + FrontPageFieldWidth(46) - 1, 430);
}

// Positions count from 1, so a substr offset is the position less one. The rows for 41 to 46 also
// check one another: 343 + 45 = 388, 388 + 17 = 405, and so on up to 430.
TEST(FrontPageTable, PositionsAndWidthsOfTheLayout) {
  // field, position, width: a sample across the whole table, from the layout.
  const struct { int field, position, width; } cases[] = {
      {1, 2, 1},    {3, 4, 16},    {5, 21, 24},   {8, 81, 35},   {10, 132, 2},  {14, 193, 4},
      {18, 203, 2}, {20, 207, 16}, {22, 224, 8},  {24, 233, 1},  {27, 245, 6},  {31, 282, 24},
      {32, 306, 3}, {33, 309, 1},  {37, 324, 3},  {39, 330, 12}, {41, 343, 45}, {42, 388, 17},
      {43, 405, 6}, {44, 411, 3},  {45, 414, 16}, {46, 430, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrontPageFieldPosition(c.field), c.position) << "field " << c.field;
    EXPECT_EQ(FrontPageFieldWidth(c.field), c.width) << "field " << c.field;
  }
}

TEST(FrontPageSplit, EveryFieldHasItsWidthWhateverTheRecordLength) {
  const std::string fresh = "$" + std::string(1199, ' ');
  // The 300-byte record ends inside field 31, which covers 282 to 305, so the split must also
  // complete a field that is only partly there.
  for (const std::string& record : {fresh, std::string(), std::string("$0S"), std::string(300, 'x')}) {
    const FrontPageFields f = SplitFrontPageFields(record);
    for (int i = 1; i <= kFrontPageFieldCount; ++i) {
      ASSERT_EQ(static_cast<int>(f[i].size()), FrontPageFieldWidth(i)) << "field " << i << " len " << record.size();
    }
  }
  // Fields 1 and 2 sit at positions 2 and 3 and are read from the text. Field 5 starts at 21, past
  // the end, and comes back as 24 blanks.
  const FrontPageFields shortOne = SplitFrontPageFields("$0S");
  EXPECT_EQ(shortOne[1], "0");
  EXPECT_EQ(shortOne[2], "S");
  EXPECT_EQ(shortOne[5], std::string(24, ' '));
}

TEST(FrontPageSplit, JoinOfSplitReproducesFieldsAndBlanksTheTail) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    std::string record = RandomRecord(seed);
    record[0] = seed % 2 ? '$' : 'Z';  // a record that is not live splits all the same
    const std::string joined = JoinFrontPageFields(SplitFrontPageFields(record));
    ASSERT_EQ(joined.size(), 1200u);
    // The fields do not carry the first byte, so the join writes "$" itself: a record that began
    // with "Z" comes out live.
    EXPECT_EQ(joined[0], '$');
    EXPECT_EQ(joined.substr(1, 429), record.substr(1, 429));
    // Whatever followed position 430 is lost here, since 430 + 770 = 1200 blanks out the rest.
    // Code that must keep those bytes needs the overlay instead.
    EXPECT_EQ(joined.substr(430), std::string(770, ' '));
  }
}

TEST(FrontPageSplit, RoundTripOfAFullRecordIsExact) {
  for (unsigned seed = 11; seed <= 13; ++seed) {
    std::string record = RandomRecord(seed);
    // As the writers leave it: fields 2..430, blanks after them.
    const std::string written = record.substr(0, 430) + std::string(770, ' ');
    EXPECT_EQ(JoinFrontPageFields(SplitFrontPageFields(written)), written);
    // The save's overlay keeps any record byte for byte when nothing was edited.
    EXPECT_EQ(OverlayFrontPageFields(record, {}), record);
  }
}

TEST(FrontPageJoin, OverLongTextNeverShiftsALaterField) {
  FrontPageFields f = SplitFrontPageFields("");
  // Uncut, these 60 bytes would push field 9 and all after it 25 places to the right. The join
  // keeps the first 35.
  f[8] = std::string(60, 'e');  // e-mail, width 35
  f[9] = "RSSMRA80A01H501U";
  f[22] = "";                    // empty: padded
  const std::string r = JoinFrontPageFields(f);
  ASSERT_EQ(r.size(), 1200u);
  EXPECT_EQ(r.substr(80, 35), std::string(35, 'e'));
  EXPECT_EQ(r.substr(115, 16), "RSSMRA80A01H501U");
  EXPECT_EQ(r.substr(223, 8), std::string(8, ' '));
}

TEST(FrontPageJoin, SharedAreaFormsUseTheCurrentChannel) {
  // The record and channel areas outlive a single test, so they are reset before use and again at
  // the end to leave nothing for the next test.
  ResetSharedAreas();
  const std::string record = RandomRecord(9);
  // The split and join without arguments find their buffers through this number: the split reads
  // readBuffer[3] and the join fills writeBuffer[3].
  Channels().currentChannel = 3;
  Channels().readBuffer[3] = record;
  SplitFrontPageRecord();
  EXPECT_EQ(Record().fieldValues[5], record.substr(20, 24));
  EXPECT_EQ(Record().fieldValues[46], record.substr(429, 1));
  Record().fieldValues[12] = " ROSSI";
  JoinFrontPageRecord();
  const std::string& out = Channels().writeBuffer[3];
  // The join keeps the leading blank of " ROSSI", whereas the overlay trims the text it is given.
  EXPECT_EQ(out.substr(144, 24), FitField(" ROSSI", 24));
  EXPECT_EQ(out.substr(168, 262), record.substr(168, 262));
  ResetSharedAreas();
}

TEST(FrontPageOverlay, OnlyEditedFieldsChange) {
  const std::string stored = RandomRecord(3);
  // Each pair is a field number and its new text. The three cover trimming on both sides, cutting
  // 50 bytes to 35, and an empty text, which blanks the field instead of leaving it as stored.
  const std::string out = OverlayFrontPageFields(stored, {{12, "  ROSSI  "}, {8, std::string(50, 'm')}, {46, ""}});
  ASSERT_EQ(out.size(), 1200u);
  // The loop runs to 1200 and not just to 430, so it also proves that the overlay keeps the bytes
  // after the last field.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int pos = static_cast<int>(i) + 1;
    const bool in12 = pos >= 145 && pos <= 168, in8 = pos >= 81 && pos <= 115, in46 = pos == 430;
    if (!in12 && !in8 && !in46) {
      ASSERT_EQ(out[i], stored[i]) << "position " << pos;
    }
  }
  EXPECT_EQ(out.substr(144, 24), "ROSSI" + std::string(19, ' '));
  EXPECT_EQ(out.substr(80, 35), std::string(35, 'm'));
  EXPECT_EQ(out[429], ' ');
}

class FrontPageSave : public FrontFixture {};

TEST_F(FrontPageSave, WritesOnlyTheChangedFieldsOfRecordOne) {
  std::string record1 = RandomRecord(4);
  const std::string rec3 = std::string(1200, '3'), rec4 = std::string(1200, '4');
  // Records 3 and 4 are filled with their own digit, so a write that strays past record 1 shows up
  // in the comparison.
  WriteSet(7, record1, "$3005000100002", rec3, rec4);
  const std::string before = ReadSet(7);

  ASSERT_TRUE(SaveFrontPageFields(7, {{33, "b"}, {37, " 000 "}}));
  const std::string after = ReadSet(7);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    const int pos = static_cast<int>(i) + 1;
    // Record 1 opens the file, so file and record positions agree: field 33 is byte 309 and field
    // 37 is bytes 324 to 326.
    if (pos == 309 || (pos >= 324 && pos <= 326)) continue;
    ASSERT_EQ(after[i], before[i]) << "byte " << pos;
  }
  EXPECT_EQ(after.substr(308, 1), "b");
  EXPECT_EQ(after.substr(323, 3), "000");
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(FrontPageSave, RefusesASetThatDoesNotExistOrIsNotLive) {
  EXPECT_FALSE(SaveFrontPageFields(8, {{5, "ROSSI"}}));
  // A refused save must not create the file as a side effect of trying to open it.
  EXPECT_FALSE(std::filesystem::exists(home_ / DatiRel("FCU8.018")));
  // A blank record 1 lacks the "$" in its first byte, so the set is not live although its file
  // exists.
  WriteSet(9, std::string(1200, ' '));
  const std::string before = ReadSet(9);
  EXPECT_FALSE(SaveFrontPageFields(9, {{5, "ROSSI"}}));
  EXPECT_EQ(ReadSet(9), before);
  ASSERT_EQ(boxes_->log.size(), 2u);
  EXPECT_EQ(boxes_->log[0].title, "movara");
}

// The pages open a set only when its file holds one: a file without a live record 1 and
// its archive table is named as damaged, a missing one as not existing.
TEST_F(FrontPageSave, APageOpensOnlyAFileThatHoldsASet) {
  WriteSet(3, "$" + std::string(1199, ' '));
  EXPECT_TRUE(ReadLiveFrontPage(3).has_value());
  EXPECT_TRUE(boxes_->log.empty());
  // The three files are an empty one, one of full length (1200 + 14) without a "$", and a live
  // record with no table after it. WriteSet adds that table, which is why the same record opened
  // above.
  for (const std::string& file : {std::string(), std::string(1214, '\0'), "$" + std::string(1199, ' ')}) {
    home_.Write(DatiRel("FCU3.018"), file);
    boxes_->log.clear();
    EXPECT_FALSE(ReadLiveFrontPage(3).has_value());
    ASSERT_EQ(boxes_->log.size(), 1u);
    EXPECT_EQ(boxes_->log[0].prompt, recordfiles::DamagedFrontPageMessage(3));
  }
  boxes_->log.clear();
  EXPECT_FALSE(ReadLiveFrontPage(4).has_value());
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, "La certificazione 4 non esiste");
}

// Another instance deletes the set while the page is open: the save finds no file, says
// so, and does not bring the set back as an empty file.
TEST_F(FrontPageSave, ASaveIntoASetDeletedMeanwhileLeavesItDeleted) {
  WriteSet(3, "$" + std::string(1199, ' '));
  // The delete runs in a separate process, so nothing held in this one's memory learns of it. The
  // child leaves through _Exit, which skips the exit handlers, and its status tells whether the
  // file was removed.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) std::_Exit(platform::RemoveFile("C:\\tevo\\brask\\2018\\DATI\\FCU3.018") ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(SaveFrontPageFields(3, {{5, "ROSSI"}}));
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt, "La certificazione 3 non esiste: dati non memorizzati");
  EXPECT_FALSE(std::filesystem::exists(home_ / DatiRel("FCU3.018")));
}

// The overlay completes a short stored record with blanks; a file that short holds no set
// (no archive table after record 1), so the save names it as damaged and leaves it as it is.
TEST_F(FrontPageSave, ShortStoredRecordIsCompletedWithBlanksButAShortFileIsNoSet) {
  const std::string completed = OverlayFrontPageFields("$0S", {{5, "ROSSI"}});
  ASSERT_EQ(completed.size(), 1200u);
  EXPECT_EQ(completed.substr(0, 3), "$0S");
  EXPECT_EQ(completed.substr(20, 24), FitField("ROSSI", 24));
  // Each file fails on a different point: too short for a record, a "$" but no table, and full
  // length without a "$".
  for (const std::string& file : {std::string("$0S"), std::string(1200, '$'), std::string(1214, '\0')}) {
    home_.Write(DatiRel("FCU3.018"), file);
    boxes_->log.clear();
    EXPECT_FALSE(SaveFrontPageFields(3, {{5, "ROSSI"}}));
    EXPECT_EQ(ReadSet(3), file);
    ASSERT_EQ(boxes_->log.size(), 1u);
    EXPECT_EQ(boxes_->log[0].prompt, recordfiles::DamagedFrontPageMessage(3));
  }
}

TEST_F(FrontPageSave, RecountWritesFieldFourteenOnly) {
  const std::string live(6000, 'L'), dead(6000, ' ');
  std::string dcu = live;
  dcu[0] = '$';
  // The two blank records in the middle check that the count goes on past gaps instead of stopping
  // at the first record that is not live.
  std::string employees = dcu + dcu + dead + dead + dcu;  // 1, 2 and 5 live
  const struct { std::string table; std::string employees; std::string expected; } cases[] = {
      {"$1005000000000", employees, "3   "},
      {"$3005000000000", employees, "3   "},
      {"$2005000000000", employees, "0   "},
      {"$1000200000000", employees, "2   "},  // maxEmployees 2: only records 1 and 2 count
      {"$1005000000000", "", "0   "},         // no employee file: none is created
  };
  for (const auto& c : cases) {
    // Field 14 starts out as random bytes, so the recount has to replace all four of them, blanks
    // after the digit included.
    std::string record1 = RandomRecord(5);
    WriteSet(4, record1, c.table);
    const std::string dcuRel = DatiRel("DCU4.018");
    // Without this the last case would find the employee file of the case before it and could not
    // test a missing one.
    std::filesystem::remove(home_ / dcuRel);
    if (!c.employees.empty()) home_.Write(dcuRel, c.employees);
    ASSERT_TRUE(RecountEmployeeCertifications(4));
    const std::string after = ReadSet(4);
    EXPECT_EQ(after.substr(192, 4), c.expected) << c.table;
    EXPECT_EQ(after.substr(0, 192), record1.substr(0, 192));
    // Offset 196 is where field 15 begins, and 196 + 1004 = 1200, so this covers the rest of
    // record 1 and the table behind it.
    EXPECT_EQ(after.substr(196), record1.substr(196, 1004) + c.table);
    EXPECT_EQ(std::filesystem::exists(home_ / dcuRel), !c.employees.empty());
  }
}

// Blanks around the number and leading zeros are accepted, while a blank inside, a sign or a
// letter rejects the whole text. The code becomes part of file names such as FCU7.018. Here 0
// stands for no code.
TEST(FrontPageCodes, OnlyWholeNumbersOneTo499AreSetCodes) {
  const struct { const char* text; int code; } cases[] = {
      {"7", 7}, {" 12 ", 12}, {"499", 499}, {"500", 0}, {"0", 0}, {"", 0}, {"-3", 0},
      {"1a", 0}, {"..\\..\\x", 0}, {"007", 7}, {"1 2", 0}, {"1234", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(recordfiles::ParseCuCode(c.text).value_or(0), c.code) << "'" << c.text << "'";
}

// Unlike the set code, this reading stops at the first character that is no digit: " 2x" gives 2.
// Text without leading digits gives 0, so the result cannot tell it from a real zero.
TEST(FrontPageCodes, NumericValueReadsLeadingDigits) {
  const struct { const char* text; long value; } cases[] = {
      {"3", 3}, {" 2x", 2}, {"", 0}, {"  ", 0}, {"x1", 0}, {"-4", -4}, {"0050", 50},
  };
  for (const auto& c : cases) EXPECT_EQ(recordfiles::ReadWholeNumber(c.text), c.value) << "'" << c.text << "'";
}

TEST(FrontPageNames, AgentDisplayName) {
  FrontPageFields f = SplitFrontPageFields("");
  EXPECT_EQ(AgentDisplayName(f), "Nuova Certificazione");
  f[5] = FitField("ROSSI", 24);
  f[6] = FitField("MARIO", 24);
  // Both names keep their full width, giving 24 + 1 + 24 = 49 characters. The fallback text
  // appears when both are blank.
  EXPECT_EQ(AgentDisplayName(f), FitField("ROSSI", 24) + " " + FitField("MARIO", 24));
}

}  // namespace

}  // namespace frontpage
