#include "einvoice/readers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fixtures.h"

namespace einvoice {
namespace {

using einvoice_test::AllFixtures;
using einvoice_test::Fixture;
using einvoice_test::WriteInvoice;

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
}

// Every box against the table: listed boxes hold their text, all others are empty.
void ExpectBoxes(const InvoiceBoxes& boxes, const std::vector<std::pair<int, std::string>>& expected,
                 const std::string& what) {
  std::map<int, std::string> want(expected.begin(), expected.end());
  for (int i = 0; i < kBoxCount; ++i) {
    const auto it = want.find(i);
    EXPECT_EQ(boxes[i], it == want.end() ? std::string() : it->second) << what << ": Tx(" << i << ")";
  }
}

// The text without the first element of that name, with its start and end tags.
std::string WithoutBlock(std::string s, const std::string& name) {
  const auto from = s.find("<" + name + ">");
  const std::string end = "</" + name + ">";
  const auto to = s.find(end, from);
  return from == std::string::npos || to == std::string::npos ? s : s.erase(from, to + end.size() - from);
}

InvoiceBoxes FullBoxes() {
  InvoiceBoxes boxes;
  for (int i = 0; i < kBoxCount; ++i) boxes[i] = "old " + std::to_string(i);
  boxes.invoiceCaption = " N.old";
  return boxes;
}

TEST(ReadInvoiceText, EachFixtureFillsTheBoxesAReaderOfTheFileSees) {
  for (const Fixture& f : AllFixtures()) {
    InvoiceBoxes boxes = FullBoxes();  // nothing of an earlier invoice may survive
    const ReadResult r = ReadInvoiceText(WriteInvoice(f.invoice), boxes);
    ASSERT_TRUE(r.ok) << f.name << ": " << r.message;
    auto expected = f.boxes;
    // Typed or picked by the user, not part of an invoice: the branch and the ventilation flags.
    for (int i = kBranch; i <= 94; ++i) expected.emplace_back(i, "old " + std::to_string(i));
    ExpectBoxes(boxes, expected, f.name);
    EXPECT_EQ(boxes.invoiceCaption, f.caption) << f.name;
  }
}

TEST(ReadInvoiceText, AccentedValuesAreCutByBytesToTheBoxLimit) {
  InvoiceBoxes boxes;
  ASSERT_TRUE(ReadInvoiceText(WriteInvoice(einvoice_test::Accented().invoice), boxes).ok);
  EXPECT_EQ(boxes[kLineRows[0].description].size(), kValueLimit);
}

TEST(ReadInvoiceText, RefusedFilesSaySoAndLeaveNoBox) {
  using einvoice_test::Invoice;
  const std::string ordinary = WriteInvoice(einvoice_test::Ordinary().invoice);
  Invoice usd = einvoice_test::Ordinary().invoice;
  usd.bodies[0].currency = "USD";
  Invoice six = einvoice_test::Ordinary().invoice;
  for (int i = 0; i < 6; ++i) six.bodies[0].summaries.push_back({"22.00", "", "1.00", "0.22"});
  six.bodies[0].summaries.erase(six.bodies[0].summaries.begin());
  Invoice badDate = einvoice_test::Ordinary().invoice;
  badDate.bodies[0].date = "2019-02-29";
  std::string manyEmails = ordinary;
  {
    std::string emails;
    for (int i = 0; i < 1001; ++i) emails += "<Email>e" + std::to_string(i) + "@x.example</Email>";
    manyEmails = Replace(manyEmails, "<Email>amministrazione@alpha.example</Email>", emails);
  }
  // A signed envelope: the CMS SignedData start (DER, indefinite length) before the text.
  const std::string der = std::string("\x30\x80\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02\xA0\x80", 15) + ordinary;
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"batch", WriteInvoice(einvoice_test::Batch()), "Il file contiene un lotto di 2 fatture"},
      {"currency", WriteInvoice(usd), "La fattura e' in valuta USD: si importano solo fatture in euro (EUR)."},
      {"no currency", Replace(ordinary, "<Divisa>EUR</Divisa>", ""), "La fattura non indica la valuta"},
      {"six summaries", WriteInvoice(six), "La fattura ha 6 riepiloghi IVA: la finestra ne contiene al massimo 5."},
      {"signed DER", der, "fattura firmata digitalmente (busta .p7m)"},
      {"signed base64", "MIAGCSqGSIb3DQEHAqCAMIACAQExDzANBglghkgBZQMEAgEFADCABgkqhkiG9w0BBwGggCSABIIH", "busta .p7m"},
      {"other root", "<?xml version=\"1.0\"?><Ordine><Numero>1</Numero></Ordine>", "non e' una fattura elettronica"},
      {"no body", Replace(ordinary, "FatturaElettronicaBody", "Altro"), "non e' una fattura elettronica"},
      {"html", "<html><body><p>Fattura</p></body></html>", "non e' una fattura elettronica"},
      {"empty", "", "non e' un documento XML leggibile"},
      {"cut short", ordinary.substr(0, ordinary.size() / 2), "Il file e' incompleto"},
      {"not well-formed", Replace(ordinary, "DITTA BETA", "DITTA & BETA"), "non e' un documento XML leggibile"},
      {"bad date", WriteInvoice(badDate), "La data della fattura manca o non e' valida (2019-02-29)."},
      {"no date", Replace(ordinary, "<Data>2014-12-18</Data>", ""), "La data della fattura manca"},
      {"1001 e-mails", manyEmails, "Il file contiene piu' di 1000 elementi <Email>"},
      {"encoding", Replace(ordinary, "UTF-8", "UTF-7"), "Codifica del file non gestita: utf-7"},
      {"signed PEM", "\r\n-----BEGIN PKCS7-----\r\nMIAGCSqGSIb3DQEHAqCAMIACAQEx\r\n-----END PKCS7-----\r\n", "busta .p7m"},
      {"no seller", WithoutBlock(ordinary, "CedentePrestatore"), "non indica il cedente/prestatore (CedentePrestatore)"},
      {"seller without VAT id", WithoutBlock(ordinary, "IdFiscaleIVA"), "non ha l'identificativo IVA (IdFiscaleIVA)"},
      {"seller without name", Replace(ordinary, "<Denominazione>SOCIETA' ALPHA SRL</Denominazione>", ""),
       "non ha la denominazione ne' il nome e cognome (Anagrafica)"},
      {"NUL in a value", Replace(ordinary, "DITTA BETA", std::string("DITTA\0BETA", 11)),
       "Carattere di controllo non ammesso (codice 0x00) (riga 49)"},
      {"invalid UTF-8", Replace(ordinary, "DITTA BETA", "DITTA\xC8 BETA"), "Sequenza di byte non valida in UTF-8 (riga 49)"},
      {"after the root", ordinary + "<FatturaElettronicaBody/>\n", "Contenuto dopo la chiusura dell'elemento radice"},
  };
  for (const auto& c : cases) {
    InvoiceBoxes boxes;
    ASSERT_TRUE(ReadInvoiceText(ordinary, boxes).ok);
    boxes[kBranch] = "001";
    boxes[kSummaryRows[0].subAccount] = "400";  // a box the analysis filled
    boxes[kSummaryRows[1].ventilation] = "1";   // a flag the user picked
    const ReadResult r = ReadInvoiceText(c.bytes, boxes);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.name << ": " << r.message;
    ExpectBoxes(boxes, {{kBranch, "001"}, {kSummaryRows[1].ventilation, "1"}}, c.name);
    EXPECT_EQ(boxes.invoiceCaption, "") << c.name;
  }
}

