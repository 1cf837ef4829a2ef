// The activity-code and intermediary tables, the role codes and the commitment types.
#include "frontpage/front_tables.h"

#include <gtest/gtest.h>

#include "front_fixture.h"
#include "recordfiles/fields.h"

using namespace recordfiles;

namespace frontpage {

namespace {

const char kAtecoRel[] = "drive_c/tevo/brask/2018/ateco.dat";
const char kSoggettoRel[] = "drive_c/tevo/tabcom/SOGGETO";

// An 80-byte record with the mark in byte 1, the six-digit code at 3 to 8 and the text from 9. A
// '$' marks the record as in use.
std::string Ateco(char mark, const std::string& code, const std::string& text) {
  std::string r = MakeRecord(80, {{3, code}, {9, text}});
  r[0] = mark;
  return r;
}

std::string Intermediary(int kind, const std::string& surname, const std::string& first, const std::string& company) {
  std::string r = MakeRecord(500, {{1, "$"}, {2, "10"}, {4, "CF00000000000001"}, {20, surname}, {44, first},
                                   {197, company}, {434, "studio@example.it"}, {489, "3331234567"}});
  // Index 420 is position 421. The kind is a binary value, so the caller passes 1 for a company
  // and '1' for the digit, which does not count as one.
  r[420] = static_cast<char>(kind);
  return r;
}

class FrontTables : public FrontFixture {};

TEST_F(FrontTables, AtecoScanStopsAtTheFirstRecordNotInUseOrAtTheEnd) {
  // In the first case a record in use follows the blank one and must not be listed: the scan ends
  // at the gap and does not skip it. The second case ends at the end of the file instead.
  const struct { std::string file; std::vector<std::string> codes; } cases[] = {
      {Ateco('$', "011100", "COLTIVAZIONE") + Ateco('$', "412000", "COSTRUZIONE") + Ateco(' ', "999999", "X") +
           Ateco('$', "888888", "Y"),
       {"011100", "412000"}},
      {Ateco('$', "011100", "COLTIVAZIONE") + Ateco('$', "412000", "COSTRUZIONE"), {"011100", "412000"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    home_.Write(kAtecoRel, c.file);
    const auto lines = ReadAtecoLines();
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), c.codes.size());
    for (std::size_t i = 0; i < lines->size(); ++i) {
      // The line has a fixed width: 6 for the code, 3 for the separator and 50 for the text.
      EXPECT_EQ((*lines)[i].size(), 59u);
      EXPECT_EQ((*lines)[i].substr(0, 9), c.codes[i] + " - ");
    }
  }
  // The last case left an empty file behind. It still yields a list, with no lines, which differs
  // from the missing file that yields no list.
  EXPECT_EQ(ReadAtecoLines()->size(), 0u);
  EXPECT_TRUE(boxes_->log.empty());
}

TEST_F(FrontTables, AtecoListIsBoundedByThePickList) {
  std::string file;
  // Five records more than the limit, and all in use, so nothing but the limit can end the scan.
  for (int i = 0; i < kAtecoLineLimit + 5; ++i) file += Ateco('$', "000000", "X");
  home_.Write(kAtecoRel, file);
  EXPECT_EQ(ReadAtecoLines()->size(), static_cast<std::size_t>(kAtecoLineLimit));
}

TEST_F(FrontTables, MissingTablesAreReportedAndNotCreated) {
  EXPECT_FALSE(ReadAtecoLines());
  EXPECT_FALSE(ListIntermediaryLines());
  EXPECT_FALSE(ReadIntermediaryRecord(3, false));
  // Three reads fail but two boxes appear, so one of them reports its failure through the empty
  // result alone.
  EXPECT_EQ(boxes_->log.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(home_ / kAtecoRel));
  EXPECT_FALSE(std::filesystem::exists(home_ / kSoggettoRel));
}

TEST_F(FrontTables, IntermediaryLinesAndNames) {
  // Seven records of which 1, 3 and 7 are filled. Unlike the activity scan, this one passes over
  // blank records and goes on, and the lines keep the record numbers 01, 03 and 07.
  std::string table(500 * 7, ' ');
  table.replace(0, 500, Intermediary(0, "VERDI", "ANNA", ""));
  table.replace(2 * 500, 500, Intermediary(1, "IGNORED", "", "STUDIO ALFA SRL"));
  table.replace(6 * 500, 500, Intermediary('1', "NERI", "LUCA", "NOT A COMPANY"));
  home_.Write(kSoggettoRel, table);
  const auto lines = ListIntermediaryLines();
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[0], "01 " + FitField("VERDI", 24) + FitField("ANNA", 20));
  // Kind 1 shows the company name across 44 characters, the same width as 24 for the surname plus
  // 20 for the first name, so the lines stay 47 long with the number and its blank.
  EXPECT_EQ((*lines)[1], "03 " + FitField("STUDIO ALFA SRL", 44));
  EXPECT_EQ((*lines)[2], "07 " + FitField("NERI", 24) + FitField("LUCA", 20));
  EXPECT_EQ((*lines)[0].size(), 47u);

