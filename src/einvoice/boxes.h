#pragma once
// The boxes of the invoice import window as plain texts: the readers fill them, the
// window binds them to its Tx(0)..Tx(94) boxes. Every text is code page 1252 bytes, as
// the record data of the system.
#include <array>
#include <cstddef>
#include <string>

namespace einvoice {

inline constexpr int kBoxCount = 95;  // Tx(0) .. Tx(94)

// Roles of the single boxes (the grids have their own tables below).
enum Box : int {
  kAdditionalNumber = 0,  // "N.agg."
  kSellerVat = 1,
  kSellerTaxCode = 2,
  kSellerName = 3,
  kSellerAddress = 4,
  kSellerPostcode = 5,
  kSellerTown = 6,
  kSellerProvince = 7,
  kSellerEmail = 8,
  kBuyerVat = 9,
  kRecipientCode = 10,  // "Codice destinatario"
  kBuyerName = 11,
  kBuyerAddress = 12,
  kBuyerPostcode = 13,
  kBuyerTown = 14,
  kBuyerProvince = 15,
  kBuyerTaxCode = 16,
  kDocumentType = 17,
  kDocumentTypeText = 18,
  kDocumentDate = 19,    // dd/mm/yyyy
  kDocumentNumber = 20,  // at most 14 characters
  kWithholding = 21,     // "Ritenuta Irpef"
  kPensionFund = 26,     // "Cassa Prev."
  kInvoiceTotal = 60,    // "Totale fattura"
  kTaxRegime = 64,
  kTaxRegimeText = 65,
  kRegistrationKind = 66,  // "Documento"
  kPostingReason = 67,
  kPostingReasonText = 68,
  kRegistrationDate = 69,  // ddmmyy, at most 6
  kPartyAccount = 70,      // "Cod.Cli. Forn."
  kExtraDescription = 71,  // at most 45
  kRegisterNumber = 82,    // "N.Doc."
  kDocumentTotal = 83,     // "Totale documento"
  kPartyAccountName = 84,  // at most 45
  kSaleType = 85,
  kSaleTypeText = 86,
  kPurchaseType = 87,
  kPurchaseTypeText = 88,
  kBranch = 89,  // "Filiale", typed by the user
};

inline constexpr int kGridRows = 5;

// Detail lines grid, "Righe di Dettaglio": one row per line number 1..5.
struct LineRowBoxes {
  int description, totalPrice, rate, nature;
};
inline constexpr std::array<LineRowBoxes, kGridRows> kLineRows{{
    {30, 33, 34, 35},
    {37, 40, 41, 42},
    {44, 47, 48, 49},
    {51, 54, 55, 56},
    {58, 61, 62, 63},
}};

// Summaries grid, "Dati di Riepilogo": one row per VAT summary, in file order.
struct SummaryRowBoxes {
  int vatCode;      // "Codice Iva": first the rate, later a VAT code of the accounts
  int nature;       // "Natura"
  int taxable;      // "Imponibile"
  int tax;          // "Imposta"
  int subAccount;   // "S/conto cont."
  int ventilation;  // "Ventilaz."
  int description;  // "Descrizione"
};
inline constexpr std::array<SummaryRowBoxes, kGridRows> kSummaryRows{{
    {59, 52, 57, 53, 72, 90, 77},
    {50, 43, 46, 45, 73, 91, 78},
    {39, 32, 38, 36, 74, 92, 79},
    {31, 27, 29, 28, 75, 93, 80},
    {25, 22, 24, 23, 76, 94, 81},
}};

// The boxes and the part of the window's title that comes from the invoice.
struct InvoiceBoxes {
  std::array<std::string, kBoxCount> Tx;
  // " N." + number + " Del " + date of the invoice read last; empty when none is read.
  std::string invoiceCaption;
  // The invoice's number as written, whole, of the invoice read last (Tx(20) holds its
  // first 14 characters); empty when none is read.
  std::string documentNumberAsWritten;

  std::string& operator[](int i) { return Tx[static_cast<std::size_t>(i)]; }
  const std::string& operator[](int i) const { return Tx[static_cast<std::size_t>(i)]; }
};

// The length limit of a box, 0 when it has none.
std::size_t BoxMaxLength(int box);

// Empties every box that an invoice or its analysis fills, so nothing of a previous
// invoice survives: Tx(0) to Tx(88) and the caption part. The branch, Tx(89), which the
// user types for the company, and the ventilation flags Tx(90) to Tx(94), which the user
// sets for a series of invoices, stay.
void ClearInvoiceBoxes(InvoiceBoxes& boxes);

}  // namespace einvoice
