// The work of the import window without a window: tables, pickers, analysis, registration.
#include "einvoice/confel_work.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>

#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "confel_fixture.h"
#include "einvoice/accounts.h"
#include "einvoice/import_record.h"
#include "recordfiles/fields.h"
#include "recordfiles/file_size_limit.h"
#include "recordfiles/permissions_hold.h"
#include "recordfiles/recordlock.h"
#include "recordfiles/replaced_file.h"
#include "recordfiles/sharedareas.h"
#include "recordfiles/short_lock_wait.h"
#include "support/child_process.h"
#include "support/held_lock.h"

namespace einvoice {
namespace {

using einvoice_test::CompanyFile;
using einvoice_test::kCoge;
using einvoice_test::PostingReason;
using einvoice_test::SubAccount;
using recordfiles::FitField;

// Cuts a field by its 1-based position, as the register's layout is written in these tests. A
// record that ends before the position makes substr throw, and one that ends inside the field
// gives a shorter text, which fails the comparison.
std::string Field(const std::string& record, int position, int width) {
  return record.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(width));
}

// ---------------------------------------------------------------------------------------
// Numbers and fixed parts

TEST(ImportNumbers, NumberFieldsFollowTheRegistersRule) {
  // The box text is read as a number and written back without a leading zero or useless decimals:
  // "0.50" gives ".5". Reading skips blanks, takes D or E as an exponent and stops at the first
  // other character, so "12,50" gives 12. Text without a number and a value too large for a double
  // both give 0. A text wider than the field is cut to its width and reported: "-1234567890.12"
  // has 14 characters, 12 stay, and fits is false.
  struct Case {
    const char* box;
    int width;
    const char* field;
    bool fits;
  } cases[] = {
      {"", 12, "0           ", true},
      {"22.00", 3, "22 ", true},
      {"0.50", 12, ".5          ", true},
      {"-0.50", 12, "-.5         ", true},
      {"-1220.50", 12, "-1220.5     ", true},
      {"12,50", 12, "12          ", true},
      {" 1 000", 12, "1000        ", true},
      {"1E5", 12, "100000      ", true},
      {"12D3", 12, "12000       ", true},
      {"abc", 3, "0  ", true},
      {"1234567", 6, "123456", false},
      {"-1234567890.12", 12, "-1234567890.", false},
      {"1E400", 12, "0           ", true},
      {"7   ", 4, "7   ", true},
  };
  for (const Case& c : cases) {
    // Starts false, so a case that fits passes only if the call really writes its answer.
    bool fits = false;
    EXPECT_EQ(NumberField(c.box, c.width, &fits), c.field) << c.box;
    EXPECT_EQ(fits, c.fits) << c.box;
  }
  // The sum is slightly more than 0.3 in binary; the expected ".3" shows that PlainNumber rounds
  // such noise away. The lines below show that large and small values are written out without an
  // exponent.
  EXPECT_EQ(PlainNumber(0.1 + 0.2), ".3");
  EXPECT_EQ(PlainNumber(1220.5), "1220.5");
  EXPECT_EQ(PlainNumber(1e15), "1000000000000000");
  EXPECT_EQ(PlainNumber(0.000123), ".000123");
}

// The register's number is the invoice number's one run of one to six digits; any other
// number is left to the user rather than stored in part.
TEST(ImportNumbers, RegisterNumbersAreTheInvoiceNumbersOnlyDigits) {
  // Leading zeros are kept because the result is text ("FT0006" gives "0006"). Two runs of digits,
  // as in "FPR 16/20", or one run of seven leave it empty, since taking a part could give two
  // invoices the same number.
  struct Case {
    const char* number;
    const char* registerNumber;
  } cases[] = {
      {"123", "123"},           {"FT0006", "0006"},          {"A12", "12"},
      {"12/A", "12"},           {"FPR 16/20", ""},           {"FT/2019/123", ""},
      {"INV/2021/10/0001", ""}, {"FATTURAVENDITA123", "123"}, {"FATTURAVENDITA1234567", ""},
      {"1234567", ""},          {"ABC", ""},                 {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RegisterNumberOf(c.number), c.registerNumber) << c.number;
}

TEST(AccountingTables, PathsFollowTheAccountingProductsNames) {
  EXPECT_EQ(AccountingYearPath("C:"), "C:\\Wtevo\\anno1.dat");
  // The extension is a point and the last three digits of the year, so it changes with the
  // accounting year: 2019 gives ".019" and 2021 gives ".021".
  EXPECT_EQ(AccountingExtension("2019"), ".019");
  EXPECT_EQ(AccountingYearOf("2021      "), "2021");
  // The first four characters must all be digits; a letter among them or a text too short gives no
  // year, and without a year no archive can be named.
  EXPECT_EQ(AccountingYearOf("20a1"), "");
  EXPECT_EQ(AccountingYearOf("201"), "");
  EXPECT_EQ(CompanyFilePath("D:", 7, ".019"), "D:\\tevo\\coge\\7\\dittg7.019");
  EXPECT_EQ(ChartPath("C:", "12", ".019", 0), "C:\\tevo\\coge\\12\\sottg12.019");
  EXPECT_EQ(ChartPath("C:", "12", ".019", 1), "C:\\tevo\\coge\\12\\sottg12");
  // 32 is the code of a blank, which is what a company file holds where no naming mode was ever
  // written; the empty path tells the callers that there is no chart to open.
  EXPECT_EQ(ChartPath("C:", "12", ".019", 32), "");
  EXPECT_EQ(RegisterPath("D:", "7", ".019"), "D:\\tevo\\coge\\7\\imfe7.019");
  EXPECT_EQ(PostingReasonPath("C:"), "C:\\tevo\\coge\\causa");
  EXPECT_EQ(VatCodePath("C:"), "C:\\tevo\\coge\\peivg");
}

TEST(AccountingTables, CompanyLinesAndData) {
  // A line is the company's number in 4 columns and its name in 34, so the 9 characters of "GAMMA
  // SNC" are followed by 25 blanks. A record whose first byte is not "$" gives no line.
  EXPECT_EQ(CompanyPickLine(3, CompanyFile("GAMMA SNC", "1", "2")), "3   GAMMA SNC" + std::string(25, ' '));
  EXPECT_FALSE(CompanyPickLine(3, CompanyFile("GAMMA", "1", "2", '\0', ' ')));
  // A file that ends inside record 1 reads short: its name is blank-filled.
  EXPECT_EQ(CompanyPickLine(3, "$ SHORT"), "3   SHORT" + std::string(29, ' '));
  EXPECT_FALSE(CompanyPickLine(3, ""));

  // The naming mode is one byte in record 10: 0 is a chart with the year's extension and 1 a chart
  // without it.
  auto mode0 = ReadCompanyData(CompanyFile("A", "01234567890", "RSRLWX43Y41X667P", '\0'));
  ASSERT_TRUE(mode0);
  EXPECT_EQ(mode0->chartNamingMode, kChartWithExtension);
  EXPECT_EQ(mode0->vat, "01234567890");
  EXPECT_EQ(mode0->taxCode, "RSRLWX43Y41X667P");
  EXPECT_EQ(ReadCompanyData(CompanyFile("A", "1", "2", '\1'))->chartNamingMode, kChartWithoutExtension);
  EXPECT_EQ(ReadCompanyData(CompanyFile("A", "1", "2", ' '))->chartNamingMode, kNoChart);
  // The file holds record 1 alone, so there is no byte to read in record 10; the missing record
  // must not be taken for mode 0, which would name a chart.
  auto shortFile = ReadCompanyData(CompanyFile("A", "1", "2", std::nullopt));
  EXPECT_EQ(shortFile->chartNamingMode, kNoChart);
  EXPECT_FALSE(shortFile->representativeRecordPresent);
}

TEST(AccountingTables, SubAccountListHoldsLiveOrdinaryAccountsAndSaysWhenItIsFull) {
  std::string chart;
  for (int r = 1; r <= 1200; ++r) {
    // The kinds take turns, so ordinary accounts are records 1, 4, 7 and so on to 1198: 400 of
    // them, and 399 once record 7 is marked as not live.
    const char kind = r % 3 == 1 ? '\0' : r % 3 == 2 ? '\1' : '\2';
    chart += SubAccount("CONTO " + std::to_string(r), kind, "", "", r == 7 ? ' ' : '$');
  }
  // Starts true, so the check below proves that the call clears it when the whole chart fits in
  // the list.
  bool more = true;
  auto lines = SubAccountLines(chart, &more);
  EXPECT_FALSE(more);
  ASSERT_EQ(lines.size(), 399u);  // 400 of kind 0, record 7 not live
  EXPECT_EQ(lines[0], "1    CONTO 1" + std::string(27, ' '));
  EXPECT_EQ(lines[1].substr(0, 5), "4    ");
  // The third line is record 10 and not 7: the number shown is the record's place in the chart, so
  // a skipped record leaves a gap and the later numbers do not move.
  EXPECT_EQ(lines[2].substr(0, 5), "10   ");
  EXPECT_EQ(lines.back().substr(0, 5), "1198 ");

  std::string big;
  // 2100 accounts pass the list's limit of 2000 lines: the first 2000 are kept and the flag tells
  // the caller that there are more.
  for (int r = 1; r <= 2100; ++r) big += SubAccount("X", '\0');
  lines = SubAccountLines(big, &more);
  EXPECT_TRUE(more);
  EXPECT_EQ(lines.size(), 2000u);
  // A last record cut short is still read; the scan ends at the end of the file.
  lines = SubAccountLines(SubAccount("A", '\0') + SubAccount("B", '\0').substr(0, 70), &more);
  EXPECT_EQ(lines.size(), 2u);
}

TEST(AccountingTables, TheCustomerOrSupplierIsTheFirstOfItsSideWithTheVatNumber) {
  // Records 1 to 3 carry the wanted VAT number but are not the sale's customer: the first is an
  // ordinary account, the second a supplier and the third is not live. Record 4 is the answer, and
  // record 5 shows that the search stops at the first match.
  std::string chart = SubAccount("CASSA", '\0', "09876543210") + SubAccount("FORN", '\2', "09876543210", "601") +
                      SubAccount("MORTO", '\1', "09876543210", "", ' ') +
                      SubAccount("CLI", '\1', "09876543210", "401") + SubAccount("CLI2", '\1', "09876543210", "402");
  auto sale = FindPartyAccount(chart, "09876543210", 0);
  ASSERT_TRUE(sale);
  EXPECT_EQ(sale->record, 4);
  EXPECT_EQ(sale->counterAccount, "401");
  EXPECT_EQ(recordfiles::TrimRight(sale->description), "CLI");
  auto purchase = FindPartyAccount(chart, "09876543210", 1);
  ASSERT_TRUE(purchase);
  EXPECT_EQ(purchase->record, 2);
  // An empty VAT number finds nothing, though accounts with no number of their own would otherwise
  // seem to match it. An unknown direction finds nothing either, since there is no side to search.
  EXPECT_FALSE(FindPartyAccount(chart, "", 0));
  EXPECT_FALSE(FindPartyAccount(chart, "11111111111", 0));
  EXPECT_FALSE(FindPartyAccount(chart, "09876543210", kDirectionUnknown));
}

TEST(AccountingTables, PostingReasonsAreLiveRecordsCutWhereTheDescriptionStarts) {
  std::string table;
  for (int r = 1; r <= 40; ++r) table += PostingReason(r == 3 ? "" : "DESCRIZIONE " + std::to_string(r), r == 3 ? ' ' : '$');
  auto lines = PostingReasonLines(table);
  ASSERT_EQ(lines.size(), 39u);
  // The number has a leading blank and the description starts in the fifth column, so the code is
  // the line's first three characters and can be cut out again: " 7 " for reason 7 and " 12" for
  // reason 12.
  EXPECT_EQ(lines[0], " 1  DESCRIZIONE 1");
  EXPECT_EQ(lines[2].substr(0, 4), " 4  ");
  const std::string seven = lines[5];
  EXPECT_EQ(seven, " 7  DESCRIZIONE 7");
  EXPECT_EQ(PostingReasonCode(seven), " 7 ");
  EXPECT_EQ(PostingReasonDescription(seven), "DESCRIZIONE 7");
  // Record 3 is free, so from there on a line's index is two less than its record: index 5 is
  // reason 7 and index 10 is reason 12.
  const std::string twelve = lines[10];
  EXPECT_EQ(PostingReasonCode(twelve), " 12");
  // "DESCRIZIONE 12" has 14 characters and loses the last one; "DESCRIZIONE 7" has exactly 13 and
  // stays whole.
  EXPECT_EQ(PostingReasonDescription(twelve), "DESCRIZIONE 1");  // 13 characters
}

TEST(AccountingTables, VatCodesAndTheirDescriptions) {
  const auto lines = VatCodeLines(einvoice_test::VatTable());
  ASSERT_EQ(lines.size(), 15u);
  // Code 210 is the tenth, so its description starts at position 15 x 10 - 13 = 137, which is
  // offset 136 here.
  EXPECT_EQ(lines[9], "210 " + einvoice_test::VatTable().substr(136, 14));
  EXPECT_EQ(lines[0].substr(0, 4), "201 ");
  // The codes are the whole numbers from 201 to 215, with blanks around them allowed. A rate such
  // as "22.00" is refused, which matters because a row shows its rate in the same box until a code
  // is picked.
  for (const char* yes : {"201", " 215 ", "210"}) EXPECT_TRUE(IsVatCode(yes)) << yes;
  for (const char* no : {"22", "22.00", "200", "216", "", "2O1"}) EXPECT_FALSE(IsVatCode(no)) << no;
}

// ---------------------------------------------------------------------------------------
// The window's work

class ConfelWork : public einvoice_test::ConfelFixture {
 public:
  void Open() {
    // Clears the log after opening, so that later counts of message boxes hold just what the test
    // itself causes.
    OpenConfel(state_);
    Boxes().log.clear();
  }
  // Opens, chooses company 12 (the second line) and analyses `invoice` saved as `name`.
  void OpenChooseAndAnalyse(const std::string& name, const einvoice_test::Invoice& invoice) {
    WriteArchives();
    Open();
    Picks().answers = {2};
    // The company must be chosen before the invoice is read: the analysis compares the company's
    // numbers with the seller and the buyer to tell a sale from a purchase, and it searches that
    // company's chart.
    SelectCompany(state_);
    Dialogs().files = {InvoiceFile(name, invoice)};
    AnalyseInvoice(state_);
  }
  // Completes the proposals: VAT code 210 in row 1, posting reason 1 from the list.
  void Complete() {
    // Row 2 is left open on purpose. A test that wants its import to succeed also sets box 73, the
    // row's counter-account, and box 50, its VAT code.
    Picks().answers = {10, 1};
    PickVatCode(state_, 0);
    PickPostingReason(state_);
  }
  // Reads the register from the disk at each call, so it shows what was really written and not
  // what the state believes.
  std::string Register() const { return Read(kCoge + "12/imfe12.019"); }

  ConfelState state_;
  // Day and month differ, so a record with the two swapped would show: this date is stored as
  // "04-07-2019".
  const ImportDate today_{2019, 4, 7};
};

TEST_F(ConfelWork, OpeningReadsTheDriveAndTheYearWithoutCreatingAnything) {
  Write("drive_c/disco.ute", "D:        ");
  // The bytes after the year show that only the first four characters are used, and the comparison
  // further down shows that opening leaves the file as it was.
  Write("drive_d/Wtevo/anno1.dat", "2021xxxxxx");
  EXPECT_EQ(OpenConfel(state_), " Seleziona l'azienda e la fattura tramite i pulsanti verdi");
  EXPECT_EQ(state_.Text6, "D:");
  EXPECT_EQ(state_.Text3, "2021");
  EXPECT_EQ(state_.accountingExtension, ".021");
  EXPECT_EQ(Read("drive_d/Wtevo/anno1.dat"), "2021xxxxxx");
  EXPECT_TRUE(Boxes().log.empty());

  // A drive without the year file: reported, not created, no year.
  ConfelState fresh;
  Write("drive_c/disco.ute", "E:        ");
  // The drive itself exists, so the year file is the one thing missing and the message must name
  // that file.
  std::filesystem::create_directories(Host("drive_e"));
  OpenConfel(fresh);
  EXPECT_EQ(fresh.Text3, "");
  EXPECT_EQ(fresh.accountingExtension, "");
  EXPECT_FALSE(Exists("drive_e/Wtevo/anno1.dat"));
  ASSERT_EQ(Boxes().log.size(), 1u);
  EXPECT_NE(Boxes().log[0].prompt.find("E:\\Wtevo\\anno1.dat"), std::string::npos);
  // Without a year no company can be chosen (its files are named by the year).
  Boxes().log.clear();
  SelectCompany(fresh);
  EXPECT_TRUE(Picks().offered.empty());
  EXPECT_EQ(Boxes().log.size(), 1u);
}

TEST_F(ConfelWork, ChoosingACompanyLoadsItAndCancelKeepsTheEarlierOne) {
  WriteArchives();
  // A company whose record is not live is left out of the list, though its file exists.
  Write(kCoge + "7/dittg7.019", CompanyFile("NON ATTIVA", "1", "2", '\0', ' '));
  Write(kCoge + "8/dittg8.019", "$");  // too short for record 1: blanks after the mark
  Open();
  // The third line is company 12: the list goes by number, so 12 stands after 8, where an order by
  // text would put it first.
  Picks().answers = {3};
  SelectCompany(state_);
  ASSERT_EQ(Picks().offered.size(), 1u);
  const auto& lines = Picks().offered[0];
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "3   GAMMA SNC" + std::string(25, ' '));
  EXPECT_EQ(lines[1].substr(0, 4), "8   ");
  EXPECT_EQ(lines[2], "12  SOCIETA' ALPHA SRL - SEDE DI SASSA");
  // The box keeps the number in three columns, while companyCode is the same number without
  // blanks, since it becomes part of folder and file names.
  EXPECT_EQ(state_.Text8, "12 ");
  EXPECT_EQ(state_.companyCode, "12");
  EXPECT_EQ(state_.Text1, "SOCIETA' ALPHA SRL - SEDE DI S");  // 30 characters
  EXPECT_EQ(state_.Text2, "01234567890");
  EXPECT_EQ(state_.Text4, "01234567890     ");
  EXPECT_EQ(state_.chartNamingMode, kChartWithExtension);
  EXPECT_EQ(WindowTitle(state_), "ZERBO  Importa Fatture Elettroniche SOCIETA' ALPHA SRL - SEDE DI SASSA");

  // A second choice replaces the first in the title; a cancelled one changes nothing.
  Picks().answers = {1};
  SelectCompany(state_);
  EXPECT_EQ(WindowTitle(state_), "ZERBO  Importa Fatture Elettroniche GAMMA SNC");
  // Zero is the answer of a cancelled list. Each value of company 3 must still be there, as a
  // half-replaced choice could join one company's number with another's chart.
  Picks().answers = {0};
  SelectCompany(state_);
  EXPECT_EQ(state_.companyCode, "3");
  EXPECT_EQ(state_.Text1, "GAMMA SNC");
  EXPECT_EQ(state_.companyVat, "05555555551");
  EXPECT_EQ(state_.chartNamingMode, kChartWithExtension);
  EXPECT_TRUE(Boxes().log.empty());
}

TEST_F(ConfelWork, ACompanyFileTooShortForItsNamingModeIsAMessageNotAScan) {
  WriteArchives();
  Write(kCoge + "12/dittg12.019", CompanyFile("ALPHA", "01234567890", "01234567890", std::nullopt));
  // A chart without the extension is there to be found, so a guess at the naming mode would open
  // it; the test shows that a missing mode opens no chart at all.
  Write(kCoge + "12/sottg12", einvoice_test::SubAccount("X", '\0'));
  Open();
  Picks().answers = {2};
  SelectCompany(state_);
  // The company is still chosen, as its name and numbers were read; what it lacks is the chart,
  // and the sub-account button says so again.
  EXPECT_EQ(state_.companyCode, "12");
  EXPECT_EQ(state_.chartNamingMode, kNoChart);
  ASSERT_EQ(Boxes().log.size(), 1u);
  EXPECT_NE(Boxes().log[0].prompt.find("incompleto"), std::string::npos);
  Boxes().log.clear();
  PickSubAccount(state_, 0);
  EXPECT_EQ(Picks().offered.size(), 1u);  // only the company list
  EXPECT_EQ(Boxes().log.size(), 1u);
}

TEST_F(ConfelWork, PickersOfferTheirListsAndCopyOnlyAConfirmedLine) {
  WriteArchives();
  Open();
  // Sub-accounts need a company.
  PickSubAccount(state_, 1);
  ASSERT_EQ(Boxes().log.size(), 1u);
  EXPECT_EQ(Boxes().log[0].prompt,
            "Non e' stata selezionata alcuna Azienda di contabilita'!\r\nPremere il pulsante Seleziona Azienda");
  EXPECT_EQ(Boxes().log[0].style, platform::kIconExclamation);
  EXPECT_EQ(Boxes().log[0].title, "");
  Picks().answers = {2};
  SelectCompany(state_);

  Picks().answers = {2, 0};
  PickSubAccount(state_, 1);
  EXPECT_EQ(Picks().offered.back(),
            (std::vector<std::string>{"1    CASSA" + std::string(29, ' '), "4    RICAVI" + std::string(28, ' ')}));
  // Rows count from 0 here: the account of row index 1 goes to box 72 + 1 and its description to
  // box 77 + 1.
  EXPECT_EQ(state_.boxes[73], "4   ");
  EXPECT_EQ(state_.boxes[78], "RICAVI" + std::string(28, ' '));
  PickSubAccount(state_, 1);  // cancelled
  EXPECT_EQ(state_.boxes[73], "4   ");

  Picks().answers = {10};
  // Row index 2 is the third row: its code goes to box 39 and the code's description to box 79,
  // next to box 78 used for row index 1 above.
  PickVatCode(state_, 2);
  EXPECT_EQ(state_.boxes[39], "210");
  EXPECT_EQ(state_.boxes[79], einvoice_test::VatTable().substr(136, 14));

  Picks().answers = {6};  // reasons 1..12 without the free 5: the sixth line is reason 7
  PickPostingReason(state_);
  EXPECT_EQ(Picks().offered.back().size(), 11u);
  EXPECT_EQ(state_.boxes[kPostingReason], " 7 ");
  EXPECT_EQ(state_.boxes[kPostingReasonText], "CAUSALE N.7XY");

  // One answer for each of the three pickers that follow. The codes are not the line numbers: the
  // ninth kind of sale is "10" and the fourth kind of purchase is "3 ".
  Picks().answers = {9, 4, 2};
  PickSaleType(state_);
  EXPECT_EQ(Picks().offered.back().size(), 10u);
  EXPECT_EQ(state_.boxes[kSaleType], "10");
  EXPECT_EQ(state_.boxes[kSaleTypeText], "Cessioni art.17,comma 6, lett.B");
  PickPurchaseType(state_);
  EXPECT_EQ(Picks().offered.back().size(), 13u);
  EXPECT_EQ(state_.boxes[kPurchaseType], "3 ");
  EXPECT_EQ(state_.boxes[kPurchaseTypeText], "Acquisti per la rivendita/prod.beni e servizi");
  PickVentilation(state_, 4);
  // The flag of row index 4 is box 90 + 4, and the second line of the list stands for "1".
  EXPECT_EQ(state_.boxes[94], "1");
  PickSaleType(state_);  // the list has ten lines again, whatever came before
  EXPECT_EQ(Picks().offered.back().size(), 10u);
  EXPECT_EQ(Boxes().log.size(), 1u);
}

TEST_F(ConfelWork, AChartLargerThanTheListSaysSo) {
  WriteArchives();
  std::string chart;
  for (int r = 1; r <= 2100; ++r) chart += SubAccount("CONTO", '\0');
  Write(kCoge + "12/sottg12.019", chart);
  Open();
  // The second answer takes the last line the list can hold, which proves that the message does
  // not keep the user from picking among the first 2000.
  Picks().answers = {2, 2000};
  SelectCompany(state_);
  PickSubAccount(state_, 0);
  ASSERT_EQ(Boxes().log.size(), 1u);
  EXPECT_NE(Boxes().log[0].prompt.find("piu' di 2000 sottoconti"), std::string::npos);
  EXPECT_EQ(Picks().offered.back().size(), 2000u);
  EXPECT_EQ(state_.boxes[72], "2000");
}

TEST_F(ConfelWork, TablesThatAreOnlyReadAreNeverCreated) {
  // Mode 1 makes the expected chart the one without an extension. None of the tables is written,
  // so each picker meets a missing file.
  Write(kCoge + "12/dittg12.019", CompanyFile("ALPHA", "01234567890", "01234567890", '\1'));
  Open();
  Picks().answers = {1};
  SelectCompany(state_);
  ASSERT_EQ(state_.chartNamingMode, kChartWithoutExtension);
  PickSubAccount(state_, 0);
  PickVatCode(state_, 0);
  PickPostingReason(state_);
  EXPECT_EQ(Boxes().log.size(), 3u);  // each says its table is missing
  EXPECT_NE(Boxes().log[0].prompt.find("C:\\tevo\\coge\\12\\sottg12"), std::string::npos);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{
                           "Il piano dei conti dell'Azienda non esiste: C:\\tevo\\coge\\12\\sottg12",
                           "La tabella dei codici Iva non esiste: C:\\tevo\\coge\\peivg",
                           "La tabella delle causali contabili non esiste: C:\\tevo\\coge\\causa",
                       }));
  for (const auto& e : Boxes().log) {
    EXPECT_EQ(e.style, platform::kIconExclamation);
    EXPECT_EQ(e.title, "");
  }
  Boxes().log.clear();
  Dialogs().files = {InvoiceFile("a.xml", einvoice_test::SaleInvoice())};
  AnalyseInvoice(state_);
  EXPECT_EQ(state_.boxes[kPartyAccountName], "Codice inesistente");
  EXPECT_TRUE(Boxes().log.empty());  // the analysis finds nothing in a missing chart, quietly
  for (const char* rel : {"12/sottg12", "12/sottg12.019", "causa", "peivg", "12/imfe12.019"}) {
    EXPECT_FALSE(Exists(kCoge + rel)) << rel;
  }
  // Choosing a company looks for the files of many company numbers, and a look that opened them
  // for writing would leave empty ones behind.
  for (int k : {1, 2, 3, 499}) {
    EXPECT_FALSE(Exists(kCoge + std::to_string(k) + "/dittg" + std::to_string(k) + ".019"));
  }
}

