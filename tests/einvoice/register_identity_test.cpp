// When the import register already holds an invoice: the same file key, or the same seller,
// date and number, compared on the characters the register keeps; and where those were cut,
// the rest of the stored record decides.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "confel_fixture.h"
#include "einvoice/confel_work.h"
#include "einvoice/import_record.h"

namespace einvoice {
namespace {

using einvoice_test::Body;
using einvoice_test::CompanyFile;
using einvoice_test::Invoice;
using einvoice_test::kCoge;
using einvoice_test::SaleInvoice;

constexpr std::string_view kRegistered = "Documento correttamente importato, protocollo n. ";
constexpr std::string_view kImported = "Il documento e' gia stato importato !! protocollo n. ";

std::string Duplicate(int protocol) {
  return std::string(kImported) + std::to_string(protocol) + " \r\nSelezionare altro File Fattura Elettronica";
}
std::string Registered(int protocol) { return std::string(kRegistered) + std::to_string(protocol); }
// The question about records alike but for the N.Doc.: "1", or "uno dei protocolli n. 1, 2".
std::string Possible(const std::string& protocols) {
  return std::string("Il documento potrebbe essere gia stato importato con ") +
         (protocols.find(',') == std::string::npos ? "protocollo n. " : "uno dei protocolli n. ") + protocols +
         ": il registro conserva solo in parte il suo numero o la partita IVA del cedente, e tutto il resto "
         "coincide salvo il N.Doc.\r\nImportarlo come nuovo documento ?";
}

// A purchase of company 12 (ALPHA, the buyer) from a foreign supplier.
Invoice ForeignPurchase(const std::string& vat, const std::string& name) {
  Invoice invoice = SaleInvoice();
  invoice.buyer = einvoice_test::AlphaSeller();
  invoice.seller = einvoice_test::BetaBuyer();
  invoice.seller.country = vat.substr(0, 2);
  invoice.seller.nation = invoice.seller.country;
  invoice.seller.vat = vat;
  invoice.seller.taxCode = "";
  invoice.seller.company = name;
  invoice.seller.province = "";
  invoice.seller.regime = "RF18";
  return invoice;
}

class RegisterIdentity : public einvoice_test::ConfelFixture {
 public:
  void SetUp() override {
    ConfelFixture::SetUp();
    WriteArchives();
    // Company 20 is BETA, the buyer of SaleInvoice: the third line of the company list.
    Write(kCoge + "20/dittg20.019", CompanyFile("DITTA BETA", "09876543210", "09876543210"));
    OpenConfel(state_);
    ChooseCompany(12);
  }
  void ChooseCompany(int code) {
    Picks().answers = {code == 3 ? 1 : code == 12 ? 2 : 3};
    SelectCompany(state_);
    ASSERT_EQ(state_.companyCode, std::to_string(code));
  }
  // Chooses `invoice` saved as `name`, completes what the user completes (VAT codes and
  // counter-accounts of both rows, N.Doc. when the number gives none) and imports it.
  // Returns the import's message.
  std::string Import(const std::string& name, const Invoice& invoice, const std::string& registerNumber = "") {
    Dialogs().files = {InvoiceFile(name, invoice)};
    AnalyseInvoice(state_);
    if (!state_.invoiceLoaded) return "not read";
    InvoiceBoxes& b = state_.boxes;
    b[59] = "210";
    b[72] = "401";
    b[50] = "212";
    b[73] = "4";
    if (!registerNumber.empty()) b[kRegisterNumber] = registerNumber;
    Boxes().log.clear();
    ImportInvoice(state_, today_);
    return Prompts().empty() ? "no message" : Prompts().back();
  }
  std::string Register(int company) const {
    return Read(kCoge + std::to_string(company) + "/imfe" + std::to_string(company) + ".019");
  }