// Every amount the import takes is in the format's decimal form, or the file is refused
// with the element and its text: no exponent, no infinity, no comma decimal (read as 12 by
// the register's number rule, which would register an amount cut short).
TEST(ReadInvoiceText, AmountsOutsideTheFormatsDecimalFormAreRefused) {
  const std::string ordinary = WriteInvoice(einvoice_test::Ordinary().invoice);
  const std::string taxable = "<ImponibileImporto>5.00</ImponibileImporto>";
  const std::string tax = "<Imposta>1.10</Imposta>";
  const std::string price = "<PrezzoTotale>5.00</PrezzoTotale>";
  const std::string total = "<ImportoTotaleDocumento>6.10</ImportoTotaleDocumento>";
  ASSERT_NE(ordinary.find(taxable), std::string::npos);
  ASSERT_NE(ordinary.find(tax), std::string::npos);
  ASSERT_NE(ordinary.find(price), std::string::npos);
  ASSERT_NE(ordinary.find(total), std::string::npos);
  struct Case {
    const std::string* element;
    const char* name;
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {&taxable, "ImponibileImporto", "1E400", false},
      {&taxable, "ImponibileImporto", "12,50", false},
      {&taxable, "ImponibileImporto", "5E2", false},
      {&taxable, "ImponibileImporto", "+1000.00", false},
      {&taxable, "ImponibileImporto", "1000", false},
      {&taxable, "ImponibileImporto", "1000.0", false},
      {&taxable, "ImponibileImporto", "1000.000", false},
      {&taxable, "ImponibileImporto", ".50", false},
      {&taxable, "ImponibileImporto", "123456789012.00", false},
      {&taxable, "ImponibileImporto", "-12345678901.00", true},
      {&tax, "Imposta", "NaN", false},
      {&tax, "Imposta", "-inf", false},
      {&tax, "Imposta", "0x10.00", false},
      {&tax, "Imposta", "-0.00", true},
      {&price, "PrezzoTotale", "1000.123456789", false},
      {&price, "PrezzoTotale", "1000.12345678", true},
      {&total, "ImportoTotaleDocumento", "1.2e3", false},
  };
  for (const Case& c : cases) {
    const std::string element = *c.element;
    const std::string open = element.substr(0, element.find('>') + 1);
    const std::string xml = Replace(ordinary, element, open + c.text + "</" + open.substr(1));
    InvoiceBoxes boxes;
    const ReadResult r = ReadInvoiceText(xml, boxes);
    EXPECT_EQ(r.ok, c.ok) << c.name << " " << c.text << ": " << r.message;
    if (c.ok) continue;
    const std::string want = std::string("L'importo ") + c.name + " della fattura non e' un numero nella forma ammessa (" +
                             c.text + ")";
    EXPECT_EQ(r.message.substr(0, want.size()), want) << r.message;
    ExpectBoxes(boxes, {}, c.text);
  }
  // The withholding and the fund contribution, which the builder writes only when given.
  for (const char* text : {"1E400", "20,00"}) {
    einvoice_test::Invoice inv = einvoice_test::Ordinary().invoice;
    inv.bodies[0].withholding = text;
    InvoiceBoxes boxes;
    EXPECT_NE(ReadInvoiceText(WriteInvoice(inv), boxes).message.find(std::string("ImportoRitenuta della fattura non e' un "
                                                                                 "numero nella forma ammessa (") + text),
              std::string::npos);
    inv = einvoice_test::Ordinary().invoice;
    inv.bodies[0].fund = text;
    EXPECT_NE(ReadInvoiceText(WriteInvoice(inv), boxes).message.find("ImportoContributoCassa"), std::string::npos);
  }
}

