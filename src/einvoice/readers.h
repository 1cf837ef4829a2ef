#pragma once
// The invoice readers: header, parties, detail lines and VAT summaries of a
// FatturaElettronica into the import window's boxes.
//
// Each party is read inside its own block (the seller's CedentePrestatore, the buyer's
// CessionarioCommittente), the document data inside the body's DatiGeneraliDocumento, the
// lines and summaries inside its DatiBeniServizi; an element that a block lacks leaves its
// box empty and is never taken from another block.
#include <array>
#include <string>
#include <string_view>

#include "einvoice/boxes.h"
#include "einvoice/scanner.h"

namespace einvoice {

struct CodeText {
  std::string_view code;
  std::string_view text;  // UTF-8
};

// Document types (Tx(17) -> Tx(18)) and tax regimes (Tx(64) -> Tx(65)).
extern const std::array<CodeText, 6> kDocumentTypes;
extern const std::array<CodeText, 19> kTaxRegimes;

// The description of a code in code page 1252, compared exactly; empty for an unknown code.
std::string DocumentTypeDescription(std::string_view code);
std::string TaxRegimeDescription(std::string_view code);

// Where the blocks of one invoice stand in its document; -1 for a block it lacks.
struct InvoiceBlocks {
  int header = -1;       // FatturaElettronicaHeader
  int transmission = -1; // DatiTrasmissione
  int seller = -1;       // CedentePrestatore
  int buyer = -1;        // CessionarioCommittente
  int body = -1;         // the one FatturaElettronicaBody
  int document = -1;     // DatiGeneraliDocumento
  int goods = -1;        // DatiBeniServizi
};
InvoiceBlocks FindInvoiceBlocks(const InvoiceDocument& doc);

// Tx(3) and Tx(11): the company name, or the first name, a blank and the surname.
void ReadPartyNames(const InvoiceDocument& doc, const InvoiceBlocks& blocks, InvoiceBoxes& boxes);
// Tx(1), Tx(2) and Tx(9), Tx(16): VAT number (IdCodice) and tax code of each party.
bool ReadPartyIds(const InvoiceDocument& doc, const InvoiceBlocks& blocks, InvoiceBoxes& boxes,
                  std::string* error);
// The lines grid (by line number 1..5) and the summaries grid (first five summaries).
bool ReadLinesAndSummaries(const InvoiceDocument& doc, const InvoiceBlocks& blocks,
                           InvoiceBoxes& boxes, std::string* error);

struct ReadResult {
  bool ok = false;
  std::string message;  // Italian, UTF-8, when refused
};

// Reads the bytes of an invoice file into the boxes. Every box of the previous invoice is
// emptied first. A file that is not one FatturaElettronica in euro that the window can
// hold (a signed envelope, a batch, another currency, more than five summaries, a text
// that is not well-formed, no seller with its VAT identifier and name, an amount not in
// the format's decimal form) is refused: the result says why and every box stays empty.
ReadResult ReadInvoiceText(std::string_view bytes, InvoiceBoxes& boxes);

}  // namespace einvoice