TEST_F(ConfelWork, AnalysisProposesASaleForTheSeller) {
  OpenChooseAndAnalyse("IT01234567890_FPR01.xml", einvoice_test::SaleInvoice());
  const InvoiceBoxes& b = state_.boxes;
  EXPECT_EQ(Dialogs().openTitles, std::vector<std::string>{"Seleziona il file da aprire"});
  EXPECT_EQ(state_.Text5, "IT01234567890_FPR01.xml");
  EXPECT_TRUE(state_.invoiceLoaded);
  EXPECT_EQ(state_.invoiceDirection, kDirectionSale);
  // The direction comes from the seller's VAT number, which is the company's own; the posting
  // reason, the kind of sale and the party below follow from it, and the purchase box stays empty.
  EXPECT_EQ(b[kRegistrationKind], "Fattura Emessa");
  EXPECT_EQ(b[kPostingReason], "1");
  EXPECT_EQ(b[kSaleType], "0");
  EXPECT_EQ(b[kSaleTypeText], "Normale operazione di vendita");
  EXPECT_EQ(b[kPurchaseType], "");
  EXPECT_EQ(b[kDocumentTotal], " 1320");
  // The one run of digits in "FT/123". The date below is the invoice's 2019-03-05 written as day,
  // month and two-digit year.
  EXPECT_EQ(b[kRegisterNumber], "123");
  EXPECT_EQ(b[kRegistrationDate], "050319");
  EXPECT_EQ(b[kExtraDescription], "CONSULENZA TECNICA PER IL PROGETTO DI RISTRUT");
  EXPECT_EQ(b[kExtraDescription].size(), 45u);
  // Row 1 keeps its rate until a code is picked; row 2, rate zero, shows its natura.
  EXPECT_EQ(b[59], "22.00");
  EXPECT_EQ(b[50], "");
  EXPECT_EQ(b[78], "Non soggette");
  // The customer, by the buyer's VAT number, among sub-accounts that are not suppliers.
  EXPECT_EQ(b[kPartyAccount], " 2");
  EXPECT_EQ(b[72], "401");
  EXPECT_EQ(b[kPartyAccountName], "CLIENTE BETA" + std::string(22, ' '));
  EXPECT_EQ(WindowTitle(state_),
            "ZERBO  Importa Fatture Elettroniche SOCIETA' ALPHA SRL - SEDE DI SASSA N.FT/123 Del 05/03/2019");
  EXPECT_TRUE(Boxes().log.empty());
}