  const IntermediaryData d = ParseIntermediary(*ReadIntermediaryRecord(3, true));
  EXPECT_EQ(d.supplierType, "10");
  EXPECT_EQ(d.fiscalCode, "CF00000000000001");
  EXPECT_EQ(d.email, FitField("studio@example.it", 45));
  // The field is 11 wide, so a ten-digit number comes back with one blank; the parser does not
  // trim.
  EXPECT_EQ(d.mobilePhone, "3331234567 ");
  EXPECT_EQ(d.displayName, FitField("STUDIO ALFA SRL", 44));
  // Beyond the last record: an empty record, no name and no company.
  EXPECT_EQ(ParseIntermediary(*ReadIntermediaryRecord(40, true)).displayName, "");
}

TEST(FrontTablesText, RoleAndCommitmentLines) {
  ASSERT_EQ(RoleCodeLines().size(), 15u);
  for (std::size_t i = 0; i < RoleCodeLines().size(); ++i) {
    const std::string& line = RoleCodeLines()[i];
    // The code equals the line's place in the list plus one, so inserting or reordering a line
    // would change what a choice means.
    EXPECT_EQ(std::stoi(line.substr(0, 2)), static_cast<int>(i) + 1);
    EXPECT_EQ(line.substr(2, 3), " - ");
  }
  EXPECT_EQ(RoleCodeLines()[12], "13 - Amministratore di condominio");
  // Codes 06 and 10 share the same description, so a role cannot be found from its text and must
  // be told by its number.
  EXPECT_EQ(RoleCodeLines()[5].substr(5), RoleCodeLines()[9].substr(5));
  // A one-digit code is saved as the list writes it; anything else stays as typed.
  const struct { const char* typed; const char* saved; } roleCodes[] = {
      {"1", "01"}, {" 7 ", "07"}, {"9", "09"}, {"01", "01"}, {"15", "15"}, {"0", "0"},
      {"16", "16"}, {"AB", "AB"}, {"A", "A"}, {"", ""}, {"  ", "  "}, {"1 2", "1 2"},
  };
  // Blanks around a single digit from 1 to 9 are dropped before padding, so " 7 " becomes "07". A
  // lone 0, letters, a blank inside or two digits leave the text unchanged, blanks included.
  for (const auto& c : roleCodes) EXPECT_EQ(PaddedRoleCode(c.typed), c.saved) << "'" << c.typed << "'";
  EXPECT_EQ(CommitmentDescription("1"), "Dichiarazione predisposta dal Contribuente");
  EXPECT_EQ(CommitmentDescription("2"), "Dichiarazione predisposta dal Soggetto che invia");
  EXPECT_EQ(CommitmentDescription(" "), "");
  EXPECT_EQ(CommitmentDescription("3"), "");
}

}  // namespace

}  // namespace frontpage
