/*
 * Builds test invoices as plain structs and pairs all but the batch with hand-written answers: the
 * box texts and a caption. A fixture starts from a shared seller or buyer, changes some fields,
 * adds one body and then lists its boxes by number. Nothing computes the answers from the invoice,
 * so a changed amount, name or date must be changed on both sides. The box lists of the shared
 * parties hold only while the party stays as its function made it. Several inputs are set so that
 * a value from one block must not turn up in another block's box.
 */
#pragma once
// The test invoices and the boxes a reader of each file sees. Expected texts are code page
// 1252 bytes; every box not listed is empty.
#include <string>
#include <utility>
#include <vector>

#include "invoice_builder.h"

namespace einvoice_test {

// Boxes and the texts expected in them.
using ExpectedBoxes = std::vector<std::pair<int, std::string>>;

struct Fixture {
  std::string name;
  Invoice invoice;
  ExpectedBoxes boxes;
  // Starts with a space and repeats the number and date as the boxes show them, in code page 1252
  // as well.
  std::string caption;
};

// Takes the first list by value, so the caller's own list is not changed. Order is kept and
// duplicates are not looked for: a box named in both lists would stay in twice, so the joined
// lists must not overlap.
inline ExpectedBoxes Join(ExpectedBoxes a, const ExpectedBoxes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline ExpectedBoxes Join(ExpectedBoxes a, const ExpectedBoxes& b, const ExpectedBoxes& c) {
  return Join(Join(std::move(a), b), c);
}

// VAT number and tax code are equal here, so boxes 1 and 2 expect the same text and cannot reveal
// a swap of the two.
inline Party AlphaSeller() {
  Party p;
  p.vat = "01234567890";
  p.taxCode = "01234567890";
  p.company = "SOCIETA' ALPHA SRL";
  p.regime = "RF01";
  p.address = "VIALE ROMA";
  // Goes into an element of its own, NumeroCivico, and is not expected in box 4, which holds the
  // street alone.
  p.civic = "543";
  p.postcode = "07100";
  p.town = "SASSARI";
  p.province = "SS";
  p.email = "amministrazione@alpha.example";
  return p;
}

// No regime is needed, since the writer puts RegimeFiscale on the seller only.
inline Party BetaBuyer() {
  Party p;
  p.vat = "09876543210";
  p.taxCode = "09876543210";
  p.company = "DITTA BETA";
  // The house number is part of the address text here, so box 12 does show it, unlike the separate
  // civic of the seller.
  p.address = "VIA TORINO 38-B";
  p.postcode = "00145";
  p.town = "ROMA";
  p.province = "RM";
  return p;
}

// The boxes AlphaSeller() fills.
inline ExpectedBoxes AlphaSellerBoxes() {
  // Fits only an unchanged seller. Fixtures that clear or replace one of its fields list the
  // seller's boxes themselves.
  return {
      {1, "01234567890"}, {2, "01234567890"}, {3, "SOCIETA' ALPHA SRL"},
      {4, "VIALE ROMA"}, {5, "07100"}, {6, "SASSARI"}, {7, "SS"}, {8, "amministrazione@alpha.example"},
  };
}

// The boxes BetaBuyer() fills, with the invoice's default recipient code.
inline ExpectedBoxes BetaBuyerBoxes() {
  // Box 10 comes from the default of Invoice::recipientCode and not from the party, so a fixture
  // that sets another code cannot use this list.
  return {
      {9, "09876543210"}, {10, "ABC1234"}, {11, "DITTA BETA"}, {12, "VIA TORINO 38-B"},
      {13, "00145"}, {14, "ROMA"}, {15, "RM"}, {16, "09876543210"},
  };
}

inline Fixture Ordinary() {
  Fixture f;
  f.name = "ordinary";
  // Must be a reference: the edits below have to reach f.invoice, which is what gets returned.
  Invoice& inv = f.invoice;
  // This address, the order date and the carrier's VAT number repeat the elements Email, Data and
  // IdCodice in other blocks. None of the three is in the expected boxes, so a reader that picks
  // the wrong block fails.
  inv.transmitterEmail = "sdi@intermediario.example";
  inv.seller = AlphaSeller();
  inv.buyer = BetaBuyer();
  Body b;
  b.date = "2014-12-18";
  b.number = "123";
  // 5.00 taxable plus 22% tax, 1.10, gives 6.10.
  b.total = "6.10";
  b.reason = "LA FATTURA FA RIFERIMENTO AD UNA OPERAZIONE AAAA BBBBBBBBBBBBBBBBBB";
  b.orderDate = "2012-09-01";
  b.carrierVat = "24681012141";
  // Filled by position: number, description, quantity, unit price, total, rate, nature. Box 33
  // expects the total, and 34 the rate.
  b.lines = {{"1", "DESCRIZIONE DELLA FORNITURA", "5.00", "1.00", "5.00", "22.00", ""}};
  b.summaries = {{"22.00", "", "5.00", "1.10"}};
  // Copies b, so the body has to be complete before this line.
  inv.bodies = {b};
  f.boxes = Join(AlphaSellerBoxes(), BetaBuyerBoxes(), {
      {0, "ELE"},
      {17, "TD01"}, {18, "Fattura"}, {19, "18/12/2014"}, {20, "123"}, {60, "6.10"},
      {64, "RF01"}, {65, "Ordinario"},
      {30, "DESCRIZIONE DELLA FORNITURA"}, {33, "5.00"}, {34, "22.00"},
      {59, "22.00"}, {57, "5.00"}, {53, "1.10"},
  });
  f.caption = " N.123 Del 18/12/2014";
  return f;
}

// A credit note to a public body, with the seller's fiscal representative between the
// parties and split payment.
inline Fixture PublicBody() {
  Fixture f;
  f.name = "public_body";
  Invoice& inv = f.invoice;
  inv.version = "FPA12";
  // Six characters, where the other recipient codes in these fixtures have seven; box 10 must show
  // it without padding.
  inv.recipientCode = "UFY9MH";
  inv.transmitterEmail = "sdi@intermediario.example";  // the transmitter's, not the seller's
  inv.seller = AlphaSeller();
  // Without an address the writer leaves out the seller's Contatti block. The transmitter's Email
  // is then the only one in the file, and box 8 must still stay empty.
  inv.seller.email.clear();
  inv.representative = true;
  // Differs from the tax code below, so boxes 9 and 16 show whether the two identifiers are kept
  // apart.
  inv.buyer.vat = "01234560789";
  inv.buyer.taxCode = "80012345678";
  inv.buyer.company = "COMUNE DI ESEMPIO";
  inv.buyer.address = "PIAZZA DEL MUNICIPIO";
  inv.buyer.civic = "1";
  inv.buyer.postcode = "40100";
  inv.buyer.town = "BOLOGNA";
  inv.buyer.province = "BO";
  Body b;
  b.type = "TD04";
  b.date = "2019-03-07";
  b.number = "FPA 12/19";
  b.total = "30.50";
  // The empty quantity means no Quantita element is written; the row still gives its total and
  // rate.
  b.lines = {{"1", "STORNO FORNITURA LOTTO 1", "", "20.00", "20.00", "22.00", ""},
             {"2", "STORNO TRASPORTO", "", "5.00", "5.00", "22.00", ""}};
  // 20.00 + 5.00 = 25.00, of which 22% is 5.50, together the 30.50 of the document total. It needs
  // a variable because the constructor takes no liability.
  Summary s{"22.00", "", "25.00", "5.50"};
  s.liability = "S";
  b.summaries = {s};
  inv.bodies = {b};
  f.boxes = {
      {0, "ELE"}, {1, "01234567890"}, {2, "01234567890"}, {3, "SOCIETA' ALPHA SRL"},
      {4, "VIALE ROMA"}, {5, "07100"}, {6, "SASSARI"}, {7, "SS"},
      {9, "01234560789"}, {10, "UFY9MH"}, {11, "COMUNE DI ESEMPIO"}, {12, "PIAZZA DEL MUNICIPIO"},
      {13, "40100"}, {14, "BOLOGNA"}, {15, "BO"}, {16, "80012345678"},
      {17, "TD04"}, {18, "Nota di credito"}, {19, "07/03/2019"}, {20, "FPA 12/19"}, {60, "30.50"},
      {64, "RF01"}, {65, "Ordinario"},
      {30, "STORNO FORNITURA LOTTO 1"}, {33, "20.00"}, {34, "22.00"},
      {37, "STORNO TRASPORTO"}, {40, "5.00"}, {41, "22.00"},
      {59, "22.00"}, {57, "25.00"}, {53, "5.50"},
  };
  f.caption = " N.FPA 12/19 Del 07/03/2019";
  return f;
}

// A private buyer known by the tax code only, and a carrier's VAT number further on.
inline Fixture TaxCodeOnlyBuyer() {
  Fixture f;
  f.name = "tax_code_only_buyer";
  Invoice& inv = f.invoice;
  // Box 10 shows these zeros as they are; the certified mail address set next is expected in no
  // box.
  inv.recipientCode = "0000000";
  inv.recipientPec = "mario.rossi@pec.example";
  inv.seller = AlphaSeller();
  // Box 2 must stay empty. The next CodiceFiscale in the file is the buyer's, so a search running
  // past the seller's block would put RSSMRA80A01H501U there.
  inv.seller.taxCode.clear();
  // With no IdFiscaleIVA for the buyer, the next IdCodice in the file is the carrier's
  // 24681012141, which must not land in box 9.
  inv.buyer.vat.clear();
  inv.buyer.taxCode = "RSSMRA80A01H501U";
  // With company empty the writer uses Nome and Cognome, and box 11 expects them joined by one
  // space, first name first.
  inv.buyer.first = "MARIO";
  inv.buyer.last = "ROSSI";
  inv.buyer.address = "VIA VERDI";
  inv.buyer.civic = "12";
  inv.buyer.postcode = "20121";
  inv.buyer.town = "MILANO";
  inv.buyer.province = "MI";
  Body b;
  // A leap day, which must come out as 29/02/2020.
  b.date = "2020-02-29";
  b.number = "45";
  b.total = "122.00";
  b.carrierVat = "24681012141";
  b.lines = {{"1", "BICICLETTA", "1.00", "100.00", "100.00", "22.00", ""}};
  b.summaries = {{"22.00", "", "100.00", "22.00"}};
  inv.bodies = {b};
  f.boxes = {
      {0, "ELE"}, {1, "01234567890"}, {3, "SOCIETA' ALPHA SRL"},
      {4, "VIALE ROMA"}, {5, "07100"}, {6, "SASSARI"}, {7, "SS"}, {8, "amministrazione@alpha.example"},
      {10, "0000000"}, {11, "MARIO ROSSI"}, {12, "VIA VERDI"},
      {13, "20121"}, {14, "MILANO"}, {15, "MI"}, {16, "RSSMRA80A01H501U"},
      {17, "TD01"}, {18, "Fattura"}, {19, "29/02/2020"}, {20, "45"}, {60, "122.00"},
      {64, "RF01"}, {65, "Ordinario"},
      {30, "BICICLETTA"}, {33, "100.00"}, {34, "22.00"},
      {59, "22.00"}, {57, "100.00"}, {53, "22.00"},
  };
  f.caption = " N.45 Del 29/02/2020";
  return f;
}

// A foreign seller without province, with a permanent establishment and a fiscal
// representative in Italy.
inline Fixture ForeignSeller() {
  Fixture f;
  f.name = "foreign_seller";
  Invoice& inv = f.invoice;
  // The country goes before the VAT number as IdPaese, while nation further down closes the
  // address; both default to IT, so a foreign party sets both. Box 1 expects the number without
  // the country.
  inv.seller.country = "FR";
  inv.seller.vat = "12345678901";
  inv.seller.company = "FROMAGERIE DUPONT SARL";
  inv.seller.regime = "RF18";
  inv.seller.address = "RUE DE LA PAIX";
  inv.seller.civic = "10";
  inv.seller.postcode = "75002";
  inv.seller.town = "PARIS";
  inv.seller.nation = "FR";
  // Adds a second address block, with province RM, right after the seat that has none. Box 7 must
  // stay empty and not borrow that RM.
  inv.seller.permanentEstablishment = true;
  inv.representative = true;
  inv.buyer = BetaBuyer();
  Body b;
  b.date = "2021-06-30";
  b.number = "2021/0456";
  // 10.00 times 12.00 makes 120.00, so box 33 tells the line total from the unit price. No
  // document total is set, hence box 60 is not listed.
  b.lines = {{"1", "FORMAGGI STAGIONATI", "10.00", "12.00", "120.00", "10.00", ""}};
  b.summaries = {{"10.00", "", "120.00", "12.00"}};
  inv.bodies = {b};
  f.boxes = Join(BetaBuyerBoxes(), {
      {0, "ELE"}, {1, "12345678901"}, {3, "FROMAGERIE DUPONT SARL"},
      {4, "RUE DE LA PAIX"}, {5, "75002"}, {6, "PARIS"},
      {17, "TD01"}, {18, "Fattura"}, {19, "30/06/2021"}, {20, "2021/0456"},
      {64, "RF18"}, {65, "altro"},
      {30, "FORMAGGI STAGIONATI"}, {33, "120.00"}, {34, "10.00"},
      {59, "10.00"}, {57, "120.00"}, {53, "12.00"},
  });
  f.caption = " N.2021/0456 Del 30/06/2021";
  return f;
}

// Zero-rate lines with their natura, to a foreign buyer; three summaries.
inline Fixture ZeroRate() {
  Fixture f;
  f.name = "zero_rate";
  Invoice& inv = f.invoice;
  inv.recipientCode = "XXXXXXX";
  inv.seller = AlphaSeller();
  // This buyer has neither tax code nor province, so boxes 15 and 16 are left off the list.
  inv.buyer.country = "DE";
  inv.buyer.vat = "123456789";
  inv.buyer.company = "MUSTER GMBH";
  inv.buyer.address = "HAUPTSTRASSE";
  inv.buyer.civic = "5";
  inv.buyer.postcode = "00000";
  inv.buyer.town = "BERLIN";
  inv.buyer.nation = "DE";
  Body b;
  b.date = "2022-01-31";
  b.number = "7";
  b.total = "1522.00";
  // The lines add up to 1434.00, and the 88.00 of tax on the third brings the document to 1522.00.
  // That line has a real rate and so no nature.
  b.lines = {{"1", "MACCHINARIO", "1.00", "1000.00", "1000.00", "0.00", "N3.2"},
             {"2", "SPESE DI BOLLO", "1.00", "2.00", "2.00", "0.00", "N1"},
             {"3", "MANUTENZIONE", "1.00", "400.00", "400.00", "22.00", ""},
             {"4", "CORSO DI FORMAZIONE", "1.00", "32.00", "32.00", "0.00", "N4"}};
  // Four summaries, one for each line above. The fifth value, the legal reference, is written to
  // the file but expected in no box; the 22% entry leaves it out.
  b.summaries = {{"0.00", "N3.2", "1000.00", "0.00", "Art. 41 DL 331/93"},
                 {"0.00", "N1", "2.00", "0.00", "Art. 15 DPR 633/72"},
                 {"22.00", "", "400.00", "88.00"},
                 {"0.00", "N4", "32.00", "0.00", "Art. 10 DPR 633/72"}};
  inv.bodies = {b};
  // Box numbers do not follow the layout of the rows: 51, 54, 55 and 56 belong to the fourth line,
  // while 52, 53, 57 and 59 belong to the first summary. Check the group before adding a number.
  f.boxes = Join(AlphaSellerBoxes(), {
      {0, "ELE"},
      {9, "123456789"}, {10, "XXXXXXX"}, {11, "MUSTER GMBH"}, {12, "HAUPTSTRASSE"},
      {13, "00000"}, {14, "BERLIN"},
      {17, "TD01"}, {18, "Fattura"}, {19, "31/01/2022"}, {20, "7"}, {60, "1522.00"},
      {64, "RF01"}, {65, "Ordinario"},
      {30, "MACCHINARIO"}, {33, "1000.00"}, {34, "0.00"}, {35, "N3.2"},
      {37, "SPESE DI BOLLO"}, {40, "2.00"}, {41, "0.00"}, {42, "N1"},
      {44, "MANUTENZIONE"}, {47, "400.00"}, {48, "22.00"},
      {51, "CORSO DI FORMAZIONE"}, {54, "32.00"}, {55, "0.00"}, {56, "N4"},
      {59, "0.00"}, {52, "N3.2"}, {57, "1000.00"}, {53, "0.00"},
      {50, "0.00"}, {43, "N1"}, {46, "2.00"}, {45, "0.00"},
      {39, "22.00"}, {38, "400.00"}, {36, "88.00"},
      {31, "0.00"}, {27, "N4"}, {29, "32.00"}, {28, "0.00"},
  });
  f.caption = " N.7 Del 31/01/2022";
  return f;
}

// A professional's invoice: a person as seller, withholding and pension fund.
inline Fixture Withholding() {
  Fixture f;
  f.name = "withholding";
  Invoice& inv = f.invoice;
  inv.seller.vat = "11223344556";
  // A person's tax code has letters and differs from the VAT number, so boxes 1 and 2 cannot be
  // swapped unnoticed.
  inv.seller.taxCode = "BNCLCU75C03F205X";
  inv.seller.first = "LUCA";
  inv.seller.last = "BIANCHI";
  inv.seller.regime = "RF01";
  inv.seller.address = "CORSO ITALIA";
  inv.seller.civic = "8";
  inv.seller.postcode = "10121";
  inv.seller.town = "TORINO";
  inv.seller.province = "TO";
  inv.seller.email = "luca.bianchi@studio.example";
  inv.buyer = BetaBuyer();
  Body b;
  b.type = "TD06";
  b.date = "2023-11-05";
  b.number = "23";
  // 20% of the 1000.00 fee, the rate the writer puts beside it. It is not taken off the document
  // total: 1040.00 + 228.80 = 1268.80.
  b.withholding = "200.00";
  // 4% of 1000.00. The same 40.00 is also the second detail line, so it is expected both in box 26
  // and in box 40.
  b.fund = "40.00";
  b.total = "1268.80";
  b.lines = {{"1", "CONSULENZA FISCALE", "", "1000.00", "1000.00", "22.00", ""},
             {"2", "CONTRIBUTO INTEGRATIVO 4%", "", "40.00", "40.00", "22.00", ""}};
  b.summaries = {{"22.00", "", "1040.00", "228.80"}};
  inv.bodies = {b};
  f.boxes = Join(BetaBuyerBoxes(), {
      {0, "ELE"}, {1, "11223344556"}, {2, "BNCLCU75C03F205X"}, {3, "LUCA BIANCHI"},
      {4, "CORSO ITALIA"}, {5, "10121"}, {6, "TORINO"}, {7, "TO"}, {8, "luca.bianchi@studio.example"},
      {17, "TD06"}, {18, "Parcella"}, {19, "05/11/2023"}, {20, "23"}, {21, "200.00"}, {26, "40.00"},
      {60, "1268.80"}, {64, "RF01"}, {65, "Ordinario"},
      {30, "CONSULENZA FISCALE"}, {33, "1000.00"}, {34, "22.00"},
      {37, "CONTRIBUTO INTEGRATIVO 4%"}, {40, "40.00"}, {41, "22.00"},
      {59, "22.00"}, {57, "1040.00"}, {53, "228.80"},
  });
  f.caption = " N.23 Del 05/11/2023";
  return f;
}

// Accented and typographic characters (UTF-8 in the file, code page 1252 in the boxes),
// one the code page cannot hold, and a description longer than a box takes.
inline Fixture Accented() {
  Fixture f;
  f.name = "accented";
  Invoice& inv = f.invoice;
  inv.seller = AlphaSeller();
  // The ampersand is written as an entity and must be a plain character again in box 3. The curly
  // apostrophe and the dash take three bytes each in UTF-8 but one, 92 and 96 hex, in the box.
  inv.seller.company = "Società Caffè & Tè d\u2019Angelo \u2013 Forlì";
  inv.seller.regime = "RF14";
  inv.seller.address = "Via Garibaldi";
  inv.seller.town = "Forlì";
  inv.seller.province = "FC";
  inv.seller.postcode = "47121";
  inv.buyer = BetaBuyer();
  // The first letter has no place in code page 1252, so box 11 expects a question mark for it,
  // while the u with diaeresis becomes FC hex.
  inv.buyer.company = "\u0141ukasz M\u00fcller";
  Body b;
  b.date = "2024-07-01";
  b.number = "\u20ac12";
  // Box 30 keeps 79 characters, up to "Brasile" without its comma. Those take 82 bytes in UTF-8,
  // so the cut has to be counted after the conversion.
  b.lines = {{"1",
              "Caffè in grani – confezione da 1 kg, tostatura media, origine Etiopia e Brasile, "
              "miscela della casa",
              "2.00", "10.00", "20.00", "10.00", ""}};
  b.summaries = {{"10.00", "", "20.00", "2.00"}};
  inv.bodies = {b};
  // Literals are split after some hex escapes because an escape takes in every hex digit that
  // follows: the A of Angelo would join 92. Box 65 expects 87 characters, so the cut seen in box
  // 30 does not apply to it.
  f.boxes = {
      {0, "ELE"}, {1, "01234567890"}, {2, "01234567890"},
      {3, "Societ\xE0 Caff\xE8 & T\xE8 d\x92" "Angelo \x96 Forl\xEC"},
      {4, "Via Garibaldi"}, {5, "47121"}, {6, "Forl\xEC"}, {7, "FC"}, {8, "amministrazione@alpha.example"},
      {9, "09876543210"}, {10, "ABC1234"}, {11, "?ukasz M\xFCller"}, {12, "VIA TORINO 38-B"},
      {13, "00145"}, {14, "ROMA"}, {15, "RM"}, {16, "09876543210"},
      {17, "TD01"}, {18, "Fattura"}, {19, "01/07/2024"}, {20, "\x80" "12"},
      {64, "RF14"},
      {65, "Rivendita beni usati, oggetti d\x92" "arte, d\x92" "antiquariato o da collezione (art.36, DL 41/95)"},
      {30, "Caff\xE8 in grani \x96 confezione da 1 kg, tostatura media, origine Etiopia e Brasile"},
      {33, "20.00"}, {34, "10.00"},
      {59, "10.00"}, {57, "20.00"}, {53, "2.00"},
  };
  f.caption = " N.\x80" "12 Del 01/07/2024";
  return f;
}

// Seven detail lines: rows 1 to 5 show the first five, the others are read and shown nowhere.
inline Fixture SevenLines() {
  Fixture f;
  f.name = "seven_lines";
  Invoice& inv = f.invoice;
  inv.seller = AlphaSeller();
  inv.buyer = BetaBuyer();
  Body b;
  b.date = "2018-10-15";
  b.number = "1000";
  b.total = "85.40";
  // For i = 3 this gives line "3", "ARTICOLO 3", with price and total "30.00". Distinct texts show
  // which line landed in which row; the rows' description boxes start at 30 and go up by 7, to 58
  // for the fifth.
  for (int i = 1; i <= 7; ++i) {
    const std::string n = std::to_string(i);
    b.lines.push_back({n, "ARTICOLO " + n, "1.00", n + "0.00", n + "0.00", "22.00", ""});
  }
  // Covers all seven lines, 10.00 up to 70.00, and not just the five in the rows: 280.00, with 22%
  // tax of 61.60.
  b.summaries = {{"22.00", "", "280.00", "61.60"}};
  inv.bodies = {b};
  f.boxes = Join(AlphaSellerBoxes(), BetaBuyerBoxes(), {
      {0, "ELE"},
      {17, "TD01"}, {18, "Fattura"}, {19, "15/10/2018"}, {20, "1000"}, {60, "85.40"},
      {64, "RF01"}, {65, "Ordinario"},
      {30, "ARTICOLO 1"}, {33, "10.00"}, {34, "22.00"},
      {37, "ARTICOLO 2"}, {40, "20.00"}, {41, "22.00"},
      {44, "ARTICOLO 3"}, {47, "30.00"}, {48, "22.00"},
      {51, "ARTICOLO 4"}, {54, "40.00"}, {55, "22.00"},
      {58, "ARTICOLO 5"}, {61, "50.00"}, {62, "22.00"},
      {59, "22.00"}, {57, "280.00"}, {53, "61.60"},
  });
  f.caption = " N.1000 Del 15/10/2018";
  return f;
}

// Builds everything anew on each call, so a test may change what it gets. A new fixture has to be
// added to this list to be returned.
inline std::vector<Fixture> AllFixtures() {
  return {Ordinary(), PublicBody(), TaxCodeOnlyBuyer(), ForeignSeller(),
          ZeroRate(), Withholding(), Accented(), SevenLines()};
}

// A batch: the ordinary invoice with a second body.
inline Invoice Batch() {
  Invoice inv = Ordinary().invoice;
  // A copy and not a reference: the first body must keep its values, and push_back may move the
  // vector's elements. What is not replaced below, such as the date, stays the same in both
  // bodies.
  Body second = inv.bodies[0];
  second.number = "456";
  second.lines = {{"1", "FORNITURA 2", "1.00", "2000.00", "2000.00", "22.00", ""}};
  second.summaries = {{"22.00", "", "2000.00", "440.00"}};
  inv.bodies.push_back(second);
  return inv;
}

}  // namespace einvoice_test