TEST_F(ConfelWork, AnalysisOfAPurchaseACreditNoteAndAWithholding) {
  auto invoice = einvoice_test::SaleInvoice();
  // The company is the buyer by its tax code only; the VAT numbers differ.
  invoice.buyer.vat = "";
  // An empty VAT number on the buyer leaves the tax code as the one link to the company, so this
  // proves that the tax code alone can decide the direction.
  invoice.buyer.taxCode = "01234567890";
  invoice.seller.vat = "09876543210";
  invoice.seller.taxCode = "";
  invoice.bodies[0].type = "TD04";
  invoice.bodies[0].withholding = "200.00";
  OpenChooseAndAnalyse("nota.xml", invoice);
  const InvoiceBoxes& b = state_.boxes;
  EXPECT_EQ(state_.invoiceDirection, kDirectionPurchase);
  EXPECT_EQ(b[kRegistrationKind], "Vs.Nota Credito");
  EXPECT_EQ(b[kPostingReason], "4");
  EXPECT_EQ(b[kPurchaseType], "3");
  EXPECT_EQ(b[kSaleType], "");
  // The withholding goes to the first empty row, row 3.
  EXPECT_EQ(b[38], "-200.00");
  EXPECT_EQ(b[79], "Ritenuta Irpef");
  EXPECT_EQ(b[kDocumentTotal], " 1120");
  // The supplier, by the seller's VAT number, among sub-accounts that are not customers.
  EXPECT_EQ(b[kPartyAccount], " 3");
  EXPECT_EQ(b[72], "601");
}