// A document date may carry its time zone, as the format allows; it is the same date.
TEST(ReadInvoiceText, ADocumentDateWithItsTimeZoneIsThatDate) {
  const struct {
    const char* date;
    const char* box;  // empty: refused
  } cases[] = {
      {"2014-12-18", "18/12/2014"},       {"2014-12-18Z", "18/12/2014"},     {"2014-12-18+01:00", "18/12/2014"},
      {"2014-12-18-05:30", "18/12/2014"}, {"2014-12-18+14:00", "18/12/2014"}, {"2014-12-18+14:30", ""},
      {"2014-12-18+15:00", ""},           {"2014-12-18+1:00", ""},           {"2014-12-18+01:60", ""},
      {"2014-12-18z", ""},                {"2014-12-18T10:00:00", ""},       {"2014-12-18 +01:00", ""},
      {"2014-02-30Z", ""},
  };
  for (const auto& c : cases) {
    einvoice_test::Invoice inv = einvoice_test::Ordinary().invoice;
    inv.bodies[0].date = c.date;
    InvoiceBoxes boxes;
    const ReadResult r = ReadInvoiceText(WriteInvoice(inv), boxes);
    EXPECT_EQ(r.ok, *c.box != '\0') << c.date << ": " << r.message;
    EXPECT_EQ(boxes[kDocumentDate], c.box) << c.date;
    if (r.ok) {
      EXPECT_EQ(boxes.invoiceCaption, std::string(" N.") + boxes[kDocumentNumber] + " Del " + c.box);
    }
  }
}