  ConfelState state_;
  const ImportDate today_{2019, 4, 7};
};

// One invoice in the register, then another file: a second invoice (registered as number 2)
// or the first one again (refused with number 1, nothing written).
TEST_F(RegisterIdentity, TheRegisterTellsTwoInvoicesFromOneOnTheCharactersItKeeps) {
  struct Step {
    std::string file;
    std::function<void(Invoice&)> change;
    std::string registerNumber = "";  // N.Doc. typed; empty: as proposed
  };
  const auto number = [](std::string n, std::string date = "2019-03-05") {
    return [=](Invoice& i) {
      i.bodies[0].number = n;
      i.bodies[0].date = date;
    };
  };
  const auto foreign = [](std::string vat, std::string name, std::string n = "1") {
    return [=](Invoice& i) {
      i = ForeignPurchase(vat, name);
      i.bodies[0].number = n;
    };
  };
  const auto both = [](std::function<void(Invoice&)> a, std::function<void(Invoice&)> b) {
    return [=](Invoice& i) {
      a(i);
      b(i);
    };
  };
  const auto amounts = [](Invoice& i) {
    i.bodies[0].summaries[0] = {"22.00", "", "2000.00", "440.00"};
    i.bodies[0].total = "2540.00";
  };
  const std::string cutName = "ZGEXQROO37831_anonimizzata.xml";
  const std::string fiscalCodeName = "RSSMRA80A01H501U_00001.xml";
  // Names alike but for one character outside code page 1252: o and u with double acute, a
  // CJK ideograph, an emoji (UTF-8, as the file system gives them).
  const std::string kNameO = "fattura_\xC5\x91.xml", kNameU = "fattura_\xC5\xB1.xml";
  const std::string kNameCjk = "fattura_\xE6\x9D\xB1.xml", kNameEmoji = "fattura_\xF0\x9F\x98\x80.xml";
  enum Outcome { kTwo, kOne, kAsks };  // two invoices; one, refused; the user asked
  struct Case {
    const char* what;
    Step first, second;
    Outcome outcome;
  } cases[] = {
      // Numbers that differ past the 14 characters the register keeps.
      {"next number of the day", {"a.xml", number("INV/2019/03/0001"), "1"},
       {"b.xml", both(number("INV/2019/03/0002"), amounts), "2"}, kTwo},
      // Alike in all the register keeps but the N.Doc. typed: a copy given a new N.Doc., or
      // another invoice; the user is asked.
      {"next number of the day, same amounts and customer", {"a.xml", number("INV/2019/03/0001"), "1"},
       {"b.xml", number("INV/2019/03/0002"), "2"}, kAsks},
      {"a number that is the start of the other", {"a.xml", number("INV/2019/03/100"), "100"},
       {"b.xml", number("INV/2019/03/10"), "10"}, kAsks},
      {"same N.Doc. typed, other amounts", {"a.xml", number("INV/2019/03/0001"), "1"},
       {"b.xml", both(number("INV/2019/03/0002"), amounts), "1"}, kTwo},
      {"long number on another day", {"a.xml", number("INV/2019/03/0001"), "1"},
       {"b.xml", number("INV/2019/03/0001", "2019-03-06"), "1"}, kTwo},
      {"long number, renamed copy", {"a.xml", number("INV/2019/03/0001"), "1"},
       {"copia di a.xml", number("INV/2019/03/0001"), "1"}, kOne},
      {"long number, same file again", {"a.xml", number("INV/2019/03/0001"), "1"},
       {"a.xml", number("INV/2019/03/0001"), "1"}, kOne},
      {"long number, renamed copy under another N.Doc.", {"a.xml", number("INV/2019/03/0001"), "1"},
       {"copia di a.xml", number("INV/2019/03/0001"), "2"}, kAsks},
      {"long number and name, same file again under another N.Doc.",
       {fiscalCodeName, number("INV/2019/03/0001"), "1"}, {fiscalCodeName, number("INV/2019/03/0001"), "2"}, kAsks},
      // An N.Doc. that the whole number gives tells the invoices apart; one typed over it does not.
      {"numbers alike in 14, N.Doc. from the number", {"a.xml", number("FATTURAVENDITA1")},
       {"b.xml", number("FATTURAVENDITA2")}, kTwo},
      {"renamed copy, N.Doc. typed over the number's", {"a.xml", number("FATTURAVENDITA1")},
       {"copia di a.xml", number("FATTURAVENDITA1"), "7"}, kAsks},
      // File names that differ past the 25 characters of the key.
      {"long names, two invoices", {cutName, number("17606")}, {"ZGEXQROO37831_anonimizzata_2.xml", number("17607")},
       kTwo},
      {"long name, same file again", {cutName, number("17606")}, {cutName, number("17606")}, kOne},
      {"long name, renamed copy", {cutName, number("17606")}, {"17606.xml", number("17606")}, kOne},
      {"fiscal-code name, letter case past 25", {fiscalCodeName, number("1")}, {"RSSMRA80A01H501U_00001.XML", number("2")},
       kTwo},
      {"fiscal-code name, same file again", {fiscalCodeName, number("1")}, {fiscalCodeName, number("1")}, kOne},
      // Names with characters code page 1252 lacks keep "?" for them, so the key alone
      // proves nothing and the rest of the record decides, as for a cut one.
      {"names differing in a letter 1252 lacks, two invoices", {kNameO, number("FT/1")}, {kNameU, number("FT/2")},
       kTwo},
      {"names differing in a CJK and an emoji character, two invoices", {kNameCjk, number("FT/1")},
       {kNameEmoji, number("FT/2")}, kTwo},
      {"a name with a letter 1252 lacks, same file again", {kNameO, number("FT/1")}, {kNameO, number("FT/1")}, kOne},
      {"such a name and a long number, same file again", {kNameO, number("INV/2019/03/0001"), "1"},
       {kNameO, number("INV/2019/03/0001"), "1"}, kOne},
      {"such a name, renamed copy", {kNameO, number("FT/1")}, {kNameU, number("FT/1")}, kOne},
      {"a literal question mark is its own key", {"fattura_?.xml", number("FT/1")}, {"fattura_?.xml", number("FT/2")},
       kOne},
      {"a literal question mark, then a name with a letter 1252 lacks", {"fattura_?.xml", number("FT/1")},
       {kNameO, number("FT/2")}, kTwo},
      // Texts cut where a blank stands: the field ends in a blank, yet the text went on.
      {"long names cut at a blank, two invoices", {"Fattura del fornitore AB 0001.xml", number("FT/1")},
       {"Fattura del fornitore AB 0002.xml", number("FT/2")}, kTwo},
      {"long name cut at a blank, same file again", {"Fattura del fornitore AB 0001.xml", number("FT/1")},
       {"Fattura del fornitore AB 0001.xml", number("FT/1")}, kOne},
      {"numbers cut at a blank, next number", {"a.xml", number("FATT. N. 2019 0001"), "1"},
       {"b.xml", both(number("FATT. N. 2019 0002"), amounts), "2"}, kTwo},
      {"number cut at a blank, renamed copy", {"a.xml", number("FATT. N. 2019 0001"), "1"},
       {"copia di a.xml", number("FATT. N. 2019 0001"), "1"}, kOne},
      // A short name is still its own key, whatever the invoice holds; so is one that just fills the key.
      {"short name, same file again", {"fattura.xml", number("FT/123")}, {"fattura.xml", number("FT/124")}, kOne},
      {"name of 25 characters, same file again", {"IT01234567890_FPR0001.xml", number("FT/1")},
       {"IT01234567890_FPR0001.xml", number("FT/2")}, kOne},
      // Foreign sellers whose VAT numbers are longer than the 11 characters the register keeps.
      {"12-character VAT, renamed copy", {"be.xml", foreign("BE0477472701", "BELGA SA")},
       {"copia be.xml", foreign("BE0477472701", "BELGA SA")}, kOne},
      {"19-character VAT, renamed copy", {"ch.xml", foreign("CHE-114.993.395 IVA", "ELVETICA AG")},
       {"copia ch.xml", foreign("CHE-114.993.395 IVA", "ELVETICA AG")}, kOne},
      {"19-character VAT, same file again", {"ch.xml", foreign("CHE-114.993.395 IVA", "ELVETICA AG")},
       {"ch.xml", foreign("CHE-114.993.395 IVA", "ELVETICA AG")}, kOne},
      {"12-character VAT, next number", {"be.xml", foreign("BE0477472701", "BELGA SA", "1")},
       {"be2.xml", foreign("BE0477472701", "BELGA SA", "2")}, kTwo},
      {"two suppliers alike in 11 characters", {"ch.xml", foreign("CHE-114.993.395 IVA", "ELVETICA AG")},
       {"ch2.xml", foreign("CHE-114.993.396 IVA", "ALPINA SARL")}, kTwo},
      // Italian sellers.
      {"renamed copy", {"fattura.xml", number("FT/123")}, {"copia di fattura.xml", number("FT/123")}, kOne},
      {"another number", {"fattura.xml", number("FT/123")}, {"altra.xml", number("FT/124")}, kTwo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Host(kCoge + "12/imfe12.019"));
    Invoice first = SaleInvoice(), second = SaleInvoice();
    c.first.change(first);
    c.second.change(second);
    ASSERT_EQ(Import(c.first.file, first, c.first.registerNumber), Registered(1));
    const std::string once = Register(12);
    if (c.outcome == kAsks) {
      // No (the default) writes nothing and says no more; Yes registers it.
      EXPECT_EQ(Import(c.second.file, second, c.second.registerNumber), Possible("1"));
      EXPECT_EQ(Boxes().log.size(), 1u);
      EXPECT_EQ(Boxes().log.back().style, platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2);
      EXPECT_EQ(Register(12), once);
      Boxes().answers = {platform::kAnswerYes};
    }
    if (c.outcome == kOne) {
      EXPECT_EQ(Import(c.second.file, second, c.second.registerNumber), Duplicate(1));
      EXPECT_EQ(Boxes().log.back().style, platform::kIconCritical);
      EXPECT_EQ(Register(12), once);
    } else {
      EXPECT_EQ(Import(c.second.file, second, c.second.registerNumber), Registered(2));
      EXPECT_EQ(Register(12).size(), 1200u);
    }
  }
}

// The register keeps what it always kept: the whole number and name cut to their fields,
// the foreign VAT number to its 11 characters.
TEST_F(RegisterIdentity, LongTextsAreStoredCutAsBefore) {
  Invoice invoice = ForeignPurchase("CHE-114.993.395 IVA", "ELVETICA AG");
  invoice.bodies[0].number = "INV/2019/03/0001";
  ASSERT_EQ(Import("ZGEXQROO37831_anonimizzata.xml", invoice, "1"), Registered(1));
  const std::string reg = Register(12);
  ASSERT_EQ(reg.size(), 600u);
  EXPECT_EQ(reg.substr(70, 14), "INV/2019/03/00");
  EXPECT_EQ(reg.substr(264, 25), "ZGEXQROO37831_anonimizzat");
  EXPECT_EQ(reg.substr(263, 1), "1");
  EXPECT_EQ(reg.substr(304, 11), "CHE-114.993");
}

// A name with characters code page 1252 lacks is stored as it always was, "?" for each.
TEST_F(RegisterIdentity, NamesOutsideTheCodePageAreStoredWithQuestionMarksAsBefore) {
  ASSERT_EQ(Import("fattura_\xC5\x91\xF0\x9F\x98\x80.xml", SaleInvoice()), Registered(1));
  EXPECT_EQ(Register(12).substr(264, 25), "fattura_??.xml" + std::string(11, ' '));
}

// The invoice goes once into the seller's register as a sale and once into the buyer's as
// a purchase; in each, the same file again and a renamed copy are refused.
TEST_F(RegisterIdentity, TheSameInvoiceOnceInTheRegisterOfEachParty) {
  struct Side {
    int company;
    int direction;
  } sides[] = {{12, kDirectionSale}, {20, kDirectionPurchase}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.company);
    ChooseCompany(side.company);
    EXPECT_EQ(Import("IT01234567890_FPR01.xml", SaleInvoice()), Registered(1));
    EXPECT_EQ(state_.invoiceDirection, side.direction);
    EXPECT_EQ(Register(side.company).substr(263, 1), std::to_string(side.direction));
  }
  for (const Side& side : sides) {
    SCOPED_TRACE(side.company);
    ChooseCompany(side.company);
    const std::string once = Register(side.company);
    EXPECT_EQ(Import("IT01234567890_FPR01.xml", SaleInvoice()), Duplicate(1));
    EXPECT_EQ(Import("fattura rinominata.xml", SaleInvoice()), Duplicate(1));
    EXPECT_EQ(Register(side.company), once);
  }
}

// The question names every record alike; a Yes covers those only, so one registered by
// another writer while the question stands is asked about again.
TEST_F(RegisterIdentity, TheQuestionNamesEveryRecordAlikeAndAsksAgainAboutOneAddedMeanwhile) {
  const auto numbered = [](const std::string& number) {
    Invoice invoice = SaleInvoice();
    invoice.bodies[0].number = number;
    return invoice;
  };
  ASSERT_EQ(Import("a.xml", numbered("INV/2019/03/0001"), "1"), Registered(1));
  Boxes().answers = {platform::kAnswerYes};
  ASSERT_EQ(Import("b.xml", numbered("INV/2019/03/0002"), "2"), Registered(2));
  const std::string two = Register(12);
  ASSERT_EQ(two.size(), 1200u);

  // A renamed copy of b.xml under a new N.Doc.: both records are named.
  EXPECT_EQ(Import("c.xml", numbered("INV/2019/03/0002"), "3"), Possible("1, 2"));
  EXPECT_EQ(Register(12), two);

  // While the question stands, another writer registers an invoice alike as record 3; Yes
  // to the first question does not cover it: it is asked about, and No writes nothing.
  std::string third = two.substr(600);
  third.replace(61, 6, "     9");
  Boxes().answers = {platform::kAnswerYes, platform::kAnswerNo};
  Boxes().onShow = [&](const platform::ScriptedMessageBoxes::Entry&) {
    if (Register(12).size() == 1200u) Write(kCoge + "12/imfe12.019", two + third);
  };
  EXPECT_EQ(Import("c.xml", numbered("INV/2019/03/0002"), "3"), Possible("3"));
  Boxes().onShow = nullptr;
  ASSERT_EQ(Prompts().size(), 2u);
  EXPECT_EQ(Prompts()[0], Possible("1, 2"));
  EXPECT_EQ(Register(12), two + third);
}

// A season of one seller's invoices, numbered INV/yyyy/mm/nnnn, several a day to the same
// customers (two of them alike in all the register keeps but their typed N.Doc.: the second
// is asked about), then the same files again, renamed copies given a new N.Doc. (asked about,
// No) and copies under long names. Every invoice goes in once; no copy does, and each names
// its first registration. The run's table goes to the test's output.
TEST_F(RegisterIdentity, ASellersSeasonOfInvoicesGoesInOnceEach) {
  struct Customer {
    const char* vat;
    const char* name;
  } customers[] = {{"09876543210", "DITTA BETA"}, {"05555555551", "GAMMA SNC"}, {"04444444441", "DELTA SPA"}};
  struct Sent {
    std::string file, number, date, registerNumber;
    Invoice invoice;
  };
  std::vector<Sent> sent;
  // 30 invoices from January to March: 2, 3 or 4 a day on ten days, the day's customers in
  // turn; the 7th and 8th are the same amounts to the same customer on the same day.
  const int days[][2] = {{1, 10}, {1, 10}, {1, 11}, {1, 11}, {1, 11}, {1, 24}, {1, 24}, {1, 24}, {1, 24},
                         {1, 31}, {1, 31}, {2, 4},  {2, 4},  {2, 4},  {2, 15}, {2, 15}, {2, 28}, {2, 28},
                         {2, 28}, {2, 28}, {3, 1},  {3, 1},  {3, 5},  {3, 5},  {3, 5},  {3, 12}, {3, 12},
                         {3, 29}, {3, 29}, {3, 29}};
  for (int n = 1; n <= 30; ++n) {
    const int month = days[n - 1][0], day = days[n - 1][1];
    char number[32], date[16], file[32];
    std::snprintf(number, sizeof number, "INV/2019/%02d/%04d", month, n);
    std::snprintf(date, sizeof date, "2019-%02d-%02d", month, day);
    std::snprintf(file, sizeof file, "IT01234567890_%05d.xml", n);
    Invoice invoice = SaleInvoice();
    const Customer& customer = customers[(n == 8 ? 7 : n) % 3];
    invoice.buyer.vat = invoice.buyer.taxCode = customer.vat;
    invoice.buyer.company = customer.name;
    Body& body = invoice.bodies[0];
    body.number = number;
    body.date = date;
    const int taxable = (n == 7 || n == 8) ? 1000 : 100 * n;
    body.summaries[0] = {"22.00", "", std::to_string(taxable) + ".00", std::to_string(taxable * 22 / 100) + ".00"};
    body.total = std::to_string(taxable + taxable * 22 / 100 + 100) + ".00";
    sent.push_back({file, number, date, std::to_string(n), invoice});
  }
  ASSERT_EQ(sent[6].invoice.buyer.vat, sent[7].invoice.buyer.vat);
  ASSERT_EQ(sent[6].date, sent[7].date);
  // Then the copies: the same file again, renamed (given a new N.Doc.), and under a name past
  // the key's width.
  std::vector<Sent> copies;
  for (int n : {1, 8, 15}) copies.push_back(sent[static_cast<std::size_t>(n - 1)]);
  for (int n : {2, 7, 20, 30}) {
    Sent copy = sent[static_cast<std::size_t>(n - 1)];
    copy.file = "copia " + copy.file;
    copy.registerNumber = std::to_string(30 + n);  // typed as the next N.Doc.
    copies.push_back(copy);
  }
  for (int n : {3, 4, 21}) {
    Sent copy = sent[static_cast<std::size_t>(n - 1)];
    copy.file = "IT01234567890_" + copy.registerNumber + "_anonimizzata.xml";
    copies.push_back(copy);
  }
  std::map<std::string, int> protocolOf;  // by invoice number
  int registered = 0, refused = 0;
  std::printf("%-4s %-40s %-17s %-10s %s\n", "run", "file", "number", "date", "result");
  int run = 0, asked = 0;
  for (const bool copy : {false, true}) {
    for (const Sent& s : copy ? copies : sent) {
      // The 8th is alike the 7th in all the register keeps but the N.Doc.: the user, asked,
      // says it is another invoice. A renamed copy given a new N.Doc. is asked too: No.
      if (!copy && s.number == "INV/2019/01/0008") Boxes().answers = {platform::kAnswerYes};
      const std::string message = Import(s.file, s.invoice, s.registerNumber);
      const bool wasAsked = Boxes().log.front().prompt.starts_with("Il documento potrebbe");
      asked += wasAsked;
      std::printf("%-4d %-40s %-17s %-10s %s%s\n", ++run, s.file.c_str(), s.number.c_str(), s.date.c_str(),
                  wasAsked ? (copy ? "asked, No: " : "asked, Yes: ") : "",
                  message.substr(0, message.find(copy && wasAsked ? ':' : '\r')).c_str());
      if (!copy) {
        protocolOf[s.number] = ++registered;
        EXPECT_EQ(message, Registered(registered)) << s.file;
      } else {
        ++refused;
        const int protocol = protocolOf[s.number];
        // Every record alike is named: the 7th and the 8th for a copy of the 7th.
        const std::string alike = protocol == 7 ? "7, 8" : std::to_string(protocol);
        EXPECT_EQ(message, s.file.starts_with("copia ") ? Possible(alike) : Duplicate(protocol)) << s.file;
      }
    }
  }
  std::printf("registered %d, refused %d, asked %d\n", registered, refused, asked);
  EXPECT_EQ(Register(12).size(), 30u * 600u);
  EXPECT_EQ(refused, 10);
  EXPECT_EQ(asked, 5);
}

}  // namespace
}  // namespace einvoice