// N.Doc. comes from the invoice number as written, whole, also past the 14 characters the
// number box holds; a number without one run of digits leaves N.Doc. empty, and the import
// asks for it naming the invoice's number.
TEST_F(ConfelWork, RegisterNumberFromTheWholeInvoiceNumber) {
  struct Case {
    // "FATTURAVENDITA123" has 14 letters before its digits, so the number box holds no digit at
    // all; finding "123" proves that the search uses the number as it stands in the file.
    std::string number, registerNumber;
  } cases[] = {{"123", "123"},
               {"FPR 16/20", ""},
               {"INV/2021/10/0001", ""},
               {"FATTURAVENDITA123", "123"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    auto invoice = einvoice_test::SaleInvoice();
    invoice.bodies[0].number = c.number;
    // Starts from an empty state, so that a register number left by the previous case cannot hide
    // an empty one.
    state_ = ConfelState();
    OpenChooseAndAnalyse("n.xml", invoice);
    ASSERT_TRUE(state_.invoiceLoaded);
    EXPECT_EQ(state_.boxes[kDocumentNumber], c.number.substr(0, 14));
    EXPECT_EQ(state_.boxes[kRegisterNumber], c.registerNumber);
    Complete();
    state_.boxes[73] = "4";  // row 2's counter-account and VAT code
    state_.boxes[50] = "212";
    Boxes().log.clear();
    if (!c.registerNumber.empty()) {
      ASSERT_TRUE(ImportInvoice(state_, today_));
      EXPECT_EQ(Field(Register(), 62, 6), c.registerNumber + std::string(6 - c.registerNumber.size(), ' '));
      // Takes the register away again: the cases that must be refused check that no register
      // exists, and this one would still be there.
      std::filesystem::remove(Host(kCoge + "12/imfe12.019"));
      continue;
    }
    EXPECT_FALSE(ImportInvoice(state_, today_));
    ASSERT_EQ(Boxes().log.size(), 1u);
    EXPECT_EQ(Boxes().log[0].prompt,
              "Il numero del documento (N.Doc.) deve essere un numero da 1 a 6 cifre!\r\n"
              "Indicare il numero con cui registrare la fattura (numero della fattura: " + c.number + ")");
    EXPECT_FALSE(Exists(kCoge + "12/imfe12.019"));
  }
}

// Two invoices of one seller and one day whose numbers differ only past the 14 characters the
// register keeps are two invoices: the second is not refused as the first imported again.
TEST_F(ConfelWork, NumbersThatDifferPastTheRegistersWidthAreTwoInvoices) {
  // Both numbers have 15 characters and the same first 14, so the records' number fields are
  // equal; the register numbers 1 and 2, taken from the last digit, and the file names still
  // differ.
  const char* numbers[] = {"FATTURAVENDITA1", "FATTURAVENDITA2"};
  const char* files[] = {"prima.xml", "seconda.xml"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(numbers[i]);
    auto invoice = einvoice_test::SaleInvoice();
    invoice.bodies[0].number = numbers[i];
    if (i == 0) {
      OpenChooseAndAnalyse(files[i], invoice);
    } else {
      // The second invoice is read into the same state, as in a series, so it also shows that
      // nothing of the first is left in its way.
      Dialogs().files = {InvoiceFile(files[i], invoice)};
      AnalyseInvoice(state_);
    }
    ASSERT_TRUE(state_.invoiceLoaded);
    EXPECT_EQ(state_.boxes[kRegisterNumber], std::to_string(i + 1));
    Complete();
    state_.boxes[73] = "4";
    state_.boxes[50] = "212";
    EXPECT_TRUE(ImportInvoice(state_, today_));
    EXPECT_EQ(Prompts().back(), "Documento correttamente importato, protocollo n. " + std::to_string(i + 1));
  }
  EXPECT_EQ(Register().size(), 1200u);
}

TEST_F(ConfelWork, AnInvoiceOfAnotherCompanySaysSoAndProposesNothing) {
  auto invoice = einvoice_test::SaleInvoice();
  // Neither number of the seller is the company's, and the buyer is BETA, so the company is on
  // neither side of the invoice.
  invoice.seller.vat = "11111111111";
  invoice.seller.taxCode = "11111111111";
  OpenChooseAndAnalyse("altra.xml", invoice);
  const InvoiceBoxes& b = state_.boxes;
  ASSERT_EQ(Boxes().log.size(), 1u);
  EXPECT_EQ(Boxes().log[0].prompt,
            "La fattura selezionata non e' di competenza dell'Azienda selezionata!\r\n"
            "Selezionare altro File Fattura o altra Azienda");
  EXPECT_EQ(state_.invoiceDirection, kDirectionUnknown);
  // Each box that depends on the direction must stay empty; a value left here would look like a
  // proposal for an invoice that belongs to someone else.
  for (int box : std::initializer_list<int>{kRegistrationKind, kPostingReason, kSaleType, kSaleTypeText, kPurchaseType, kPartyAccount,
                  kPartyAccountName, 72}) {
    EXPECT_EQ(b[box], "") << box;
  }
  Boxes().log.clear();
  EXPECT_FALSE(ImportInvoice(state_, today_));  // refused at once, before any completion
  ASSERT_EQ(Boxes().log.size(), 1u);
  EXPECT_EQ(Boxes().log[0].prompt.substr(0, 27), "La fattura selezionata non ");
  EXPECT_EQ(Boxes().log[0].style, platform::kIconCritical);
  Boxes().log.clear();
  // Now each box the import asks for is filled by hand. The refusal must come all the same,
  // because it rests on the direction and not on an empty box.
  Picks().answers = {10, 1};
  PickVatCode(state_, 0);
  PickPostingReason(state_);
  state_.boxes[kSaleType] = "0";
  state_.boxes[72] = "401";
  state_.boxes[73] = "4";
  state_.boxes[50] = "212";
  EXPECT_FALSE(ImportInvoice(state_, today_));
  ASSERT_EQ(Boxes().log.size(), 1u);
  EXPECT_EQ(Boxes().log[0].prompt.substr(0, 27), "La fattura selezionata non ");
  EXPECT_FALSE(Exists(kCoge + "12/imfe12.019"));
}

TEST_F(ConfelWork, CancelInTheFileDialogDoesNothingAndAnUnreadableFileLeavesNothingToImport) {
  WriteArchives();
  Open();
  Picks().answers = {2};
  SelectCompany(state_);
  // A value typed before the dialog opens; finding it again after the cancel shows that the boxes
  // are not cleared until a file has been chosen.
  state_.boxes[kBranch] = "001";
  AnalyseInvoice(state_);  // the dialog's queue is empty: Cancel
  EXPECT_TRUE(Boxes().log.empty());
  EXPECT_EQ(state_.Text5, "");
  EXPECT_EQ(state_.boxes[kExtraDescription], "");
  EXPECT_EQ(state_.boxes[kBranch], "001");

  // A good invoice is loaded first, so that the bad file has something to remove. If its boxes
  // stayed, the user could register the earlier invoice in the belief that it was the new one.
  Dialogs().files = {InvoiceFile("good.xml", einvoice_test::SaleInvoice())};
  AnalyseInvoice(state_);
  ASSERT_TRUE(state_.invoiceLoaded);
  Write("invoices/bad.xml", "<html>no</html>");
  Dialogs().files = {Host("invoices/bad.xml").string()};
  AnalyseInvoice(state_);
  EXPECT_FALSE(state_.invoiceLoaded);
  EXPECT_EQ(state_.Text5, "");
  EXPECT_EQ(state_.boxes[kSellerVat], "");
  EXPECT_EQ(state_.boxes[kSaleType], "");
}

// A file the reader refuses (no seller, an amount out of the format, a control byte) is
// told once and leaves nothing to register: the import says that no invoice is loaded,
// before any complaint about the empty date, and no register comes into being.
TEST_F(ConfelWork, ARefusedInvoiceLeavesNothingToRegister) {
  struct Case {
    const char* name;
    void (*spoil)(einvoice_test::Invoice&);
    const char* message;
  };
  // Each case spoils one thing in an otherwise good invoice and gives a piece of the message that
  // names it. The last one passes a length with its text, as a plain C string would end at the
  // zero byte.
  const Case cases[] = {
      {"no seller VAT id", [](einvoice_test::Invoice& i) { i.seller.vat.clear(); }, "(IdFiscaleIVA)"},
      {"no seller name", [](einvoice_test::Invoice& i) { i.seller.company.clear(); }, "(Anagrafica)"},
      {"taxable 1E400", [](einvoice_test::Invoice& i) { i.bodies[0].summaries[0].taxable = "1E400"; },
       "ImponibileImporto"},
      {"comma decimal", [](einvoice_test::Invoice& i) { i.bodies[0].summaries[0].tax = "220,00"; }, "(220,00)"},
      {"NUL", [](einvoice_test::Invoice& i) { i.buyer.company = std::string("DITTA\0BETA", 11); }, "0x00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh state for each case, so that an empty box after the refusal is not owed to the case
    // before.
    state_ = ConfelState{};
    Boxes().log.clear();
    auto invoice = einvoice_test::SaleInvoice();
    c.spoil(invoice);
    OpenChooseAndAnalyse("rifiutata.xml", invoice);
    ASSERT_EQ(Boxes().log.size(), 1u);
    EXPECT_NE(Boxes().log[0].prompt.find(c.message), std::string::npos) << Boxes().log[0].prompt;
    EXPECT_FALSE(state_.invoiceLoaded);
    EXPECT_EQ(state_.Text5, "");
    EXPECT_EQ(state_.boxes[kSellerVat], "");
    EXPECT_EQ(state_.boxes[kSellerName], "");
    state_.boxes[kSaleType] = "0";  // whatever the user fills in
    state_.boxes[kPostingReason] = "1";
    Boxes().log.clear();
    EXPECT_FALSE(ImportInvoice(state_, today_));
    // The whole log is compared, so one box and no more: the missing invoice is told instead of
    // the list of empty boxes that follows from it.
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Non e' stata selezionata alcuna Fattura Elettronica!\r\n"
                                                  "Premere il pulsante Seleziona la Fattura Elettronica"});
    EXPECT_FALSE(Exists(kCoge + "12/imfe12.019"));
  }
}