// What the previous invoice left is never read as the next one's: every box an invoice or
// its analysis fills is emptied before a file is read, and a missing element leaves its box
// empty.
TEST(ReadInvoiceText, NothingOfThePreviousInvoiceSurvives) {
  InvoiceBoxes boxes;
  ASSERT_TRUE(ReadInvoiceText(WriteInvoice(einvoice_test::Ordinary().invoice), boxes).ok);
  for (int i = 66; i <= 94; ++i) boxes[i] = "analysis " + std::to_string(i);
  einvoice_test::Invoice next = einvoice_test::TaxCodeOnlyBuyer().invoice;
  next.bodies[0].type = "TD24";     // a type the table does not hold
  next.seller.regime = "RF20";      // nor this regime
  next.bodies[0].summaries.clear();  // and no summaries at all
  next.bodies[0].lines[0].rate.clear();
  ASSERT_TRUE(ReadInvoiceText(WriteInvoice(next), boxes).ok);
  EXPECT_EQ(boxes[kBuyerVat], "");   // not the previous buyer's, not the carrier's
  EXPECT_EQ(boxes[kSellerTaxCode], "");
  EXPECT_EQ(boxes[kDocumentType], "TD24");
  EXPECT_EQ(boxes[kDocumentTypeText], "");
  EXPECT_EQ(boxes[kTaxRegime], "RF20");
  EXPECT_EQ(boxes[kTaxRegimeText], "");
  EXPECT_EQ(boxes[kLineRows[0].rate], "");
  for (const auto& row : kSummaryRows) {
    for (const int box : {row.vatCode, row.nature, row.taxable, row.tax, row.subAccount, row.description}) {
      EXPECT_EQ(boxes[box], "") << "Tx(" << box << ")";
    }
  }
  // The branch and the ventilation flags are the user's and stay.
  for (int i = 66; i <= 94; ++i) {
    EXPECT_EQ(boxes[i], i >= kBranch ? "analysis " + std::to_string(i) : "") << "Tx(" << i << ")";
  }
}

TEST(ReadLinesAndSummaries, TheLineNumberChoosesTheRowWithinItsOwnBlock) {
  einvoice_test::Invoice inv = einvoice_test::Ordinary().invoice;
  inv.bodies[0].lines = {{"3", "TERZA", "", "3.00", "3.00", "22.00", ""},
                         {"01", "ZERO UNO", "", "1.00", "1.00", "22.00", ""},
                         {"10", "DIECI", "", "10.00", "10.00", "22.00", ""},
                         {"2", "SECONDA", "", "2.00", "2.00", "0.00", "N2.2"}};
  std::string xml = WriteInvoice(inv);
  // Line 3 lacks its description: it stays empty and is not taken from the next block.
  xml = Replace(xml, "<Descrizione>TERZA</Descrizione>", "");
  InvoiceBoxes boxes;
  const ReadResult r = ReadInvoiceText(xml, boxes);
  ASSERT_TRUE(r.ok) << r.message;
  for (int row = 0; row < kGridRows; ++row) {
    const auto& b = kLineRows[static_cast<std::size_t>(row)];
    const std::string want[4][4] = {{"", "", "", ""}, {"SECONDA", "2.00", "0.00", "N2.2"}, {"", "3.00", "22.00", ""}, {"", "", "", ""}};
    const auto& w = want[row == 4 ? 3 : row];
    EXPECT_EQ(boxes[b.description], w[0]) << row;
    EXPECT_EQ(boxes[b.totalPrice], w[1]) << row;
    EXPECT_EQ(boxes[b.rate], w[2]) << row;
    EXPECT_EQ(boxes[b.nature], w[3]) << row;
  }
}

