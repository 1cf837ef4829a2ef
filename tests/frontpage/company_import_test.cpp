// The company-data import: company files listed and read, fields filled, checks run.
#include "frontpage/company_import.h"

#include <gtest/gtest.h>

#include "front_fixture.h"
#include "recordfiles/fields.h"

using namespace recordfiles;

namespace frontpage {

namespace {

// Record 1 of a company file. `kind` is the byte at position 2.
struct Company {
  // A raw byte, not a digit: the value 1 marks a company, while the character '1' marks an
  // individual firm. The tests below use both to keep the two apart.
  char kind = '\x00';
  std::string name, address, cap, municipality, province, fiscalCode, vat, activity, email, phone;
};

// The payroll and accounting layouts differ here in two places: the activity code is at 238 or 224
// and the phone at 295 or 236. The name is cut or padded to 34, filling positions 3 to 36 right up
// to the address at 37.
std::string CompanyRecord(const Company& c, bool payroll) {
  std::string r = MakeRecord(600, {{1, "$"},
                                   {3, FitField(c.name, 34)},
                                   {37, c.address},
                                   {61, c.cap},
                                   {66, c.municipality},
                                   {82, c.province},
                                   {134, c.fiscalCode},
                                   {150, c.vat},
                                   {payroll ? 238 : 224, c.activity},
                                   {260, c.email},
                                   {payroll ? 295 : 236, c.phone}});
  r[1] = c.kind;
  return r;
}

std::string RepresentativeRecord(const std::string& cf, const std::string& surname, const std::string& name,
                                 unsigned char role) {
  // Positions are 1-based: fiscal code 14 to 29, surname from 30, name from 54. The role goes in
  // as a binary value at index 176, which is position 177.
  std::string r = MakeRecord(600, {{14, cf}, {30, surname}, {54, name}});
  r[176] = static_cast<char>(role);
  return r;
}

class CompanyImport : public FrontFixture {
 protected:
  // Source 1 is paghe, 2 is pagmar and 3 is coge, and the last has its own file prefix. Source 3
  // with k = 12 gives drive_c/tevo/coge/12/dittg12.018.
  std::string Rel(int source, int k) const {
    const std::string n = std::to_string(k);
    const char* folder = source == 1 ? "paghe" : source == 2 ? "pagmar" : "coge";
    return std::string("drive_c/tevo/") + folder + "/" + n + "/" + (source == 3 ? "dittg" : "dittp") + n + ".018";
  }
  // A company file: record 1 and, when given, the representative record (7 or 10).
  void WriteCompany(int source, int k, const std::string& record1, const std::string& rep = "") const {
    std::string bytes = record1;
    if (!rep.empty()) {
      // Blanks fill the gap so that the representative starts on a record boundary: 9 * 600 = 5400
      // bytes puts it in record 10, 6 * 600 = 3600 in record 7. Without one, the file ends after
      // record 1.
      bytes.resize(static_cast<std::size_t>((source == 3 ? 9 : 6) * 600), ' ');
      bytes += rep;
    }
    home_.Write(Rel(source, k), bytes);
  }
  CompanyChecks RecordingChecks() {
    // The results are read from the members when a check is called, so a test may change them
    // after building the checks. The prefix shows which of the two checks ran and with what exact
    // text.
    return {[this](const std::string& t) { checked_.push_back("CF:" + t); return fiscalOk_; },
            [this](const std::string& t) { checked_.push_back("IVA:" + t); return vatOk_; }};
  }
  std::vector<std::string> checked_;
  bool fiscalOk_ = true, vatOk_ = true;
};

TEST(CompanyImportText, SourceFromBox24) {
  const struct { const char* box; int source; } cases[] = {
      {"1", 1}, {"2", 2}, {"3", 3}, {"4", 0}, {"", 0}, {" ", 0}, {"x", 0}, {"0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CompanyImportSource(c.box), c.source) << "'" << c.box << "'";
}

TEST(CompanyImportText, SplitFirmName) {
  // The name is cut at the first hyphen or blank, but a blank in the first three characters is
  // passed over, so "DE LUCA ANNA" is cut at its second blank. A hyphen counts even in first
  // place. With no separator, the first 24 characters are the surname and the rest the first name.
  const struct { const char* name; const char* surname; const char* first; } cases[] = {
      {"ROSSI MARIO", "ROSSI", "MARIO"},
      {"DE LUCA ANNA", "DE LUCA", "ANNA"},  // a blank at 1..3 does not split
      {"ROSSI-BIANCHI MARIA", "ROSSI", "BIANCHI MARIA"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWX", "YZ"},
      {"-MARIO", "", "MARIO"},
  };
  for (const auto& c : cases) {
    const auto [surname, first] = SplitFirmName(c.name);
    EXPECT_EQ(surname, FitField(c.surname, 24)) << c.name;
    EXPECT_EQ(first, FitField(c.first, 24)) << c.name;
  }
}

TEST(CompanyImportText, RoleCodeOfTheRoleByte) {
  // Binary values 1 to 15 become two digits; 0 and values from 16 up give empty text. The 200 case
  // needs the byte to be read as unsigned, since it is negative where char is signed.
  const struct { int byte; const char* text; } cases[] = {
      {0, ""}, {1, "01"}, {7, "07"}, {9, "09"}, {12, "12"}, {15, "15"}, {16, ""}, {200, ""},
  };
  for (const auto& c : cases) {
    std::string rep(600, ' ');
    rep[176] = static_cast<char>(c.byte);
    EXPECT_EQ(RoleCodeText(rep), c.text) << c.byte;
  }
  EXPECT_EQ(RoleCodeText(std::string(100, ' ')), "");  // the record ends before the byte
}

TEST_F(CompanyImport, ListsLiveCompaniesInOrderWithoutCreatingFiles) {
  Company c;
  c.name = "ALFA COSTRUZIONI SRL";
  // Written out of order on purpose: the list must follow the number, with 5 before 12, and not
  // the order of creation or of the text.
  for (int k : {12, 1, 5, 999}) WriteCompany(1, k, CompanyRecord(c, true));
  std::string blank = CompanyRecord(c, true);
  blank[0] = ' ';
  WriteCompany(1, 7, blank);                     // record 1 begins with a blank
  WriteCompany(2, 500, CompanyRecord(c, true));  // beyond the seamen's payroll range
  // The upper limit depends on the source: 999 is listed for payroll and 499 for accounting, while
  // 500 is ignored for source 2.
  WriteCompany(3, 499, CompanyRecord(c, false));

  const std::vector<std::string> payroll = ListCompanyLines(1);
  const std::string name34 = FitField("ALFA COSTRUZIONI SRL", 34);
  ASSERT_EQ(payroll.size(), 4u);
  // The number takes four columns, left-aligned, and the 34-character name follows directly; "999
  // " still leaves one blank between them.
  EXPECT_EQ(payroll[0], "1   " + name34);
  EXPECT_EQ(payroll[1], "5   " + name34);
  EXPECT_EQ(payroll[2], "12  " + name34);
  EXPECT_EQ(payroll[3], "999 " + name34);
  EXPECT_TRUE(ListCompanyLines(2).empty());
  ASSERT_EQ(ListCompanyLines(3).size(), 1u);
  // Number 2 lies between existing companies, so the scan passes it. Probing a missing company
  // must neither create its folder nor raise a box.
  EXPECT_FALSE(std::filesystem::exists(home_ / "drive_c/tevo/paghe/2"));
  EXPECT_FALSE(std::filesystem::exists(home_ / Rel(1, 2)));
  EXPECT_TRUE(boxes_->log.empty());
}

// The same company is imported from the three sources. Fields 4 and 44 are filled beforehand with
// values the import would not produce, so that being kept can be told from being overwritten.
TEST_F(CompanyImport, CompanyFromEachSource) {
  Company c;
  c.kind = '\x01';
  c.name = "ALFA COSTRUZIONI SRL";
  c.vat = "01234567890";
  c.fiscalCode = "XXXXXXXXXXXXXXXX";
  c.address = "VIA ROMA 1";
  c.cap = "00100";
  c.municipality = "ROMA";
  c.province = "RM";
  c.activity = "412000";
  c.email = "alfa@example.it";
  c.phone = "06123456";
  const std::string rep = RepresentativeRecord("BNCLGU70A01H501X", "BIANCHI", "LUIGI", 1);
  for (int source : {1, 2, 3}) {
    WriteCompany(source, 12, CompanyRecord(c, source != 3), rep);
    FrontPageFields f = SplitFrontPageFields("");
    f[44] = "77 ";
    f[4] = "9";
    const auto records = ReadCompanyRecords(source, 12);
    ASSERT_TRUE(records);
    checked_.clear();
    const CompanyImportResult r = ApplyCompanyData(source, 12, 3, *records, RecordingChecks(), f);
    const bool payroll = source != 3;
    EXPECT_EQ(f[1], "0");
    EXPECT_EQ(f[2], "S");
    // A company is identified by its VAT number and not by the fiscal code also present in the
    // record. The 11 digits are padded to the field's 16.
    EXPECT_EQ(f[3], "01234567890     ");
    EXPECT_EQ(f[4], payroll ? "3" : "9");
    EXPECT_EQ(f[5], FitField("ALFA COSTRUZIONI SRL", 24));
    // The name of a company is not split, although it has a blank at position 5 where an
    // individual's would be cut.
    EXPECT_EQ(f[6], std::string(24, ' '));
    EXPECT_EQ(f[7], FitField("06123456", 12));
    EXPECT_EQ(f[8], FitField("alfa@example.it", 35));
    EXPECT_EQ(f[9], "BNCLGU70A01H501X");
    EXPECT_EQ(f[10], "01");
    EXPECT_EQ(f[12], FitField("BIANCHI", 24));
    EXPECT_EQ(f[13], FitField("LUIGI", 24));
    EXPECT_EQ(f[24], std::to_string(source));
    // The company number goes to field 25 for the two payroll sources and to field 44 for
    // accounting, so the two never share a field.
    EXPECT_EQ(f[25], payroll ? "12 " : "   ");
    EXPECT_EQ(f[27], "412000");
    EXPECT_EQ(f[28], FitField("ROMA", 24));
    EXPECT_EQ(f[29], "RM");
    EXPECT_EQ(f[30], "00100");
    EXPECT_EQ(f[31], FitField("VIA ROMA 1", 24));
    EXPECT_EQ(f[44], payroll ? "77 " : "12 ");  // a payroll import keeps the accounting code
    // The code check runs for the payroll sources and receives the padded text; an accounting
    // import takes the code unchecked.
    EXPECT_EQ(checked_, payroll ? std::vector<std::string>{"IVA:01234567890     "} : std::vector<std::string>{});
    EXPECT_FALSE(r.codeRejected);
  }
}

TEST_F(CompanyImport, IndividualFirmOfPayrollAndAccounting) {
  Company c;
  c.kind = '1';  // the digit, not the value 1: an individual firm
  c.name = "ROSSI MARIO";
  c.fiscalCode = "RSSMRA80A01H501U";
  c.vat = "01234567890";
  const std::string rep = RepresentativeRecord("BNCLGU70A01H501X", "BIANCHI", "LUIGI", 12);
  for (int source : {1, 3}) {
    WriteCompany(source, 5, CompanyRecord(c, source == 1), rep);
    FrontPageFields f = SplitFrontPageFields("");
    f[9] = "KEEP            ";
    f[26] = "01012019";
    // The check is made to fail for both sources, yet the code is rejected for payroll alone,
    // because accounting does not call it. The rejected code is still put into field 3.
    fiscalOk_ = false;
    checked_.clear();
    const auto records = ReadCompanyRecords(source, 5);
    ASSERT_TRUE(records);
    const CompanyImportResult r = ApplyCompanyData(source, 5, 1, *records, RecordingChecks(), f);
    EXPECT_EQ(f[2], "D");
    EXPECT_EQ(f[3], "RSSMRA80A01H501U");
    EXPECT_EQ(f[5], FitField("ROSSI", 24));
    EXPECT_EQ(f[6], FitField("MARIO", 24));
    EXPECT_EQ(f[26], "01012019");
    if (source == 1) {
      // For an individual firm the payroll import leaves the representative as it was, while
      // accounting still reads record 10 and replaces it.
      EXPECT_EQ(f[9], "KEEP            ");  // the representative is not read
      EXPECT_EQ(checked_, std::vector<std::string>{"CF:RSSMRA80A01H501U"});
      EXPECT_TRUE(r.codeRejected);
    } else {
      EXPECT_EQ(f[9], "BNCLGU70A01H501X");
      EXPECT_EQ(f[10], "12");
      EXPECT_TRUE(checked_.empty());
      EXPECT_FALSE(r.codeRejected);
    }
    // Field 26 must not be reported as set either, or a caller relying on this list would treat
    // the kept date as imported.
    for (int field : r.setFields) EXPECT_NE(field, 26);
  }
}

TEST_F(CompanyImport, ShortFileGivesEmptyRepresentative) {
  Company c;
  c.kind = '\x01';
  c.name = "BETA SPA";
  WriteCompany(1, 3, CompanyRecord(c, true));  // one record only
  const auto records = ReadCompanyRecords(1, 3);
  ASSERT_TRUE(records);
  FrontPageFields f = SplitFrontPageFields("");
  // Old values are put in first, since blank fields would not show whether the import cleared
  // them.
  f[9] = "OLD             ";
  f[10] = "05";
  // Record 7 lies past the end of this one-record file. It counts as empty, so the old
  // representative is overwritten with blanks in full field width instead of being kept.
  ApplyCompanyData(1, 3, 1, *records, {}, f);
  EXPECT_EQ(f[9], std::string(16, ' '));
  EXPECT_EQ(f[10], "  ");
  EXPECT_EQ(f[12], std::string(24, ' '));
}

TEST_F(CompanyImport, VanishedCompanyIsReportedAndNotCreated) {
  EXPECT_FALSE(ReadCompanyRecords(1, 44));
  EXPECT_FALSE(std::filesystem::exists(home_ / Rel(1, 44)));
  // Not even the top folder of the source may appear: reading leaves the disk as it was and
  // reports the loss in one box.
  EXPECT_FALSE(std::filesystem::exists(home_ / "drive_c/tevo/paghe"));
  ASSERT_EQ(boxes_->log.size(), 1u);
}

}  // namespace

}  // namespace frontpage