TEST_F(ConfelWork, NoCompanyNoDialog) {
  Open();
  // A file is waiting in the queue, so an opened dialog would have taken it; the empty list of
  // titles proves that the dialog was not shown.
  Dialogs().files = {std::string("/nonexistent.xml")};
  AnalyseInvoice(state_);
  EXPECT_TRUE(Dialogs().openTitles.empty());
  EXPECT_EQ(Boxes().log.size(), 1u);
}

TEST_F(ConfelWork, FocusTrimsTheInvoiceBoxesOnlyAndChecksDoNotDependOnIt) {
  state_.boxes[5] = "  07100 ";
  state_.boxes[0] = " ELE";
  state_.boxes[84] = " X ";
  // The result tells the window whether the box is one of those to trim and select; false leaves
  // its text alone, blanks included.
  EXPECT_TRUE(FocusBox(state_, 5));
  EXPECT_EQ(state_.boxes[5], "07100");
  EXPECT_FALSE(FocusBox(state_, 0));
  EXPECT_EQ(state_.boxes[0], " ELE");
  EXPECT_FALSE(FocusBox(state_, 84));
  EXPECT_EQ(state_.boxes[84], " X ");
  EXPECT_STREQ(BoxHelpText(0), " Descrizione aggiuntiva numero 3 caratteri ");
  // No help is a null pointer, which the window has to turn into an empty status bar.
  EXPECT_EQ(BoxHelpText(5), nullptr);
}