TEST(ReadInvoiceText, TheDocumentNumberKeepsTheBoxLength) {
  einvoice_test::Invoice inv = einvoice_test::Ordinary().invoice;
  inv.bodies[0].number = "2019/ABCDEFGHIJKL";
  InvoiceBoxes boxes;
  ASSERT_TRUE(ReadInvoiceText(WriteInvoice(inv), boxes).ok);
  EXPECT_EQ(boxes[kDocumentNumber], "2019/ABCDEFGHI");
  EXPECT_EQ(boxes.invoiceCaption, " N.2019/ABCDEFGHI Del 18/12/2014");
}

TEST(CodeTables, DescriptionsAreExactAndUnknownCodesHaveNone) {
  EXPECT_EQ(kDocumentTypes.size(), 6u);
  EXPECT_EQ(kTaxRegimes.size(), 19u);
  const std::pair<const char*, const char*> types[] = {
      {"TD01", "Fattura"}, {"TD02", "Acconto/Anticipo Fattura"}, {"TD03", "Acconto/Anticipo Parcella"},
      {"TD04", "Nota di credito"}, {"TD05", "Nota di debito"}, {"TD06", "Parcella"},
      {"TD07", ""}, {"td01", ""}, {"TD01 ", ""}, {"", ""}};
  for (const auto& [code, text] : types) EXPECT_EQ(DocumentTypeDescription(code), text) << code;
  for (std::size_t i = 0; i < kTaxRegimes.size(); ++i) {
    const std::string code = (i + 1 < 10 ? "RF0" : "RF") + std::to_string(i + 1);
    EXPECT_EQ(kTaxRegimes[i].code, code);
    EXPECT_FALSE(TaxRegimeDescription(code).empty()) << code;
  }
  EXPECT_EQ(TaxRegimeDescription("RF04"), "Agricoltura e attivit\xE0 connesse e pesca (artt.34 e 34-bis, DPR 633/72)");
  EXPECT_EQ(TaxRegimeDescription("RF15"),
            "Agenzie di vendite all\x92" "asta di oggetti d\x92" "arte, antiquariato o da collezione (art.40-bis, DL 41/95)");
  EXPECT_EQ(TaxRegimeDescription("RF19"), "Regime forfettario (art.1, c.54-89, L. 190/2014");
  EXPECT_EQ(TaxRegimeDescription("RF20"), "");
}

TEST(InvoiceBoxes, LimitsAndClearing) {
  EXPECT_EQ(BoxMaxLength(kAdditionalNumber), 3u);
  EXPECT_EQ(BoxMaxLength(kDocumentNumber), 14u);
  EXPECT_EQ(BoxMaxLength(kRegistrationDate), 6u);
  EXPECT_EQ(BoxMaxLength(kExtraDescription), 45u);
  EXPECT_EQ(BoxMaxLength(kPartyAccountName), 45u);
  EXPECT_EQ(BoxMaxLength(kSellerName), 0u);
  // The two grids and the single boxes cover Tx(0) to Tx(94) once each.
  std::map<int, int> uses;
  for (const auto& r : kLineRows) {
    for (const int b : {r.description, r.totalPrice, r.rate, r.nature}) ++uses[b];
  }
  for (const auto& r : kSummaryRows) {
    for (const int b : {r.vatCode, r.nature, r.taxable, r.tax, r.subAccount, r.ventilation, r.description}) ++uses[b];
  }
  for (const auto& [box, n] : uses) EXPECT_EQ(n, 1) << box;
  EXPECT_EQ(uses.size(), 55u);
}

}  // namespace
}  // namespace einvoice
