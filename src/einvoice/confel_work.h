#pragma once
// The work of the invoice import window `confel`, as plain functions over the window's
// state: the opening step, the company choice, the pickers, the analysis of an invoice and
// its registration in the company's import register. The window binds its boxes to this
// state and calls these functions; tests call them without a window.
#include <functional>
#include <string>
#include <string_view>

#include "einvoice/boxes.h"
#include "einvoice/import_record.h"

namespace einvoice {

inline constexpr int kDirectionSale = 0;
inline constexpr int kDirectionPurchase = 1;
inline constexpr int kDirectionUnknown = -1;  // the company is neither party of the invoice

inline constexpr std::string_view kTitleStart = "ZERBO  Importa Fatture Elettroniche";
inline constexpr std::string_view kOpeningStatus = " Seleziona l'azienda e la fattura tramite i pulsanti verdi";

// The window's boxes and state. Texts are code page 1252 bytes.
struct ConfelState {
  InvoiceBoxes boxes;  // Tx(0)..Tx(94)
  // The company frame and the file box, read-only in the window.
  std::string Text1;  // company name (30)
  std::string Text2;  // company VAT number (11)
  std::string Text3;  // accounting year
  std::string Text4;  // company tax code (16)
  std::string Text5;  // invoice file name
  bool fileNameLossy = false;  // the name held characters 1252 cannot hold: Text5 has "?"
  std::string Text6;  // data drive
  std::string Text8;  // company code (3)

  std::string accountingYear;       // four digits, empty when the year file gave none
  std::string accountingExtension;  // ".019"
  std::string companyCode;          // "12", empty when none is chosen
  std::string companyName;          // 34, as stored
  std::string companyVat;           // trimmed
  std::string companyTaxCode;       // trimmed
  int chartNamingMode = -1;
  int invoiceDirection = kDirectionSale;
  std::string invoicePath;          // host path (UTF-8) of the invoice read last

  // The invoice of the current file, as read (trimmed by the readers); empty when none.
  bool invoiceLoaded = false;
  std::string sellerVat, sellerTaxCode, buyerVat, buyerTaxCode;
};

// The title line: the fixed start, the current company's name and the current invoice.
std::string WindowTitle(const ConfelState& state);

// The help text of box Tx(index), or nothing for a box without one.
const char* BoxHelpText(int index);

// Focus on Tx(index): boxes 1 to 63 lose their surrounding blanks. Returns whether the
// box is one whose whole text the window then selects.
bool FocusBox(ConfelState& state, int index);

// The opening step: reads the data drive, then the accounting year from the year file,
// which is only read (a missing or unreadable one is reported and leaves the year empty).
// Returns the first status text.
std::string OpenConfel(ConfelState& state);

// "Seleziona Azienda": the live companies 1..499 in the pick dialog; a chosen one loads
// its name, VAT number, tax code and chart naming mode. Cancel changes nothing.
void SelectCompany(ConfelState& state);

// The pickers; each copies the chosen line into its boxes only when a line was chosen.
// `row` is 0..4 for the rows of the summaries grid.
void PickSubAccount(ConfelState& state, int row);
void PickVatCode(ConfelState& state, int row);
void PickVentilation(ConfelState& state, int row);
void PickPostingReason(ConfelState& state);
void PickSaleType(ConfelState& state);
void PickPurchaseType(ConfelState& state);

// The description of the natura code in Tx(index).
std::string NaturaText(const ConfelState& state, int index);

// "Seleziona la Fattura Elettronica": the file dialog, the reading of the invoice and the
// proposals for the chosen company. Cancel in the dialog does nothing.
void AnalyseInvoice(ConfelState& state);

// The import button: checks, duplicate test and one record in the import register.
// True when the record was written.
bool ImportInvoice(ConfelState& state, const ImportDate& today = Today());

// The list button: the registrations of the company's register in the pick dialog.
void ShowImportedInvoices(ConfelState& state);

// Tests only: a step that runs when the import has found no register, before it creates
// one (another instance acts there). Empty: nothing runs.
namespace testing_seam {
void SetBeforeRegisterCreated(std::function<void()> step);
}  // namespace testing_seam

}  // namespace einvoice
