// The record work of the prints, without windows or files: amount format, front-page field
// array, withholding-payment split, quadro SX fields, commitment sheet.
#include <gtest/gtest.h>

#include <string>

#include "print770/print_records.h"
#include "print770/print_run.h"
#include "print_fixtures.h"
#include "recordfiles/fields.h"

namespace print770 {
namespace {

using testing::Blank;
using testing::Put;

std::string Pad(const std::string& s, std::size_t n = 12) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }

TEST(FormatPrintAmount, TableOfStoredTexts) {
  struct Case {
    const char* stored;
    std::string print;       // 770 pages
    std::string standAlone;  // stand-alone quadro SX
  } cases[] = {
      {"1234.5", Pad("1234.50"), Pad("1234.50")},
      {"   12", Pad("12.00"), Pad("12.00")},
      {"0.5", Pad("0.50"), Pad("0.50")},
      {"0", Blank(12), Pad("0.00")},
      {"0.00", Blank(12), Pad("0.00")},
      {"            ", Blank(12), Pad("0.00")},
      {"", Blank(12), Pad("0.00")},
      {"0.001", Pad("0.00"), Pad("0.00")},
      {"12,50", Pad("12.00"), Pad("12.00")},
      {"1.006", Pad("1.01"), Pad("1.01")},
      {"1.005", Pad("1.00"), Pad("1.00")},
      {"0.996", Pad("1.00"), Pad("1.00")},
      {"0.125", Pad("0.12"), Pad("0.12")},
      {"0.126", Pad("0.13"), Pad("0.13")},
      {"000001234.50", Pad("1234.50"), Pad("1234.50")},
      {"999999999.99", "999999999.99", "999999999.99"},
      // Chosen forms: a sign in front; a thousand million or more written whole.
      {"-1234.5", Pad("-1234.50"), Pad("-1234.50")},
      {"999999999.996", "1000000000.00", "1000000000.00"},
      {"123456789012", "123456789012.00", "123456789012.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPrintAmount(c.stored), c.print) << "'" << c.stored << "'";
    EXPECT_EQ(FormatStandaloneAmount(c.stored), c.standAlone) << "'" << c.stored << "'";
  }
}

std::string Supplement() {
  std::string r = "$" + Blank(1199);
  return r;
}

TEST(ReadFrontPageFields, SlotsOfRecordsOneAndThree) {
  std::string r1 = testing::FrontRecord("RSSMRA70C15H501Z", "ROSSI", "MARIO");
  Put(r1, 414, "EXTRAORDINARY16");  // field 45: never read
  Put(r1, 430, "X");                // field 46
  std::string r3 = Supplement();
  Put(r3, 2, "c");
  Put(r3, 29, "15031970");
  Put(r3, 38, "2");
  Put(r3, 39, "AB");
  Put(r3, 41, "3");
  Put(r3, 278, "FIELD90-16CHARS!");
  Put(r3, 294, "91");
  Put(r3, 379, "SLOT102-12CH");
  const FrontPageFieldArray f = ReadFrontPageFields(r1, r3);
  EXPECT_EQ(f[3], "RSSMRA70C15H501Z");
  EXPECT_EQ(f[5], Pad("ROSSI", 24));
  EXPECT_EQ(AgentName(f), Pad("ROSSI", 24) + Pad("MARIO", 24));
  EXPECT_EQ(f[50], "c");
  EXPECT_EQ(f[53], "15031970");
  EXPECT_EQ(f[90], "FIELD90-16CHARS!");
  EXPECT_EQ(f[91], "91");
  EXPECT_EQ(f[102], "SLOT102-12CH");
  // 16-character code: slots 55 to 57 cleared.
  EXPECT_EQ(f[55], " ");
  EXPECT_EQ(f[56], "  ");
  EXPECT_EQ(f[57], " ");
  for (int i : {0, 45, 46, 47, 48, 49}) EXPECT_EQ(f[static_cast<std::size_t>(i)], "") << i;
  // Positions of the supplement table: contiguous from 2 to 390.
  int next = 2;
  for (int i = 50; i <= 102; ++i) {
    EXPECT_EQ(kSupplementFields[static_cast<std::size_t>(i)].position, next) << i;
    next += kSupplementFields[static_cast<std::size_t>(i)].width;
  }
  EXPECT_EQ(next, 391);
  EXPECT_EQ(kSupplementFields[84].position, 246);
  EXPECT_EQ(kSupplementFields[86].position, 248);
}

TEST(ReadFrontPageFields, TaxCodeRuleOnSlots55To57) {
  struct Case {
    const char* taxCode;
    const char* stored55;
    const char* stored56;
    const char* stored57;
    bool live;
    const char* want55;
    const char* want56;
    const char* want57;
  } cases[] = {
      {"01234567890", " ", "AB", " ", true, "1", "AB", "6"},
      {"01234567890", "2", "  ", "0", true, "2", "  ", "6"},
      {" 01234567890", " ", "  ", " ", true, "1", "  ", "6"},  // a leading blank: 11 characters
      {"RSSMRA70C15H501Z", "2", "AB", "3", true, " ", "  ", " "},
      {"0123456789012", "2", "AB", "3", true, "2", "AB", "3"},  // 13 characters: as read
      {"", "2", "AB", "3", true, "2", "AB", "3"},
      {"01234567890", "2", "AB", "3", false, " ", "  ", " "},  // no live supplement: blanks
  };
  for (const Case& c : cases) {
    std::string r1 = testing::FrontRecord(c.taxCode);
    std::string r3 = Supplement();
    if (!c.live) r3[0] = ' ';
    Put(r3, 38, c.stored55);
    Put(r3, 39, c.stored56);
    Put(r3, 41, c.stored57);
    const FrontPageFieldArray f = ReadFrontPageFields(r1, r3);
    EXPECT_EQ(f[55], c.want55) << c.taxCode;
    EXPECT_EQ(f[56], c.want56) << c.taxCode;
    EXPECT_EQ(f[57], c.want57) << c.taxCode;
  }
  // A file that ends before record 3: blanks for 50..101, nothing in 102.
  const FrontPageFieldArray f = ReadFrontPageFields(testing::FrontRecord(), "");
  EXPECT_EQ(f[51], Blank(24));
  EXPECT_EQ(f[101], " ");
  EXPECT_EQ(f[102], "");
}

TEST(SpacedTaxCode, OneOrTwoBlanksAfterEachCharacter) {
  EXPECT_EQ(SpacedTaxCode("01234567890     ", 1), "0 1 2 3 4 5 6 7 8 9 0 " + Blank(10));
  EXPECT_EQ(SpacedTaxCode("01234567890     ", 2), "0  1  2  3  4  5  6  7  8  9  0  " + Blank(15));
  EXPECT_EQ(SpacedTaxCode("RSSMRA70C15H501Z", 1).size(), 32u);
}

TEST(WithholdingPaymentRecord, SplitFormatsAmountsForDrawingOnly) {
  testing::Payment p;
  const std::string stored = testing::PaymentRecord(p, 1);
  const WithholdingPaymentRecord r = SplitWithholdingPaymentRecord(stored);
  EXPECT_TRUE(r.live);
  EXPECT_EQ(r.field[1], "A1");
  EXPECT_EQ(r.field[2], "1001");
  EXPECT_EQ(r.field[3], Pad("1234.50"));
  EXPECT_EQ(r.field[4], Pad("12,50"));  // not an amount of the pages: as stored
  EXPECT_EQ(r.field[7], Pad("7.77"));
  EXPECT_EQ(r.field[8], Pad("1234.50"));
  EXPECT_EQ(r.field[9], Pad("-3.50"));
  EXPECT_EQ(r.sectionCode(), '1');
  EXPECT_EQ(r.field[16], "15032018");
  std::string dead = stored;
  dead[0] = ' ';
  const WithholdingPaymentRecord d = SplitWithholdingPaymentRecord(dead);
  EXPECT_FALSE(d.live);
  EXPECT_EQ(d.field[3], Blank(12));
  EXPECT_EQ(d.sectionCode(), ' ');
  EXPECT_FALSE(SplitWithholdingPaymentRecord("").live);
}

std::string SxRecord() {
  std::string r = "$" + Blank(1199);
  for (int n = 1; n <= 17; ++n) Put(r, 12 * n - 10, std::to_string(n) + ".5");
  Put(r, 206, "A");
  Put(r, 207, "BC");
  Put(r, 209, "D");
  Put(r, 210, "E");
  Put(r, 211, "F22GH");
  Put(r, 216, "1500.5");  // 23
  Put(r, 228, "0.01");    // 24
  Put(r, 240, "FIELD25");
  Put(r, 406, "XYZ");
  for (int n = 39; n <= 51; ++n) Put(r, 12 * n - 59, std::to_string(n));
  for (int n = 59; n <= 86; ++n) Put(r, 12 * n - 59, std::to_string(n) + ".25");
  return r;
}

TEST(SxFields, AmountsRightAlignedFields23And24WholeIntegerPart) {
  const SxFields f = PrepareSxFields(SxRecord(), SxForm::Print770);
  EXPECT_EQ(f[1], "        1.50");
  EXPECT_EQ(f[15], "       15.50");
  EXPECT_EQ(f[39], "       39.00");
  EXPECT_EQ(f[62], "       62.25");
  EXPECT_EQ(f[63], Pad("63.25"));  // read, not printed: not aligned
  EXPECT_EQ(f[18], "A");
  EXPECT_EQ(f[19], "BC");
  EXPECT_EQ(f[22], "F22GH");        // field 24 is not zero
  EXPECT_EQ(f[23], "     1500");    // whole integer part (the stored text less three characters lost a digit)
  EXPECT_EQ(f[24], "        0");
  EXPECT_EQ(f[36], "X");
  EXPECT_EQ(f[38], "Z");

  std::string r = SxRecord();
  Put(r, 216, "123456789012");  // twelve digits: all printed
  Put(r, 228, "            ");  // zero: field 22 cleared
  Put(r, 14, "0           ");   // amount 2 zero
  const SxFields g = PrepareSxFields(r, SxForm::Print770);
  EXPECT_EQ(g[23], "123456789012");
  EXPECT_EQ(g[24], Blank(9));
  EXPECT_EQ(g[22], Blank(5));
  EXPECT_EQ(g[2], Blank(12));
  const SxFields s = PrepareSxFields(r, SxForm::StandAlone);
  EXPECT_EQ(s[2], "        0.00");
  EXPECT_EQ(s[24], "        0");
  EXPECT_EQ(s[22], Blank(5));

  // Not live: every box blank, in both forms (no 0.00 anywhere).
  std::string dead = SxRecord();
  dead[0] = ' ';
  for (SxForm form : {SxForm::Print770, SxForm::StandAlone}) {
    const SxFields d = PrepareSxFields(dead, form);
    for (const SxValue& v : kSxDrawingTable) {
      EXPECT_EQ(std::string(recordfiles::TrimBoth(d[static_cast<std::size_t>(v.field)])), "") << v.field;
    }
  }
  // Field 15 is drawn twice, as the page's table has it.
  int fifteen = 0;
  for (const SxValue& v : kSxDrawingTable) fifteen += v.field == 15;
  EXPECT_EQ(fifteen, 2);
}

TEST(CommitmentSheet, BoxesFromTheLiveRecords) {
  std::string r1 = testing::FrontRecord("RSSMRA70C15H501Z", "ROSSI", "MARIO", 'D');
  Put(r1, 207, "INTRMD80A01H501Q");
  std::string r3 = Supplement();
  Put(r3, 246, "1");
  Put(r3, 248, "05072019");
  std::string soggeto = "$" + Blank(499);
  Put(soggeto, 20, "STUDIO BIANCHI");
  Put(soggeto, 44, "LUCA");
  CommitmentSheet s = MakeCommitmentSheet(r1, r3, soggeto);
  EXPECT_EQ(s.box[1], "STUDIO BIANCHI " + Pad("LUCA", 20));
  EXPECT_EQ(s.box[2], "INTRMD80A01H501Q");
  EXPECT_EQ(s.box[3], "ROSSI MARIO");
  EXPECT_EQ(s.box[4], "RSSMRA70C15H501Z");
  EXPECT_EQ(s.box[5], "1");
  EXPECT_EQ(s.box[6], kPreparedBySender);
  EXPECT_EQ(s.box[7], "05/07/2019");

  // A company whose name fills field 5: field 5, one blank, field 6, never glued.
  std::string company = testing::FrontRecord("01234567890", "PERO SOCIETA COOPERATIVA", "EURO SRL", 'S');
  // Not live: the supplement and the intermediary give blanks; a blank date prints blank.
  std::string deadSupplement = r3;
  deadSupplement[0] = ' ';
  std::string deadSoggeto = soggeto;
  deadSoggeto[0] = ' ';
  s = MakeCommitmentSheet(company, deadSupplement, deadSoggeto);
  EXPECT_EQ(s.box[3], "PERO SOCIETA COOPERATIVA EURO SRL");
  EXPECT_EQ(s.box[1], "");
  EXPECT_EQ(s.box[5], " ");
  EXPECT_EQ(s.box[6], kPreparedByTaxpayer);
  EXPECT_EQ(s.box[7], "");
  // A name of 30 characters cut after 24 shows a blank where it was cut; one that ends
  // inside field 5 keeps the blank before field 6.
  struct Name {
    const char *field5, *field6, *box3;
  } names[] = {{"COSTRUZIONI GENERALI ALF", "A SRL", "COSTRUZIONI GENERALI ALF A SRL"},
               {"ALFA", "SRL", "ALFA SRL"},
               {"  ALFA  ", "  SRL", "ALFA SRL"}};
  for (const Name& n : names) {
    EXPECT_EQ(MakeCommitmentSheet(testing::FrontRecord("01234567890", n.field5, n.field6, 'S'), "", "").box[3], n.box3)
        << n.field5;
  }
  // Type "2", a blank or a letter: prepared by the taxpayer.
  for (const char* t : {"2", " ", "A"}) {
    Put(r3, 246, t);
    EXPECT_EQ(MakeCommitmentSheet(r1, r3, soggeto).box[6], kPreparedByTaxpayer) << t;
  }
}

}  // namespace
}  // namespace print770