// The end-to-end registration: the record checked field by field at its positions.
TEST_F(ConfelWork, ImportWritesTheRecordAndEmptiesTheInvoice) {
  OpenChooseAndAnalyse("IT01234567890_FPR01.xml", einvoice_test::SaleInvoice());
  Complete();
  state_.boxes[kBranch] = "002";
  // The flag of row 2, set by hand: it must appear at position 139 of the record, while the other
  // rows get "0".
  state_.boxes[91] = "1";
  // Row 2 has a taxable amount and no sub-account yet.
  EXPECT_FALSE(ImportInvoice(state_, today_));
  EXPECT_EQ(Prompts().back(),
            "Non e' stato specificato il sottoconto della 2^ contropartita contabile in presenza di operazioni "
            "imponibili!\r\nPremere il pulsante apposito e selezionare il sottoconto");
  state_.boxes[73] = "4   ";
  EXPECT_FALSE(ImportInvoice(state_, today_));
  EXPECT_EQ(Prompts().back(),
            "Non e' stato specificato il 2^ codice Iva in presenza di operazioni imponibili!\r\n"
            "Premere il pulsante apposito e selezionare il codice");
  Picks().answers = {12};
  PickVatCode(state_, 1);
  Boxes().log.clear();

  ASSERT_TRUE(ImportInvoice(state_, today_));
  ASSERT_EQ(Boxes().log.size(), 1u);
  EXPECT_EQ(Boxes().log[0].prompt, "Documento correttamente importato, protocollo n. 1");
  EXPECT_EQ(Boxes().log[0].style, platform::kOkOnly);

  const std::string reg = Register();
  ASSERT_EQ(reg.size(), 600u);
  // Positions count from 1. Each summary row takes 32 characters from position 104 on: code 3,
  // flag 1, taxable amount 12, tax 12 and account 4, so row 2 starts at 136 and row 3 at 168. An
  // empty number is stored as "0" filled with blanks, and the unused end from 432 to 600 holds
  // zero bytes, not blanks.
  struct F {
    int position, width;
    std::string text;
  } fields[] = {
      {1, 1, "$"},
      {2, 3, "1  "},
      {5, 45, "CONSULENZA TECNICA PER IL PROGETTO DI RISTRUT"},
      {50, 6, "050319"},
      {56, 6, "050319"},
      {62, 6, "123   "},
      {68, 3, "ELE"},
      {71, 14, "FT/123        "},
      {85, 3, "002"},
      {88, 4, "2   "},
      {92, 12, "1320        "},
      // row 1
      {104, 3, "210"}, {107, 1, "0"}, {108, 12, "1000        "}, {120, 12, "220         "}, {132, 4, "401 "},
      // row 2
      {136, 3, "212"}, {139, 1, "1"}, {140, 12, "100         "}, {152, 12, "0           "}, {164, 4, "4   "},
      // rows 3 to 5, empty
      {168, 3, "0  "}, {171, 1, "0"}, {172, 12, "0           "}, {184, 12, "0           "}, {196, 4, "0   "},
      {232, 3, "0  "}, {235, 1, "0"},
      {264, 1, "0"},
      {265, 25, "IT01234567890_FPR01.xml  "},
      {290, 10, "04-07-2019"},
      {300, 1, "0"},
      {301, 2, "0 "},
      {303, 2, "0 "},
      {305, 11, "09876543210"},
      {316, 16, "09876543210     "},
      {332, 34, "DITTA BETA" + std::string(24, ' ')},
      {366, 26, "VIA TORINO 38-B" + std::string(11, ' ')},
      {392, 5, "00145"},
      {397, 24, "ROMA" + std::string(20, ' ')},
      {421, 2, "RM"},
      {423, 4, "0000"},
      {427, 5, "00000"},
      {432, 169, std::string(169, '\0')},
  };
  for (const F& f : fields) EXPECT_EQ(Field(reg, f.position, f.width), f.text) << "position " << f.position;

  // The window is ready for the next invoice: its boxes and file name emptied; the
  // additional number and the ventilation flags, each at least "0", stay.
  for (int i = 1; i <= 89; ++i) EXPECT_EQ(state_.boxes[i], "") << i;
  const char* flags[] = {"0", "1", "0", "0", "0"};
  for (int i = 90; i <= 94; ++i) EXPECT_EQ(state_.boxes[i], flags[i - 90]) << i;
  EXPECT_EQ(state_.boxes[0], "ELE");
  EXPECT_EQ(state_.Text5, "");
  EXPECT_EQ(state_.companyCode, "12");
  EXPECT_EQ(WindowTitle(state_), "ZERBO  Importa Fatture Elettroniche SOCIETA' ALPHA SRL - SEDE DI SASSA");
  // A second click without a new invoice is refused by the operation-type check.
  Boxes().log.clear();
  // Only the date is put back, so the kind of sale is still empty and the import has to stop
  // there.
  state_.boxes[kDocumentDate] = "05/03/2019";
  EXPECT_FALSE(ImportInvoice(state_, today_));
  EXPECT_EQ(Prompts().back().substr(0, 60), "Non e' stata specificata la tipologia di Operazione di Vendi");
}

TEST_F(ConfelWork, TheImportDateIsTodaysDateMonthFirst) {
  OpenChooseAndAnalyse("a.xml", einvoice_test::SaleInvoice());
  Complete();
  state_.boxes[73] = "4";
  state_.boxes[50] = "212";
  // Called without a date, so the import takes the day from the clock; the other tests pass a
  // fixed day to keep their records the same on every run.
  ASSERT_TRUE(ImportInvoice(state_));
  char expected[16];
  const std::time_t now = std::time(nullptr);
  std::strftime(expected, sizeof expected, "%m-%d-%Y", std::localtime(&now));
  EXPECT_EQ(Field(Register(), 290, 10), expected);
}

TEST_F(ConfelWork, DuplicatesAreFoundInEveryRecordUnderAnyFileName) {
  // Fills what Complete() leaves open in row 2. It is needed after each analysis, as reading an
  // invoice replaces the rows.
  auto rows = [&] {
    state_.boxes[73] = "4";
    state_.boxes[50] = "212";
  };
  OpenChooseAndAnalyse("fattura.xml", einvoice_test::SaleInvoice());
  Complete();
  rows();
  ASSERT_TRUE(ImportInvoice(state_, today_));
  const std::string once = Register();

  // The same file again, its ventilation flags emptied by the user.
  Dialogs().files = {InvoiceFile("fattura.xml", einvoice_test::SaleInvoice())};
  AnalyseInvoice(state_);
  Complete();
  rows();
  // Emptied so that the last check of this step can tell when the flags are filled: an import that
  // set them to "0" before looking for duplicates would change the window of a refused invoice.
  for (const SummaryRowBoxes& row : kSummaryRows) state_.boxes[row.ventilation].clear();
  Boxes().log.clear();
  EXPECT_FALSE(ImportInvoice(state_, today_));
  EXPECT_EQ(Prompts().back(),
            "Il documento e' gia stato importato !! protocollo n. 1 \r\nSelezionare altro File Fattura Elettronica");
  EXPECT_EQ(Boxes().log.back().style, platform::kIconCritical);
  EXPECT_EQ(Register(), once);
  EXPECT_EQ(state_.boxes[90], "");  // refused before the flags are set

  // The same invoice under another name.
  Dialogs().files = {InvoiceFile("copia di fattura.xml", einvoice_test::SaleInvoice())};
  AnalyseInvoice(state_);
  Complete();
  rows();
  EXPECT_FALSE(ImportInvoice(state_, today_));
  EXPECT_EQ(Prompts().back().substr(0, 56), "Il documento e' gia stato importato !! protocollo n. 1 \r");

  // A free record before the earlier registration: the duplicate behind it is still found.
  Write(kCoge + "12/imfe12.019", std::string(600, ' ') + once);
  EXPECT_FALSE(ImportInvoice(state_, today_));
  EXPECT_EQ(Prompts().back().substr(0, 56), "Il documento e' gia stato importato !! protocollo n. 2 \r");

  // Names differing only in letter case are other files; another number is another invoice:
  // it takes the free record.
  auto other = einvoice_test::SaleInvoice();
  // With another number, and a file name equal to the stored one but for its capitals, the invoice
  // is new. It goes into free record 1 instead of lengthening the file, and record 2 stays as it
  // was byte for byte.
  other.bodies[0].number = "FT/124";
  Dialogs().files = {InvoiceFile("FATTURA.xml", other)};
  AnalyseInvoice(state_);
  Complete();
  rows();
  Boxes().log.clear();
  ASSERT_TRUE(ImportInvoice(state_, today_));
  EXPECT_EQ(Prompts().back(), "Documento correttamente importato, protocollo n. 1");
  const std::string reg = Register();
  ASSERT_EQ(reg.size(), 1200u);
  EXPECT_EQ(Field(reg, 265, 25), "FATTURA.xml" + std::string(14, ' '));
  EXPECT_EQ(reg.substr(600), once);

  // A register whose records are all in use grows by one.
  other.bodies[0].number = "125";
  Dialogs().files = {InvoiceFile("terza.xml", other)};
  AnalyseInvoice(state_);
  Complete();
  rows();
  ASSERT_TRUE(ImportInvoice(state_, today_));
  EXPECT_EQ(Prompts().back(), "Documento correttamente importato, protocollo n. 3");
  EXPECT_EQ(Register().size(), 1800u);
}

TEST_F(ConfelWork, ChecksRefuseWhatTheRegisterCannotHold) {
  OpenChooseAndAnalyse("a.xml", einvoice_test::SaleInvoice());
  Complete();
  state_.boxes[73] = "4";
  // Each case breaks one box of an invoice that is otherwise complete. Amounts are held to a
  // stricter rule than NumberField's: "12,50" and "1E3" would be read as 12 and 1000, and the
  // import refuses them instead of storing a value the user did not write. The two long amounts
  // have 14 and 13 characters for a field of 12.
  struct Case {
    int box;
    std::string value;
    std::string start;  // of the message
  } cases[] = {
      {50, "22.00", "Non e' stato specificato il 2^ codice Iva"},  // a rate is not a code
      {50, "200", "Non e' stato specificato il 2^ codice Iva"},
      {57, "-1234567890.12", "L'imponibile della 1^ riga"},
      {53, "1234567890123", "L'imposta della 1^ riga"},
      {57, "12,50", "L'imponibile della 1^ riga di riepilogo non e' un importo (12,50)"},
      {53, "1E3", "L'imposta della 1^ riga di riepilogo non e' un importo (1E3)"},
      {46, "-", "L'imponibile della 2^ riga di riepilogo non e' un importo (-)"},
      {kRegisterNumber, "A12", "Il numero del documento"},
      {kRegisterNumber, "1234567", "Il numero del documento"},
      {kRegisterNumber, "", "Il numero del documento"},
      {kDocumentDate, "5/3/2019", "La data della fattura non e' nella forma"},
      {kDocumentDate, "05/03/2020", "La fattura selezionata ha una data incompatibile"},
      {kPostingReason, "", "Occorre specificare la causale"},
      {kSaleType, " ", "Non e' stata specificata la tipologia di Operazione di Vendita"},
  };
  for (const Case& c : cases) {
    ConfelState saved = state_;
    // Every case works on a copy whose row 2 has a good code, so its own value is the one fault
    // and the cases do not affect each other.
    saved.boxes[50] = "212";
    ConfelState s = saved;
    s.boxes[c.box] = c.value;
    Boxes().log.clear();
    EXPECT_FALSE(ImportInvoice(s, today_)) << c.box << " " << c.value;
    ASSERT_EQ(Boxes().log.size(), 1u) << c.value;
    EXPECT_EQ(Boxes().log[0].prompt.substr(0, c.start.size()), c.start) << c.value;
    // The checks come before the register is opened, so a refusal does not even create an empty
    // one.
    EXPECT_FALSE(Exists(kCoge + "12/imfe12.019"));
    EXPECT_EQ(s.boxes[kSellerVat], "01234567890");  // the boxes stay
  }
}

