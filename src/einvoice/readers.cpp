/*
 * Maps one parsed invoice onto the import window's boxes, or refuses it with an Italian message.
 * ReadInvoiceText drives the work: it rejects signed envelopes, decodes and parses the text,
 * locates the blocks once with FindInvoiceBlocks, and checks body count, seller, currency and date
 * before it fills a single box. The values then go into a local InvoiceBoxes that replaces the
 * caller's only after the last check. Refusals inside ReadInvoiceText go through Refuse, which
 * empties the caller's boxes again. Box texts are in code page 1252 while messages are UTF-8, so a
 * value quoted in a message is converted first.
 */
#include "einvoice/readers.h"

#include <vector>

#include "platform/codepage/codepage.h"

namespace einvoice {

// The row count is repeated in the extern declaration in readers.h, here and for kTaxRegimes, so
// adding a row means changing both places.
const std::array<CodeText, 6> kDocumentTypes{{
    {"TD01", "Fattura"},
    {"TD02", "Acconto/Anticipo Fattura"},
    {"TD03", "Acconto/Anticipo Parcella"},
    {"TD04", "Nota di credito"},
    {"TD05", "Nota di debito"},
    {"TD06", "Parcella"},
}};

const std::array<CodeText, 19> kTaxRegimes{{
    {"RF01", "Ordinario"},
    {"RF02", "Contribuenti minimi (art.1, c.96-117, L. 244/07)"},
    {"RF03", "Nuove iniziative produttive (art.13, L. 388/00)"},
    {"RF04", "Agricoltura e attività connesse e pesca (artt.34 e 34-bis, DPR 633/72)"},
    {"RF05", "Vendita sali e tabacchi (art.74, c.1, DPR. 633/72)"},
    {"RF06", "Commercio fiammiferi (art.74, c.1, DPR 633/72)"},
    {"RF07", "Editoria (art.74, c.1, DPR 633/72)"},
    {"RF08", "Gestione servizi telefonia pubblica (art.74, c.1, DPR 633/72)"},
    {"RF09", "Rivendita documenti di trasporto pubblico e di sosta (art.74, c.1, DPR 633/72)"},
    {"RF10", "Intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72 (art.74, c.6, DPR 633/72)"},
    {"RF11", "Agenzie viaggi e turismo (art.74-ter, DPR 633/72)"},
    {"RF12", "Agriturismo (art.5, c.2, L. 413/91)"},
    {"RF13", "Vendite a domicilio (art.25-bis, c.6, DPR 600/73)"},
    {"RF14", "Rivendita beni usati, oggetti d\u2019arte, d\u2019antiquariato o da collezione (art.36, DL 41/95)"},
    {"RF15", "Agenzie di vendite all\u2019asta di oggetti d\u2019arte, antiquariato o da collezione (art.40-bis, DL 41/95)"},
    {"RF16", "IVA per cassa P.A. (art.6, c.5, DPR 633/72)"},
    {"RF17", "IVA per cassa (art. 32-bis, DL 83/2012)"},
    {"RF18", "altro"},
    {"RF19", "Regime forfettario (art.1, c.54-89, L. 190/2014"},
}};

namespace {

// The table text is UTF-8 and the boxes hold code page 1252, hence the conversion of the row that
// matches.
template <std::size_t N>
std::string Describe(const std::array<CodeText, N>& table, std::string_view code) {
  for (const auto& row : table) {
    if (row.code == code) return platform::Utf8ToCp1252(row.text);
  }
  return {};
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Expects text that IsDigits has accepted and does not test for overflow; the callers pass two or
// four digits, so the largest result is 9999.
int ToInt(std::string_view digits) {
  int v = 0;
  for (const char c : digits) v = v * 10 + (c - '0');
  return v;
}

// yyyy-mm-dd -> dd/mm/yyyy; empty when the text is not a date of the calendar. The date may
// carry its time zone, "Z" or +hh:mm / -hh:mm, as the format allows; the date is the same.
std::string DayMonthYear(std::string_view date) {
  // The length test comes first because the fixed positions 4 and 7 and the substr(10) below rely
  // on at least ten characters.
  if (date.size() < 10 || date[4] != '-' || date[7] != '-') return {};
  if (const std::string_view zone = date.substr(10); !zone.empty() && zone != "Z") {
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return {};
    const auto hh = zone.substr(1, 2), mm = zone.substr(4, 2);
    // Offsets run up to 14:00 exactly: "+14:00" passes, while "+14:30", "+15:00" and "+02:60" do
    // not.
    if (!IsDigits(hh) || !IsDigits(mm) || ToInt(mm) > 59 || ToInt(hh) > 14 || (ToInt(hh) == 14 && ToInt(mm) != 0)) {
      return {};
    }
  }
  const auto y = date.substr(0, 4), m = date.substr(5, 2), d = date.substr(8, 2);
  if (!IsDigits(y) || !IsDigits(m) || !IsDigits(d)) return {};
  const int year = ToInt(y), month = ToInt(m), day = ToInt(d);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return {};
  // Years divisible by 100 are leap years only when 400 divides them too: 29 February is accepted
  // for 2000 and 2024 but not for 1900.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > days) return {};
  // Built from the original digits and not from the integers, so leading zeros stay: "2024-03-05"
  // gives "05/03/2024".
  return std::string(d) + "/" + std::string(m) + "/" + std::string(y);
}

// An amount as the format writes it: an optional minus, 1 to 11 digits, a point and 2 to
// as many decimals as the element allows. No exponent, no comma, no sign "+", nothing else.
bool IsFormatAmount(std::string_view text, std::size_t maxDecimals) {
  // Takes off one minus at most; a second one stays in the whole part and makes IsDigits fail.
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  const auto point = text.find('.');
  if (point == std::string_view::npos) return false;
  const std::string_view whole = text.substr(0, point), decimals = text.substr(point + 1);
  // With maxDecimals 2, "-1234.50" passes; "12.5" has too few decimals, "12.505" too many, and
  // ".50" fails because IsDigits refuses the empty whole part.
  return IsDigits(whole) && whole.size() <= 11 && IsDigits(decimals) && decimals.size() >= 2 &&
         decimals.size() <= maxDecimals;
}

// The amounts the reader puts into boxes, each with its element and the decimals it allows.
struct AmountBox {
  // Index of the box in InvoiceBoxes; the element name beside it serves the refusal message only.
  int box;
  std::string_view element;
  std::size_t maxDecimals;
};
// The order of this list decides which amount a refusal names when several are malformed: the
// document totals first, then the lines, then the summaries. VAT rates are not in the list, so
// their form is not checked.
std::vector<AmountBox> AmountBoxes() {
  std::vector<AmountBox> amounts = {
      {kInvoiceTotal, "ImportoTotaleDocumento", 2},
      {kWithholding, "ImportoRitenuta", 2},
      {kPensionFund, "ImportoContributoCassa", 2},
  };
  for (const auto& row : kLineRows) amounts.push_back({row.totalPrice, "PrezzoTotale", 8});
  for (const auto& row : kSummaryRows) {
    amounts.push_back({row.taxable, "ImponibileImporto", 2});
    amounts.push_back({row.tax, "Imposta", 2});
  }
  return amounts;
}

// The first amount read that is not in the format's form, as a message; empty when all are.
std::string AmountProblem(const InvoiceBoxes& boxes) {
  for (const AmountBox& a : AmountBoxes()) {
    const std::string& text = boxes[a.box];
    // An empty box is passed over, so an amount that the invoice leaves out is not a reason to
    // refuse it.
    if (text.empty() || IsFormatAmount(text, a.maxDecimals)) continue;
    return "L'importo " + std::string(a.element) + " della fattura non e' un numero nella forma ammessa (" +
           platform::Cp1252ToUtf8(text) + "): sono ammessi solo cifre, il segno meno e il punto con " +
           (a.maxDecimals == 2 ? std::string("2 decimali") : "da 2 a " + std::to_string(a.maxDecimals) + " decimali") +
           ". Fattura non importata.";
  }
  return {};
}

// Slot 1 of a scan of `tag` inside `scope`: the first such value of that block.
bool FirstValue(const InvoiceDocument& doc, int scope, std::string_view tag, std::string& box,
                std::string* error) {
  box.clear();
  // A missing block counts as success with an empty box; only a failed scan returns false.
  if (scope < 0) return true;
  std::vector<std::string> slots;
  if (ReadTagValues(doc, scope, tag, slots, error) < 0) return false;
  // Slot 1 exists even when nothing matched, because ReadTagValues leaves at least six slots and
  // clears the unused ones among 1 to 5.
  box = slots[1];
  return true;
}

// The company name wins over first name and surname. With only one of those two present it is
// returned alone, so no stray blank appears at either end. A missing party (-1) gives an empty
// name, since ElementAt passes the -1 through.
std::string PartyName(const InvoiceDocument& doc, int party) {
  const int anagrafica = ElementAt(doc, party, {"<DatiAnagrafici>", "<Anagrafica>"});
  if (anagrafica < 0) return {};
  const std::string company = ValueAt(doc, anagrafica, {"<Denominazione>"});
  if (!company.empty()) return company;
  const std::string first = ValueAt(doc, anagrafica, {"<Nome>"});
  const std::string last = ValueAt(doc, anagrafica, {"<Cognome>"});
  if (first.empty()) return last;
  if (last.empty()) return first;
  return first + " " + last;
}

// The seller block the format requires, with its VAT identifier and its name; a message
// when the invoice lacks one, else empty.
std::string SellerProblem(const InvoiceDocument& doc, const InvoiceBlocks& blocks) {
  // This test comes first so that a missing seller gets its own message; the lookups below would
  // also come out empty for -1 and blame the VAT identifier.
  if (blocks.seller < 0) {
    return "La fattura non indica il cedente/prestatore (CedentePrestatore). Fattura non importata.";
  }
  if (ValueAt(doc, blocks.seller, {"<DatiAnagrafici>", "<IdFiscaleIVA>", "<IdCodice>"}).empty()) {
    return "Il cedente/prestatore della fattura non ha l'identificativo IVA (IdFiscaleIVA). Fattura non importata.";
  }
  if (PartyName(doc, blocks.seller).empty()) {
    return "Il cedente/prestatore della fattura non ha la denominazione ne' il nome e cognome (Anagrafica). "
           "Fattura non importata.";
  }
  return {};
}

// Empties the boxes on each refusal, which keeps the promise that a refused file leaves no value
// behind.
ReadResult Refuse(InvoiceBoxes& boxes, std::string message) {
  ClearInvoiceBoxes(boxes);
  return {false, std::move(message)};
}

// A signed invoice: a CMS envelope in DER (a SEQUENCE byte 0x30 with a long or indefinite
// length), the same in base64 ("MI" followed by base64 characters) or in PEM armour.
bool IsSignedEnvelope(std::string_view bytes) {
  std::size_t p = 0;
  while (p < bytes.size() && (bytes[p] == ' ' || bytes[p] == '\r' || bytes[p] == '\n' || bytes[p] == '\t')) ++p;
  const std::string_view s = bytes.substr(p);
  // PEM is tested before the other two forms; any BEGIN label is taken as an envelope.
  if (s.substr(0, 10) == "-----BEGIN") return true;
  if (s.size() >= 2 && static_cast<unsigned char>(s[0]) == 0x30) {
    const auto len = static_cast<unsigned char>(s[1]);
    // 0x80 is DER's indefinite length mark, 0x81 to 0x84 announce one to four length bytes. A
    // second byte below 0x80, the short form for under 128 bytes, is not taken as an envelope.
    return len == 0x80 || (len >= 0x81 && len <= 0x84);
  }
  // Two letters alone could begin ordinary text, so sixteen characters must all belong to the
  // base64 alphabet; a blank, a "<" or a line break among them rules the form out.
  if (s.size() >= 16 && s[0] == 'M' && s[1] == 'I') {
    for (std::size_t i = 0; i < 16; ++i) {
      const char c = s[i];
      const bool b64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
      if (!b64) return false;
    }
    return true;
  }
  return false;
}

}  // namespace

std::string DocumentTypeDescription(std::string_view code) { return Describe(kDocumentTypes, code); }
std::string TaxRegimeDescription(std::string_view code) { return Describe(kTaxRegimes, code); }

InvoiceBlocks FindInvoiceBlocks(const InvoiceDocument& doc) {
  InvoiceBlocks b;
  // Node 0 is the root, and the lookups below start from it; an empty document returns with all
  // blocks at -1.
  if (doc.nodes.empty()) return b;
  b.header = ChildElement(doc, 0, "<FatturaElettronicaHeader>");
  // A header of -1 needs no test here: ChildElement answers -1 for a negative node, so the blocks
  // below a missing one come out missing as well.
  b.transmission = ChildElement(doc, b.header, "<DatiTrasmissione>");
  b.seller = ChildElement(doc, b.header, "<CedentePrestatore>");
  b.buyer = ChildElement(doc, b.header, "<CessionarioCommittente>");
  b.body = ChildElement(doc, 0, "<FatturaElettronicaBody>");
  b.document = ElementAt(doc, b.body, {"<DatiGenerali>", "<DatiGeneraliDocumento>"});
  b.goods = ChildElement(doc, b.body, "<DatiBeniServizi>");
  return b;
}

void ReadPartyNames(const InvoiceDocument& doc, const InvoiceBlocks& blocks, InvoiceBoxes& boxes) {
  boxes[kSellerName] = PartyName(doc, blocks.seller);
  boxes[kBuyerName] = PartyName(doc, blocks.buyer);
}

bool ReadPartyIds(const InvoiceDocument& doc, const InvoiceBlocks& blocks, InvoiceBoxes& boxes,
                  std::string* error) {
  struct Step {
    int party;
    int box;
    std::string_view tag;
    bool inVatId;  // inside DatiAnagrafici/IdFiscaleIVA, else inside DatiAnagrafici
  };
  const Step steps[] = {
      {blocks.seller, kSellerVat, "<IdCodice>", true},
      {blocks.seller, kSellerTaxCode, "<CodiceFiscale>", false},
      {blocks.buyer, kBuyerVat, "<IdCodice>", true},
      {blocks.buyer, kBuyerTaxCode, "<CodiceFiscale>", false},
  };
  for (const Step& s : steps) {
    // FirstValue finds its tag at any depth under the scope, so the scope is narrowed first:
    // IdCodice is looked for inside IdFiscaleIVA only, CodiceFiscale anywhere inside
    // DatiAnagrafici. A party that lacks the block gets -1 and an empty box.
    const int ids = s.inVatId ? ElementAt(doc, s.party, {"<DatiAnagrafici>", "<IdFiscaleIVA>"})
                              : ChildElement(doc, s.party, "<DatiAnagrafici>");
    if (!FirstValue(doc, ids, s.tag, boxes[s.box], error)) return false;
  }
  return true;
}

bool ReadLinesAndSummaries(const InvoiceDocument& doc, const InvoiceBlocks& blocks,
                           InvoiceBoxes& boxes, std::string* error) {
  // Both grids are emptied before the early return below, so an invoice without DatiBeniServizi
  // leaves no rows from an earlier call.
  for (const auto& row : kLineRows) {
    boxes[row.description].clear();
    boxes[row.totalPrice].clear();
    boxes[row.rate].clear();
    boxes[row.nature].clear();
  }
  for (const auto& row : kSummaryRows) {
    boxes[row.vatCode].clear();
    boxes[row.nature].clear();
    boxes[row.taxable].clear();
    boxes[row.tax].clear();
  }
  if (blocks.goods < 0) return true;

  // A line fills the row of its number "1" to "5"; any other number fills no row.
  for (const int line : ChildElements(doc, blocks.goods, "<DettaglioLinee>")) {
    const std::string number = ValueAt(doc, line, {"<NumeroLinea>"});
    // The text must be exactly one character, so "10" and also "01" fill no row. When two lines
    // carry the same number, the later one overwrites the row.
    if (number.size() != 1 || number[0] < '1' || number[0] > '5') continue;
    const auto& row = kLineRows[static_cast<std::size_t>(number[0] - '1')];
    // The description is scanned for at any depth of the line; the three values after it are taken
    // from direct children only.
    if (!FirstValue(doc, line, "<Descrizione>", boxes[row.description], error)) return false;
    boxes[row.totalPrice] = ValueAt(doc, line, {"<PrezzoTotale>"});
    boxes[row.rate] = ValueAt(doc, line, {"<AliquotaIVA>"});
    boxes[row.nature] = ValueAt(doc, line, {"<Natura>"});
  }

  const std::vector<int> summaries = ChildElements(doc, blocks.goods, "<DatiRiepilogo>");
  // Tested before any row is filled, because i indexes kSummaryRows in the loop below. Summaries
  // go by position, unlike lines, and too many of them refuse the whole invoice instead of being
  // left out.
  if (summaries.size() > static_cast<std::size_t>(kGridRows)) {
    if (error) {
      *error = "La fattura ha " + std::to_string(summaries.size()) +
               " riepiloghi IVA: la finestra ne contiene al massimo 5. Fattura non importata.";
    }
    return false;
  }
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    const auto& row = kSummaryRows[i];
    boxes[row.vatCode] = ValueAt(doc, summaries[i], {"<AliquotaIVA>"});
    boxes[row.nature] = ValueAt(doc, summaries[i], {"<Natura>"});
    boxes[row.taxable] = ValueAt(doc, summaries[i], {"<ImponibileImporto>"});
    boxes[row.tax] = ValueAt(doc, summaries[i], {"<Imposta>"});
  }
  return true;
}

ReadResult ReadInvoiceText(std::string_view bytes, InvoiceBoxes& boxes) {
  ClearInvoiceBoxes(boxes);
  // Runs on the raw bytes, before any decoding, so that a signed file gets advice on extracting
  // the XML and not a parse error.
  if (IsSignedEnvelope(bytes)) {
    return Refuse(boxes,
                  "Il file e' una fattura firmata digitalmente (busta .p7m): scegliere il file "
                  "XML della fattura, estratto dalla busta.");
  }
  // text may be a view into storage or into bytes, so storage has to stay alive and unchanged
  // until the parse is done.
  std::string storage, why;
  std::string_view text;
  if (!PrepareInvoiceText(bytes, storage, text, &why)) return Refuse(boxes, why + ". Fattura non importata.");
  InvoiceDocument doc;
  if (!ParseInvoiceDocument(text, doc, &why)) {
    return Refuse(boxes, "Il file non e' un documento XML leggibile: " + why + ". Fattura non importata.");
  }
  const InvoiceBlocks blocks = FindInvoiceBlocks(doc);
  // The test for an empty document stands first because Name(0) needs a node. The root is compared
  // by its local name, so a namespace prefix on it makes no difference.
  if (doc.nodes.empty() || doc.Name(0) != "FatturaElettronica" || blocks.header < 0 || blocks.body < 0) {
    return Refuse(boxes, "Il file scelto non e' una fattura elettronica (FatturaElettronica).");
  }
  // blocks.body is just the first body; without this count a batch would be imported as its first
  // invoice.
  const std::size_t bodies = ChildElements(doc, 0, "<FatturaElettronicaBody>").size();
  if (bodies > 1) {
    return Refuse(boxes, "Il file contiene un lotto di " + std::to_string(bodies) +
                             " fatture: si importa una sola fattura per file. Fattura non importata.");
  }
  if (const std::string problem = SellerProblem(doc, blocks); !problem.empty()) return Refuse(boxes, problem);
  const std::string currency = ValueAt(doc, blocks.document, {"<Divisa>"});
  // Compared exactly, so "eur" is refused like any other currency.
  if (currency != "EUR") {
    return Refuse(boxes, currency.empty()
                             ? std::string("La fattura non indica la valuta (Divisa). Fattura non importata.")
                             : "La fattura e' in valuta " + platform::Cp1252ToUtf8(currency) +
                                   ": si importano solo fatture in euro (EUR).");
  }
  const std::string rawDate = ValueAt(doc, blocks.document, {"<Data>"});
  const std::string date = DayMonthYear(rawDate);
  if (date.empty()) {
    return Refuse(boxes, "La data della fattura manca o non e' valida (" + platform::Cp1252ToUtf8(rawDate) +
                             "). Fattura non importata.");
  }

  // Everything is read into fresh boxes and handed over only when the whole invoice reads;
  // they start as the emptied ones, with the user's branch and ventilation flags.
  InvoiceBoxes read = boxes;
  ReadPartyNames(doc, blocks, read);
  if (!ReadPartyIds(doc, blocks, read, &why)) return Refuse(boxes, why + ". Fattura non importata.");

  // Any of these may be -1 when the invoice lacks the block; the steps below then leave the box
  // empty.
  const int sellerSede = ChildElement(doc, blocks.seller, "<Sede>");
  const int buyerSede = ChildElement(doc, blocks.buyer, "<Sede>");
  const int sellerData = ChildElement(doc, blocks.seller, "<DatiAnagrafici>");
  const int sellerContacts = ChildElement(doc, blocks.seller, "<Contatti>");
  // One box to fill: the block to search, the tag, and the target. Seller and buyer share tags
  // such as <CAP>, so the scope alone tells their values apart.
  struct Step {
    int scope;
    std::string_view tag;
    int box;
  };
  const Step steps[] = {
      {sellerContacts, "<Email>", kSellerEmail},
      {blocks.transmission, "<CodiceDestinatario>", kRecipientCode},
      {sellerSede, "<Indirizzo>", kSellerAddress},
      {buyerSede, "<Indirizzo>", kBuyerAddress},
      {sellerSede, "<CAP>", kSellerPostcode},
      {buyerSede, "<CAP>", kBuyerPostcode},
      {blocks.document, "<TipoDocumento>", kDocumentType},
      {sellerData, "<RegimeFiscale>", kTaxRegime},
      {blocks.document, "<ImportoTotaleDocumento>", kInvoiceTotal},
      {blocks.document, "<ImportoRitenuta>", kWithholding},
      {blocks.document, "<ImportoContributoCassa>", kPensionFund},
      {sellerSede, "<Comune>", kSellerTown},
      {buyerSede, "<Comune>", kBuyerTown},
      {sellerSede, "<Provincia>", kSellerProvince},
      {buyerSede, "<Provincia>", kBuyerProvince},
      {blocks.document, "<Numero>", kDocumentNumber},
  };
  for (const Step& s : steps) {
    if (!FirstValue(doc, s.scope, s.tag, read[s.box], &why)) return Refuse(boxes, why + ". Fattura non importata.");
  }
  // Has to follow the loop, which fills the two code boxes. An unknown or missing code gives an
  // empty description and no refusal.
  read[kDocumentTypeText] = DocumentTypeDescription(read[kDocumentType]);
  read[kTaxRegimeText] = TaxRegimeDescription(read[kTaxRegime]);
  read[kDocumentDate] = date;
  // Taken before the next statement shortens the box, so the full number survives here.
  read.documentNumberAsWritten = read[kDocumentNumber];
  // std::min makes this a cut and never a padding: a number shorter than the limit keeps its
  // length.
  read[kDocumentNumber].resize(std::min(read[kDocumentNumber].size(), BoxMaxLength(kDocumentNumber)));
  // Uses the shortened number: "12" dated 2024-03-05 gives " N.12 Del 05/03/2024".
  read.invoiceCaption = " N." + read[kDocumentNumber] + " Del " + read[kDocumentDate];

  if (!ReadLinesAndSummaries(doc, blocks, read, &why)) return Refuse(boxes, why);
  // Has to come after the lines and summaries, since the list of amounts includes the boxes of
  // both grids.
  if (const std::string problem = AmountProblem(read); !problem.empty()) return Refuse(boxes, problem);
  read[kAdditionalNumber] = "ELE";
  // The only point where values of the new invoice reach the caller's boxes.
  boxes = std::move(read);
  return {true, {}};
}

}  // namespace einvoice
