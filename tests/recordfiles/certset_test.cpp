// The set code, the archive files and paths, and the archive table's fields.
#include "recordfiles/certset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "recordfiles/basew1.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace {

using recordfiles::ArchiveTableField;

// Every way a code arrives: typed in a box, the start of a pick line, the hand-over
// record's characters 2 to 4. Only the text around the digits may be blank; a leading
// zero is read as the typed number it is ("007" is set 7), while a sign, a point, inner
// blanks or a fourth character name no set.
TEST(CuCode, OnlyOneToThreeDigitsNamingOneTo499AreCodes) {
  // Length is judged after the outer blanks are gone: "  12" has four characters and is code 12,
  // while 0499 has four digits and is refused although its value is 499. A tab or a line end is
  // not a blank here, and the zero byte after the 7, kept by the explicit length 2, spoils the
  // code as well.
  const struct {
    std::string text;
    std::optional<int> code;
  } cases[] = {
      {"1", 1},          {"7", 7},           {"499", 499},      {" 7 ", 7},         {"7  ", 7},
      {"  12", 12},      {"007", 7},         {"099", 99},       {"0", std::nullopt}, {"000", std::nullopt},
      {"500", std::nullopt}, {"999", std::nullopt}, {"1234", std::nullopt}, {"0499", std::nullopt},
      {"", std::nullopt},    {"   ", std::nullopt},  {"7a", std::nullopt},   {"a7", std::nullopt},
      {"+7", std::nullopt},  {"-7", std::nullopt},   {"7.0", std::nullopt},  {"7,", std::nullopt},
      {"1 2", std::nullopt}, {"\t7", std::nullopt},  {"7\n", std::nullopt},  {std::string("7\0", 2), std::nullopt},
      {"..\\7", std::nullopt}, {"7/..", std::nullopt}, {"1e2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(recordfiles::ParseCuCode(c.text), c.code) << '"' << c.text << '"';
}

TEST(CuCode, TheCurrentCodeIsReadOnlyAsAPickOrCreationStoresIt) {
  ResetSharedAreas();
  // Stricter than ParseCuCode: the text has to be exactly what SetCurrentCuCode would store, so 07
  // and "7 " are refused although they parse as 7. The code becomes part of a file name, where 07
  // and 7 would name different archives.
  const struct {
    const char* stored;
    std::optional<int> code;
  } cases[] = {{"7", 7},   {"1", 1},   {"499", 499},        {"", std::nullopt},   {"0", std::nullopt},
               {"500", std::nullopt},  {"07", std::nullopt}, {"7 ", std::nullopt}, {" 7", std::nullopt},
               {"..\\7", std::nullopt}};
  for (const auto& c : cases) {
    Context().currentCuCode = c.stored;
    EXPECT_EQ(recordfiles::CurrentCuCode(), c.code) << '"' << c.stored << '"';
  }
  recordfiles::SetCurrentCuCode(42);
  EXPECT_EQ(Context().currentCuCode, "42");
  EXPECT_EQ(recordfiles::CurrentCuCode(), 42);
  ResetSharedAreas();
}

TEST(CuArchives, FourFilesWithTheirPrefixesAndRecordLengths) {
  // The order counts as well as the values, since the lists are compared by index. A changed
  // length would move the records after the first: record 2 of FCU starts at byte 1200.
  const struct {
    const char* prefix;
    int length;
  } expected[] = {{"FCU", 1200}, {"DCU", 6000}, {"ACU", 800}, {"RCU", 300}};
  // Ends the test if the number of files differs, because the loop below uses one index for both
  // lists.
  ASSERT_EQ(recordfiles::kCuArchiveFiles.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(recordfiles::kCuArchiveFiles[i].prefix, expected[i].prefix);
    EXPECT_EQ(recordfiles::kCuArchiveFiles[i].recordLength, expected[i].length);
  }
}

TEST(CuArchives, PathsAreBuiltFromTheCodeNumberOnly) {
  ResetSharedAreas();
  Context().dataDrive = "C:";
  Context().taxYear = "2018";
  Context().archiveExtension = ".018";
  Context().currentCuCode = "..\\x";  // the current code plays no part
  // The code goes in without leading zeros and the extension brings its own dot, so 7 gives
  // FCU7.018.
  EXPECT_EQ(recordfiles::CuArchivePath(recordfiles::kFrontPageFile, 7), "C:\\tevo\\brask\\2018\\DATI\\FCU7.018");
  EXPECT_EQ(recordfiles::CuArchivePath(recordfiles::kEmployeeFile, 1), "C:\\tevo\\brask\\2018\\DATI\\DCU1.018");
  EXPECT_EQ(recordfiles::CuArchivePath(recordfiles::kSelfEmployedFile, 499),
            "C:\\tevo\\brask\\2018\\DATI\\ACU499.018");
  Context().dataDrive = "D:";
  EXPECT_EQ(recordfiles::CuArchivePath(recordfiles::kWithholdingPaymentFile, 12),
            "D:\\tevo\\brask\\2018\\DATI\\RCU12.018");
  // Codes outside 1 to 499 get no path at all, so no archive name is composed from them.
  for (int code : {0, -1, 500, 100000}) {
    EXPECT_EQ(recordfiles::CuArchivePath(recordfiles::kFrontPageFile, code), "") << code;
  }
  ResetSharedAreas();
}

// The record layer's path of the current set's archive: only a stored code reaches it.
TEST(CuArchives, TheCurrentSetsPathNeedsACodeAndOneOfTheFourPrefixes) {
  ResetSharedAreas();
  Context().dataDrive = "C:";
  Context().taxYear = "2018";
  Context().archiveExtension = ".018";
  Context().currentCuCode = "12";
  EXPECT_EQ(CuArchivePath("DCU"), "C:\\tevo\\brask\\2018\\DATI\\DCU12.018");
  // The prefix has to match one of the four as it stands; text with a folder step before it is not
  // cut down to FCU.
  EXPECT_EQ(CuArchivePath("XYZ"), "");
  EXPECT_EQ(CuArchivePath("..\\FCU"), "");
  for (const char* stored : {"", "0", "500", "07", " 7", "..\\7", "7\\..\\..\\x"}) {
    Context().currentCuCode = stored;
    EXPECT_EQ(CuArchivePath("FCU"), "") << '"' << stored << '"';
  }
  ResetSharedAreas();
}

TEST(ArchiveTable, FieldsTileTheFourteenCharacters) {
  // Each field must start where the one before it ends, so a gap or an overlap fails at the first
  // field out of place. The starts are 1, 2, 3, 7 and 11; the last field is 4 wide, so next ends
  // at 15, one past the table's 14 characters.
  int next = 1;
  for (const auto& place : recordfiles::kArchiveTableFields) {
    EXPECT_EQ(place.position, next);
    EXPECT_GT(place.width, 0);
    next += place.width;
  }
  EXPECT_EQ(next, recordfiles::kArchiveTableLength + 1);
}

TEST(ArchiveTable, ValuesAsStoredAndTheirNumbers) {
  // The Z filler begins right after the 14 characters, so a last field that ran too wide would
  // show it in its value.
  const std::string record = "$350  50  100 " + std::string(20, 'Z');
  const struct {
    ArchiveTableField field;
    const char* value;
    double number;
  } cases[] = {
      {ArchiveTableField::kMark, "$", 0},
      {ArchiveTableField::kCertificationType, "3", 3},
      {ArchiveTableField::kMaxEmployees, "50  ", 50},
      {ArchiveTableField::kMaxSelfEmployed, "50  ", 50},
      {ArchiveTableField::kMaxWithholdingPayments, "100 ", 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recordfiles::ArchiveTableValue(record, c.field), c.value);
    EXPECT_EQ(recordfiles::ArchiveTableNumber(record, c.field), c.number);
  }
  // A record that ends early, blanks, and text that is no number all read as 0.
  EXPECT_EQ(recordfiles::ArchiveTableValue("$3 9", ArchiveTableField::kMaxEmployees), " 9");
  EXPECT_EQ(recordfiles::ArchiveTableNumber("$3 9.6", ArchiveTableField::kMaxEmployees), 9.6);
  EXPECT_EQ(recordfiles::ArchiveTableValue("$3", ArchiveTableField::kMaxEmployees), "");
  EXPECT_EQ(recordfiles::ArchiveTableNumber("$3", ArchiveTableField::kMaxEmployees), 0);
  EXPECT_EQ(recordfiles::ArchiveTableNumber("", ArchiveTableField::kCertificationType), 0);
  EXPECT_EQ(recordfiles::ArchiveTableNumber("$ abc", ArchiveTableField::kMaxEmployees), 0);
}

}  // namespace