TEST_F(ConfelWork, AnInvoiceOfAnEarlierYearAsksFirst) {
  auto invoice = einvoice_test::SaleInvoice();
  // The last day of the year before the accounting year 2019: allowed, but only after a question,
  // whereas a later year is refused outright.
  invoice.bodies[0].date = "2018-12-31";
  OpenChooseAndAnalyse("a.xml", invoice);
  Complete();
  state_.boxes[73] = "4";
  state_.boxes[50] = "212";
  Boxes().log.clear();
  Boxes().answers = {platform::kAnswerNo};
  EXPECT_FALSE(ImportInvoice(state_, today_));
  ASSERT_EQ(Boxes().log.size(), 1u);
  // The second button is the default, so pressing Enter without reading answers No and registers
  // nothing.
  EXPECT_EQ(Boxes().log[0].style, platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2);
  EXPECT_NE(Boxes().log[0].prompt.find("2018"), std::string::npos);
  EXPECT_FALSE(Exists(kCoge + "12/imfe12.019"));
  Boxes().answers = {platform::kAnswerYes};
  EXPECT_TRUE(ImportInvoice(state_, today_));
  EXPECT_EQ(Field(Register(), 56, 6), "311218");
}

// Each test starts with an invoice ready to import and an empty log, so a refusal can come from
// the register's file alone.
class FailedWrite : public ConfelWork {
 public:
  void SetUp() override {
    ConfelWork::SetUp();
    OpenChooseAndAnalyse("a.xml", einvoice_test::SaleInvoice());
    Complete();
    state_.boxes[73] = "4";
    state_.boxes[50] = "212";
    Boxes().log.clear();
  }
  // What must hold after a failed write: some message but none of success, the register as it was,
  // the invoice still in the window so that the user can try again, and channel 9 closed, so that
  // the next attempt can open it.
  void ExpectKept(const std::string& before) {
    for (const auto& e : Boxes().log) EXPECT_EQ(e.prompt.find("correttamente"), std::string::npos) << e.prompt;
    EXPECT_FALSE(Boxes().log.empty());
    EXPECT_EQ(Register(), before);
    EXPECT_EQ(state_.boxes[kSellerVat], "01234567890");
    EXPECT_EQ(state_.boxes[kSaleType], "0");
    EXPECT_EQ(state_.Text5, "a.xml");
    EXPECT_TRUE(state_.invoiceLoaded);
    EXPECT_FALSE(recordfiles::IsChannelOpen(9));
  }
};

// A register that the host refuses to lengthen (a file size limit holds for every user), at
// once or part-way through the new record: it is left at its old length, so no torn record
// is left for the accounting product to read.
TEST_F(FailedWrite, ARegisterThatCannotGrowKeepsTheBoxesAndNeverSaysImported) {
  const std::string oneRecord = "$" + std::string(599, ' ');
  // The register is 600 bytes long. A limit of 600 refuses the first new byte, while 900 lets half
  // of the new record through before the write fails, so that half has to be cut off again.
  for (const rlim_t limit : {600, 900}) {
    SCOPED_TRACE(limit);
    Write(kCoge + "12/imfe12.019", oneRecord);
    Boxes().log.clear();
    // The system sends this signal when a write passes the limit, and its default action ends the
    // process. Ignored, the write just fails and the import can report it.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    bool imported = true;
    {
      // The limit lasts for this block only: it would also stop the next case from writing its
      // files.
      const FileSizeLimit limited(limit);
      imported = ImportInvoice(state_, today_);
    }
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(imported);
    ExpectKept(oneRecord);
  }
}

// The register replaced by another program between the invoice's analysis and its import:
// the record goes into the register that is at the path now, after its own records.
TEST_F(FailedWrite, AnInvoiceImportedIntoAReplacedRegisterGoesIntoTheNewOne) {
  Write(kCoge + "12/imfe12.019", "");
  const std::string oneRecord = "$" + std::string(599, ' ');
  // The path now leads to another file, which has one record. An import that still held the
  // earlier file would write into one that no name reaches any more.
  ReplaceByRename(Host(kCoge + "12/imfe12.019"), oneRecord);
  ASSERT_TRUE(ImportInvoice(state_, today_));
  const std::string now = Register();
  ASSERT_EQ(now.size(), 1200u);
  EXPECT_EQ(now.substr(0, 600), oneRecord);
  EXPECT_EQ(now[600], '$');
}

TEST_F(FailedWrite, AReadOnlyRegisterKeepsTheBoxesAndNeverSaysImported) {
  // Without it a test run as root could write despite the mode bits, and the import would succeed.
  const PermissionsHold hold;  // root too meets the permission bits
  Write(kCoge + "12/imfe12.019", "");
  ::chmod(Host(kCoge + "12/imfe12.019").c_str(), 0444);
  EXPECT_FALSE(ImportInvoice(state_, today_));
  ExpectKept("");
}

// ---------------------------------------------------------------------------------------
// A second instance importing into the same register

using test_support::InChild;

class TwoInstances : public ConfelWork {
 public:
  // The window analysed and completed for the sale invoice numbered `number`, saved as `name`.
  ConfelState Ready(const std::string& name, const std::string& number) {
    auto invoice = einvoice_test::SaleInvoice();
    invoice.bodies[0].number = number;
    // The first call writes the archives and chooses the company; later ones reuse the state. The
    // result is a copy, so each simulated instance has boxes of its own, all filled before any of
    // them imports.
    if (state_.companyCode.empty()) {
      OpenChooseAndAnalyse(name, invoice);
    } else {
      Dialogs().files = {InvoiceFile(name, invoice)};
      AnalyseInvoice(state_);
    }
    Complete();
    state_.boxes[73] = "4";
    state_.boxes[50] = "212";
    return state_;
  }
  // The protocol number the last box gave, or 0 when it was no registration.
  int Protocol() {
    // The box must begin with this text. The number that follows it is read up to the first
    // character that is not a digit, and 0 is free to mean a refusal because protocols start at 1.
    const std::string said = "Documento correttamente importato, protocollo n. ";
    if (Prompts().empty() || Prompts().back().rfind(said, 0) != 0) return 0;
    return std::atoi(Prompts().back().c_str() + said.size());
  }
  // The file name stored in record n, counted from 1, which tells whose registration it is. A
  // number past the end of the register makes substr throw.
  std::string KeyOf(long n) const { return Field(Register().substr(static_cast<std::size_t>(n - 1) * 600), 265, 25); }
};

// The other instance imports its invoice after this one has found no register and before
// it creates one: this import opens the register the other made, as it is, and takes the
// next number; both registrations stay.
TEST_F(TwoInstances, TwoImportsIntoAMissingRegisterBothLandUnderTheirOwnNumbers) {
  ConfelState first = Ready("a.xml", "FT/123");
  ConfelState second = Ready("b.xml", "FT/124");
  // Stays -1 if the hook is never reached, so the check below also proves that the import passed
  // through the moment under test.
  int other = -1;
  bool inChild = false;  // the other instance goes straight through
  // The hook runs in the gap between finding no register and creating it. The child process goes
  // through the same code with the same hook, and the flag, set in the child's memory alone, keeps
  // it from starting a child in turn.
  testing_seam::SetBeforeRegisterCreated([&] {
    if (inChild) return;
    other = InChild([&] {
      inChild = true;
      // The child's answer comes back as a small number: its protocol, or 100 when the import
      // failed, a value no protocol reaches here.
      return ImportInvoice(second, today_) ? Protocol() : 100;
    });
  });
  Boxes().log.clear();
  const bool imported = ImportInvoice(first, today_);
  // Taken off before the checks, since the hook refers to local variables and a failed ASSERT
  // would leave the test with it still set.
  testing_seam::SetBeforeRegisterCreated(nullptr);
  EXPECT_EQ(other, 1);
  ASSERT_TRUE(imported);
  // The other instance has number 1, so this import read the register again after the gap;
  // creating it anew would have wiped that record and given 1 a second time.
  EXPECT_EQ(Protocol(), 2);
  ASSERT_EQ(Register().size(), 1200u);
  EXPECT_EQ(KeyOf(1), FitField("b.xml", 25));
  EXPECT_EQ(KeyOf(2), FitField("a.xml", 25));
}

// Four instances importing four invoices at the same moment: four registrations under
// four numbers, none written over another.
TEST_F(TwoInstances, ImportsAtTheSameMomentTakeDifferentNumbers) {
  std::vector<ConfelState> states;
  for (int i = 0; i < 4; ++i) states.push_back(Ready("f" + std::to_string(i) + ".xml", "FT/" + std::to_string(300 + i)));
  // A starting gate: each child waits in a read on the pipe, which ends when the last copy of the
  // write end is closed.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (ConfelState& s : states) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      char c = 0;
      // The end of the pipe gives 0, which is the signal to start; anything else is an error. The
      // child must close its own copy of the write end first, or its read would never end.
      if (::read(go[0], &c, 1) != 0) std::_Exit(101);  // waits until the start is given
      // _Exit leaves at once without running destructors or the fixture's teardown, so a child
      // does not remove the home the others still use. The exit status carries the protocol to the
      // parent.
      std::_Exit(ImportInvoice(s, today_) ? Protocol() : 100);
    }
    children.push_back(child);
  }
  ::close(go[0]);
  ::close(go[1]);  // every child starts now
  // A set keeps equal numbers once, so two instances that took the same protocol would leave fewer
  // than four.
  std::set<int> numbers;
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    numbers.insert(WEXITSTATUS(status));
  }
  EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4}));
  ASSERT_EQ(Register().size(), 2400u);
  std::set<std::string> keys;
  for (long n = 1; n <= 4; ++n) keys.insert(KeyOf(n));
  // Which instance gets which number depends on timing, so the test asks only that all four file
  // names are there.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(keys.count(FitField("f" + std::to_string(i) + ".xml", 25))) << i;
}

// Another instance holds the register's end while it registers an invoice of its own: this
// import waits, then reads the register as that instance left it. Another file takes the
// next number; the same file is a duplicate of that registration.
TEST_F(TwoInstances, AnImportWhileAnotherHoldsTheRegisterWaitsAndTakesTheNextNumber) {
  // Of the other instance's record just the mark and the file name are filled. With the same name
  // it is a duplicate through that field alone; with another name, nothing in it matches this
  // invoice.
  struct Case {
    const char* otherFile;
    int protocol;   // of this import, 0 when refused
    int duplicate;  // the number the refusal names
  } cases[] = {{"altra.xml", 2, 0}, {"a.xml", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.otherFile);
    ConfelState mine = Ready("a.xml", "FT/123");
    // Each case starts from an empty register, so that the record of the case before does not
    // count.
    Write(kCoge + "12/imfe12.019", "");
    std::string theirs(600, ' ');
    theirs[0] = '$';
    theirs.replace(264, 25, FitField(c.otherFile, 25));
    const std::string path = Host(kCoge + "12/imfe12.019").string();
    // The child reports through this pipe that it has the lock. Without that the import could get
    // in first and would not wait at all.
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(locked[0]);
      const int fd = ::open(path.c_str(), O_RDWR);
      // The lock runs from the first byte to the end, so it also covers the bytes still to be
      // added, the place both instances want.
      const recordfiles::RangeLock lock(fd, 0, recordfiles::RangeLock::kToEnd);
      if (!lock || ::write(locked[1], "L", 1) != 1) std::_Exit(1);
      const timespec hold{0, 300 * 1000000L};
      ::nanosleep(&hold, nullptr);
      // The record is written before the process ends, and the lock goes with the process, so the
      // waiting import cannot see the register free and still empty.
      std::_Exit(::pwrite(fd, theirs.data(), theirs.size(), 0) == 600 ? 0 : 2);
    }
    ::close(locked[1]);
    char l = 0;
    // If the child fails before it reports, both write ends are closed and the read gives 0
    // instead of hanging.
    ASSERT_EQ(::read(locked[0], &l, 1), 1);
    ::close(locked[0]);
    Boxes().log.clear();
    const auto start = std::chrono::steady_clock::now();
    const bool imported = ImportInvoice(mine, today_);
    const auto waited = std::chrono::steady_clock::now() - start;
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Less than the 300 milliseconds of the hold, because part of it may have passed before this
    // process took its start time.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_EQ(imported, c.protocol != 0);
    EXPECT_EQ(Protocol(), c.protocol);
    const std::string reg = Register();
    // In both cases the other's record must be intact: the import neither writes over it nor marks
    // it when it refuses.
    EXPECT_EQ(reg.substr(0, 600), theirs);
    if (c.protocol != 0) {
      ASSERT_EQ(reg.size(), 1200u);
      EXPECT_EQ(KeyOf(2), FitField("a.xml", 25));
    } else {
      EXPECT_EQ(reg.size(), 600u);
      EXPECT_EQ(Prompts().back(), "Il documento e' gia stato importato !! protocollo n. " +
                                      std::to_string(c.duplicate) + " \r\nSelezionare altro File Fattura Elettronica");
    }
  }
}

// Another program holds the register longer than the wait: the import asks. Annulla
// registers nothing, keeps the invoice in the window and says nothing more; Riprova once
// the other has let go registers it.
TEST_F(TwoInstances, AnImportWhileAnotherProgramHoldsTheRegisterTooLongAsksToRetryOrCancel) {
  // Shortens the wait for the lock while it exists, so that the test reaches the question without
  // the full delay.
  const ShortLockWait shortWait;
  for (const int answer : {platform::kAnswerCancel, platform::kAnswerRetry}) {
    SCOPED_TRACE(answer);
    ConfelState mine = Ready("a.xml", "FT/123");
    Write(kCoge + "12/imfe12.019", "");
    test_support::HeldLock other(Host(kCoge + "12/imfe12.019").string(), 0, 0);
    ASSERT_TRUE(other.held());
    Boxes().log.clear();
    Boxes().answers = {answer};
    // The lock is let go as the question appears, for both answers. Riprova then finds the
    // register free, and with Annulla the empty register is owed to the answer and not to the
    // lock.
    Boxes().onShow = [&](const platform::ScriptedMessageBoxes::Entry&) { other.Release(); };
    const bool imported = ImportInvoice(mine, today_);
    // The callback refers to the lock of this round, which ends with it; left in place it would be
    // called in the next round on an object that is gone.
    Boxes().onShow = nullptr;
    ASSERT_FALSE(Boxes().log.empty());
    const std::string& asked = Boxes().log[0].prompt;
    EXPECT_EQ(asked.rfind("Il file binario C:\\", 0), 0u) << asked;
    EXPECT_NE(asked.find("\\imfe12.019 e' in uso da un altro programma: il nuovo record non puo' essere scritto ora."),
              std::string::npos)
        << asked;
    EXPECT_EQ(Boxes().log[0].style, platform::kRetryCancel | platform::kIconExclamation);
    if (answer == platform::kAnswerCancel) {
      EXPECT_FALSE(imported);
      // The question is the only box: a user who has chosen Annulla is not told again that the
      // import failed.
      EXPECT_EQ(Boxes().log.size(), 1u);
      EXPECT_EQ(Register(), "");
      EXPECT_EQ(mine.Text5, "a.xml");
      EXPECT_TRUE(mine.invoiceLoaded);
      EXPECT_FALSE(recordfiles::IsChannelOpen(9));
    } else {
      EXPECT_TRUE(imported);
      // The question and then the confirmation. The import went on from where it stood, with no
      // second click on the button.
      EXPECT_EQ(Boxes().log.size(), 2u);
      EXPECT_EQ(Protocol(), 1);
      EXPECT_EQ(Register().size(), 600u);
    }
  }
}

TEST_F(ConfelWork, TheListOfImportedInvoicesLeavesTheAgentsNameAlone) {
  OpenChooseAndAnalyse("a.xml", einvoice_test::SaleInvoice());
  // The context is shared by the whole program, so a value changed by the list would reach other
  // windows; the name is put in before the first call and compared after the last.
  recordfiles::Context().agentName = "ROSSI MARIO";
  Boxes().log.clear();
  ShowImportedInvoices(state_);
  EXPECT_EQ(Boxes().log.size(), 1u);  // none imported yet
  Complete();
  state_.boxes[73] = "4";
  state_.boxes[50] = "212";
  ASSERT_TRUE(ImportInvoice(state_, today_));
  // Counts the lists offered so far, since choosing the company and completing the invoice have
  // shown lists of their own; the next one must be the list of imported invoices.
  const std::size_t picks = Picks().offered.size();
  ShowImportedInvoices(state_);
  ASSERT_EQ(Picks().offered.size(), picks + 1);
  ASSERT_EQ(Picks().offered.back().size(), 1u);
  // The line gives the protocol number in 6 columns, the date in 8, a blank and the invoice number
  // in 14, which makes the 29 characters compared.
  EXPECT_EQ(Picks().offered.back()[0].substr(0, 29), "1     05/03/19 FT/123        ");
  EXPECT_EQ(recordfiles::Context().agentName, "ROSSI MARIO");
}

}  // namespace
}  // namespace einvoice
