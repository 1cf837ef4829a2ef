// The work of the invoice import window.
#include "einvoice/confel_work.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "einvoice/accounts.h"
#include "einvoice/invoice_file.h"
#include "platform/codepage/codepage.h"
#include "platform/filedialog/filedialog.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/paths/safefile.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"
#include "recordfiles/sharedareas.h"
#include "shell/pick.h"
#include "shell/startup.h"

namespace einvoice {
namespace {

using platform::Cp1252ToUtf8;
using platform::MsgBox;
using recordfiles::CutField;
using recordfiles::FitField;
using recordfiles::TextToNumber;
using recordfiles::TrimBoth;

constexpr const char* kNoCompany =
    "Non e' stata selezionata alcuna Azienda di contabilita'!\r\nPremere il pulsante Seleziona Azienda";
constexpr const char* kNotOfCompany =
    "La fattura selezionata non e' di competenza dell'Azienda selezionata!\r\n"
    "Selezionare altro File Fattura o altra Azienda";
constexpr const char* kNoInvoice =
    "Non e' stata selezionata alcuna Fattura Elettronica!\r\nPremere il pulsante Seleziona la Fattura Elettronica";
constexpr int kRegisterChannel = 9;

std::string Trimmed(std::string_view text) { return std::string(TrimBoth(text)); }

std::string ErrorText(int error) {
  switch (error) {
    case ENOENT: return "file inesistente";
    case EACCES:
    case EPERM: return "accesso negato";
    case ELOOP: return "collegamento simbolico non ammesso";
    case EISDIR:
    case ENODEV: return "non e' un file ordinario";
    case EFBIG: return "file troppo grande";
    case ENOTDIR: return "cartella inesistente";
    default: return "errore di sistema " + std::to_string(error);
  }
}

enum class TableRead { Missing, Read, Failed };

// Reads a table of the accounting product whole. A missing file is only reported to the
// caller: nothing is created.
TableRead ReadTable(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (!platform::FileExists(path)) return TableRead::Missing;
  int error = 0;
  if (!platform::ReadWholeFile(path, bytes, &error)) {
    MsgBox("Errore nella lettura del file " + Cp1252ToUtf8(path) + ": " + ErrorText(error), platform::kIconExclamation);
    bytes.clear();
    return TableRead::Failed;
  }
  return TableRead::Read;
}

// Reads a table the window needs whole; false when it cannot be read. A missing one is
// told as `missing` followed by its path, or not at all when `missing` is empty.
bool ReadNeededTable(const std::string& path, std::string& bytes, std::string_view missing) {
  switch (ReadTable(path, bytes)) {
    case TableRead::Read: return true;
    case TableRead::Failed: return false;
    case TableRead::Missing:
      if (!missing.empty()) MsgBox(std::string(missing) + Cp1252ToUtf8(path), platform::kIconExclamation, "");
      return false;
  }
  return false;
}

void ShowNoYear(const ConfelState& state) {
  MsgBox("Esercizio contabile non disponibile: manca o non e' valido il file " +
             Cp1252ToUtf8(AccountingYearPath(state.Text6)) +
             "\r\nImpostare l'anno di gestione nel programma di contabilita'",
         platform::kIconExclamation, "");
}

// Shows the pick dialog over `lines`; the chosen line, or nothing after Cancel.
std::optional<std::string> Pick(const std::vector<std::string>& lines) {
  auto& pick = recordfiles::Pick();
  const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(kPickListSlots));
  for (std::size_t i = 0; i < count; ++i) pick.pickList[i + 1] = lines[i];
  pick.pickCount = static_cast<std::int16_t>(count);
  shell::PickFromList();
  if (recordfiles::Answers().outcome != 0) return std::nullopt;
  return pick.pickedItem;
}

template <std::size_t N>
std::vector<std::string> Lines(const std::array<std::string_view, N>& fixed) {
  return std::vector<std::string>(fixed.begin(), fixed.end());
}

// The chart of accounts of the chosen company, read only; false with a message when it
// cannot be named or read (`quietWhenMissing` for the analysis, which then finds nothing).
bool ReadChart(const ConfelState& state, std::string& chart, bool quietWhenMissing) {
  if (state.chartNamingMode != kChartWithExtension && state.chartNamingMode != kChartWithoutExtension) {
    MsgBox("Il piano dei conti dell'Azienda " + state.companyCode +
               " non puo' essere individuato: l'archivio della ditta non indica come e' denominato",
           platform::kIconExclamation, "");
    return false;
  }
  const std::string path = ChartPath(state.Text6, state.companyCode, state.accountingExtension, state.chartNamingMode);
  return ReadNeededTable(path, chart, quietWhenMissing ? "" : "Il piano dei conti dell'Azienda non esiste: ");
}

// A typed amount: an optional minus, digits and a point before the decimals; a comma or
// an exponent would be cut or misread by the register's number rule.
bool IsDecimalText(std::string_view text) {
  text = TrimBoth(text);
  if (text.empty()) return true;
  if (text[0] == '-') text.remove_prefix(1);
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  return digits(whole) && digits(decimals) && !(whole.empty() && decimals.empty());
}

std::string TwelveCharacterAmountProblem(const InvoiceBoxes& b) {
  for (int r = 0; r < kGridRows; ++r) {
    const SummaryRowBoxes& row = kSummaryRows[static_cast<std::size_t>(r)];
    for (int box : {row.taxable, row.tax}) {
      if (!IsDecimalText(b[box])) {
        return std::string(box == row.taxable ? "L'imponibile" : "L'imposta") + " della " + std::to_string(r + 1) +
               "^ riga di riepilogo non e' un importo (" + Cp1252ToUtf8(b[box]) +
               "): solo cifre, con il punto prima dei decimali!";
      }
    }
  }
  bool fits = true;
  NumberField(b[kDocumentTotal], 12, &fits);
  if (!fits) return "Il Totale documento non entra nelle 12 cifre del registro!";
  for (int r = 0; r < kGridRows; ++r) {
    const SummaryRowBoxes& row = kSummaryRows[static_cast<std::size_t>(r)];
    for (int box : {row.taxable, row.tax}) {
      NumberField(b[box], 12, &fits);
      if (!fits) {
        return std::string(box == row.taxable ? "L'imponibile" : "L'imposta") + " della " + std::to_string(r + 1) +
               "^ riga di riepilogo non entra nelle 12 cifre del registro!";
      }
    }
  }
  return {};
}

bool CompanyIsSeller(const ConfelState& s) {
  return (!s.companyVat.empty() && s.companyVat == s.sellerVat) ||
         (!s.companyTaxCode.empty() && s.companyTaxCode == s.sellerTaxCode);
}
bool CompanyIsBuyer(const ConfelState& s) {
  return (!s.companyVat.empty() && s.companyVat == s.buyerVat) ||
         (!s.companyTaxCode.empty() && s.companyTaxCode == s.buyerTaxCode);
}

void ForgetInvoice(ConfelState& state) {
  state.invoiceLoaded = false;
  state.fileNameLossy = false;
  state.sellerVat.clear();
  state.sellerTaxCode.clear();
  state.buyerVat.clear();
  state.buyerTaxCode.clear();
}

}  // namespace

std::string WindowTitle(const ConfelState& state) {
  std::string title(kTitleStart);
  if (!state.companyCode.empty()) title += " " + std::string(recordfiles::TrimRight(state.companyName));
  return title + state.boxes.invoiceCaption;
}

const char* BoxHelpText(int index) {
  switch (index) {
    case 0: return " Descrizione aggiuntiva numero 3 caratteri ";
    case 69: return " Data di ricezione del documento da parte del destinatario - Data di registrazione - ggmmaa";
    case 70:
      return " Codice Sottoconto Cliente/Fornitore intercettato nel Piano dei Conti. Se inesistente sara' "
             "possibile crearlo in contabilita'";
    case 71: return " Descrizione aggiuntiva di 45 caratteri ";
    default: return nullptr;
  }
}

bool FocusBox(ConfelState& state, int index) {
  if (index < 1 || index > 63) return false;
  state.boxes[index] = Trimmed(state.boxes[index]);
  return true;
}

std::string OpenConfel(ConfelState& state) {
  shell::ReadDataDrive();
  state.Text6 = recordfiles::Context().dataDrive;
  state.accountingYear.clear();
  state.accountingExtension.clear();
  std::string bytes;
  if (!state.Text6.empty() && ReadTable(AccountingYearPath(state.Text6), bytes) == TableRead::Read) {
    state.accountingYear = AccountingYearOf(bytes);
  }
  if (state.accountingYear.empty()) {
    ShowNoYear(state);
  } else {
    state.accountingExtension = AccountingExtension(state.accountingYear);
  }
  state.Text3 = state.accountingYear;
  return std::string(kOpeningStatus);
}

void SelectCompany(ConfelState& state) {
  if (state.accountingExtension.empty()) {
    ShowNoYear(state);
    return;
  }
  std::vector<std::string> lines;
  std::string bytes;
  for (int k = 1; k <= kMaxCompanyCode; ++k) {
    if (ReadTable(CompanyFilePath(state.Text6, k, state.accountingExtension), bytes) != TableRead::Read) continue;
    if (auto line = CompanyPickLine(k, bytes)) lines.push_back(*line);
  }
  const std::optional<std::string> picked = Pick(lines);
  if (!picked) return;
  const long code = recordfiles::ReadWholeNumber(CutField(*picked, 1, 3));
  if (code < 1 || code > kMaxCompanyCode) return;
  if (ReadTable(CompanyFilePath(state.Text6, static_cast<int>(code), state.accountingExtension), bytes) !=
      TableRead::Read) {
    return;
  }
  const std::optional<CompanyData> company = ReadCompanyData(bytes);
  if (!company) return;
  state.companyCode = std::to_string(code);
  state.Text8 = std::string(CutField(*picked, 1, 3));
  state.Text1 = Trimmed(CutField(*picked, 5, 30));
  state.companyName = company->name;
  state.Text2 = company->vat;
  state.Text4 = company->taxCode;
  state.companyVat = Trimmed(company->vat);
  state.companyTaxCode = Trimmed(company->taxCode);
  state.chartNamingMode = company->chartNamingMode;
  if (company->chartNamingMode == kNoChart) {
    MsgBox(std::string(company->representativeRecordPresent
                           ? "L'archivio della ditta " + state.companyCode +
                                 " indica un piano dei conti di tipo sconosciuto"
                           : "L'archivio della ditta " + state.companyCode +
                                 " e' incompleto: manca il record del rappresentante") +
               "\r\nIl piano dei conti non potra' essere consultato",
           platform::kIconExclamation, "");
  }
}

void PickSubAccount(ConfelState& state, int row) {
  if (row < 0 || row >= kGridRows) return;
  if (state.companyCode.empty()) {
    MsgBox(kNoCompany, platform::kIconExclamation, "");
    return;
  }
  std::string chart;
  if (!ReadChart(state, chart, false)) return;
  bool more = false;
  const std::vector<std::string> lines = SubAccountLines(chart, &more);
  if (more) {
    MsgBox("Il piano dei conti contiene piu' di " + std::to_string(kPickListSlots) +
               " sottoconti: l'elenco mostra solo i primi " + std::to_string(kPickListSlots),
           platform::kIconInformation, "");
  }
  const std::optional<std::string> picked = Pick(lines);
  if (!picked) return;
  const SummaryRowBoxes& r = kSummaryRows[static_cast<std::size_t>(row)];
  state.boxes[r.subAccount] = std::string(CutField(*picked, 1, 4));
  state.boxes[r.description] = std::string(CutField(*picked, 6, 34));
}

void PickVatCode(ConfelState& state, int row) {
  if (row < 0 || row >= kGridRows) return;
  std::string table;
  if (!ReadNeededTable(VatCodePath(state.Text6), table, "La tabella dei codici Iva non esiste: ")) return;
  const std::optional<std::string> picked = Pick(VatCodeLines(table));
  if (!picked) return;
  const SummaryRowBoxes& r = kSummaryRows[static_cast<std::size_t>(row)];
  state.boxes[r.vatCode] = std::string(CutField(*picked, 1, 3));
  state.boxes[r.description] = std::string(CutField(*picked, 5, 14));
}

void PickVentilation(ConfelState& state, int row) {
  if (row < 0 || row >= kGridRows) return;
  const std::optional<std::string> picked = Pick(Lines(kVentilationLines));
  if (!picked) return;
  state.boxes[kSummaryRows[static_cast<std::size_t>(row)].ventilation] = std::string(CutField(*picked, 1, 1));
}

void PickPostingReason(ConfelState& state) {
  std::string table;
  if (!ReadNeededTable(PostingReasonPath(state.Text6), table, "La tabella delle causali contabili non esiste: ")) {
    return;
  }
  const std::optional<std::string> picked = Pick(PostingReasonLines(table));
  if (!picked) return;
  state.boxes[kPostingReason] = PostingReasonCode(*picked);
  state.boxes[kPostingReasonText] = PostingReasonDescription(*picked);
}

void PickSaleType(ConfelState& state) {
  const std::optional<std::string> picked = Pick(Lines(kSaleTypes));
  if (!picked) return;
  state.boxes[kSaleType] = std::string(CutField(*picked, 1, 2));
  state.boxes[kSaleTypeText] = std::string(CutField(*picked, 4, 50));
}

void PickPurchaseType(ConfelState& state) {
  const std::optional<std::string> picked = Pick(Lines(kPurchaseTypes));
  if (!picked) return;
  state.boxes[kPurchaseType] = std::string(CutField(*picked, 1, 2));
  state.boxes[kPurchaseTypeText] = std::string(CutField(*picked, 4, 50));
}

std::string NaturaText(const ConfelState& state, int index) {
  std::string_view code = TrimBoth(state.boxes[index]);
  // The sub-codes of a natura (N2.1, N3.5) share its description.
  if (code.size() > 2 && code[2] == '.') code = code.substr(0, 2);
  if (code == "N1") return "Escluse Art.15";
  if (code == "N2") return "Non soggette";
  if (code == "N3") return "Non Imponibili";
  if (code == "N4") return "Esesenti";
  return {};
}

void AnalyseInvoice(ConfelState& state) {
  if (state.companyCode.empty()) {
    MsgBox(kNoCompany, platform::kIconExclamation, "");
    return;
  }
  const std::optional<std::string> chosen = platform::FileDialogs().OpenFile("Seleziona il file da aprire");
  if (!chosen) return;
  InvoiceBoxes& b = state.boxes;
  state.invoicePath = *chosen;
  ForgetInvoice(state);
  const std::string name = std::filesystem::path(*chosen).filename().string();
  state.Text5 = platform::Utf8ToCp1252(name);
  // A "?" that stands for a character the code page lacks makes a key that two names share.
  state.fileNameLossy = platform::Cp1252ToUtf8(state.Text5) != name;
  if (!ReadInvoice(std::filesystem::path(*chosen), b)) {
    // Nothing of the file is shown and nothing can be imported from it.
    state.Text5.clear();
    state.fileNameLossy = false;
    return;
  }
  state.invoiceLoaded = true;
  state.sellerVat = Trimmed(b[kSellerVat]);
  state.sellerTaxCode = Trimmed(b[kSellerTaxCode]);
  state.buyerVat = Trimmed(b[kBuyerVat]);
  state.buyerTaxCode = Trimmed(b[kBuyerTaxCode]);

  // The withholding tax as a negative taxable amount in the first row that holds nothing.
  if (TextToNumber(b[kWithholding]) != 0) {
    for (const SummaryRowBoxes& row : kSummaryRows) {
      if (TextToNumber(b[row.taxable]) + TextToNumber(b[row.tax]) != 0) continue;
      std::string_view amount = TrimBoth(b[kWithholding]);
      if (!amount.empty() && (amount[0] == '-' || amount[0] == '+')) amount.remove_prefix(1);
      b[row.taxable] = "-" + std::string(amount);
      b[row.description] = "Ritenuta Irpef";
      break;
    }
  }
  double total = 0;
  for (const SummaryRowBoxes& row : kSummaryRows) total += TextToNumber(b[row.taxable]) + TextToNumber(b[row.tax]);
  b[kDocumentTotal] = (total >= 0 ? " " : "") + PlainNumber(total);
  for (const SummaryRowBoxes& row : kSummaryRows) {
    if (!TrimBoth(b[row.vatCode]).empty() && TextToNumber(b[row.vatCode]) == 0) {
      b[row.vatCode].clear();
      b[row.description] = NaturaText(state, row.nature);
    }
  }
  b[kRegisterNumber] = RegisterNumberOf(b.documentNumberAsWritten);
  const std::string& date = b[kDocumentDate];
  b[kRegistrationDate] = std::string(CutField(date, 1, 2)) + std::string(CutField(date, 4, 2)) +
                         std::string(CutField(date, 9, 2));
  b[kExtraDescription] = std::string(CutField(b[kLineRows[0].description], 1, 45));

  const bool creditNote = b[kDocumentType] == "TD04";
  if (CompanyIsSeller(state)) {
    state.invoiceDirection = kDirectionSale;
    b[kRegistrationKind] = creditNote ? "Ns.Nota Credito" : "Fattura Emessa";
    b[kPostingReason] = creditNote ? "2" : "1";
    b[kSaleType] = "0";
    b[kSaleTypeText] = "Normale operazione di vendita";
  } else if (CompanyIsBuyer(state)) {
    state.invoiceDirection = kDirectionPurchase;
    b[kRegistrationKind] = creditNote ? "Vs.Nota Credito" : "Fattura Acquisti";
    b[kPostingReason] = creditNote ? "4" : "3";
    b[kPurchaseType] = "3";
    b[kPurchaseTypeText] = "Acquisti per la rivendita/prod.beni e servizi";
  } else {
    state.invoiceDirection = kDirectionUnknown;
    MsgBox(kNotOfCompany, platform::kIconCritical, "");
    return;
  }

  // The customer or supplier, by that party's own VAT number.
  const std::string& partyVat = state.invoiceDirection == kDirectionSale ? state.buyerVat : state.sellerVat;
  std::string chart;
  std::optional<PartyAccount> account;
  if (ReadChart(state, chart, true)) account = FindPartyAccount(chart, partyVat, state.invoiceDirection);
  if (account) {
    b[kPartyAccountName] = account->description;
    b[kSummaryRows[0].subAccount] = account->counterAccount;
    b[kPartyAccount] = " " + std::to_string(account->record);
  } else {
    b[kPartyAccountName] = "Codice inesistente";
    b[kPartyAccount].clear();
  }
}

namespace {

// A check of the import that failed: the message's two lines, joined by CR LF, and its icon.
struct Refusal {
  std::string prompt;
  int icon;
};
constexpr int kWarning = platform::kIconExclamation;
constexpr int kCritical = platform::kIconCritical;

bool Refused(const Refusal& r) {
  MsgBox(r.prompt, r.icon, "");
  return false;
}

// Check 1: the invoice's date, and its year against the accounting year. The two years are
// kept for the question about an earlier year.
std::optional<Refusal> YearRefusal(const ConfelState& state, double& invoiceYear, double& accountingYear) {
  const InvoiceBoxes& b = state.boxes;
  if (!IsBoxDate(b[kDocumentDate])) {
    // Without an invoice read from the current file (none chosen, or one refused) the date
    // box is empty: that is what the user is told, not the date's form.
    if (!state.invoiceLoaded) return Refusal{kNoInvoice, kWarning};
    return Refusal{"La data della fattura non e' nella forma gg/mm/aaaa!\r\nSelezionare altro File Fattura Elettronica",
                   kCritical};
  }
  invoiceYear = TextToNumber(CutField(b[kDocumentDate], 7, 4));
  accountingYear = TextToNumber(state.accountingYear);
  if (accountingYear < invoiceYear) {
    return Refusal{"La fattura selezionata ha una data incompatibile con l'esercizio !\r\n"
                   "Controlla ed eventualmente cambia l'anno di gestione nel Menu' Orvik",
                   kCritical};
  }
  return std::nullopt;
}

// Checks 2 to 5: the company, the operation type of the invoice's direction and the posting
// reason, in this order. An invoice whose parties are not the company needs no completing:
// it is refused at once, after the company.
std::optional<Refusal> CompletionRefusal(const ConfelState& state) {
  const InvoiceBoxes& b = state.boxes;
  const struct {
    bool refused;
    const char* prompt;
    int icon;
  } checks[] = {
      {state.companyCode.empty(), kNoCompany, kWarning},
      {state.invoiceLoaded && state.invoiceDirection == kDirectionUnknown, kNotOfCompany, kCritical},
      {state.invoiceDirection == kDirectionSale && TrimBoth(b[kSaleType]).empty(),
       "Non e' stata specificata la tipologia di Operazione di Vendita!\r\n"
       "Premere il pulsante apposito e seleziona la tipologia",
       kWarning},
      {state.invoiceDirection == kDirectionPurchase && TrimBoth(b[kPurchaseType]).empty(),
       "Non e' stata specificata la tipologia di Operazione di Acquisto!\r\n"
       "Premere il pulsante apposito e seleziona la tipologia",
       kWarning},
      {TextToNumber(b[kPostingReason]) == 0,
       "Occorre specificare la causale della registrazione contabile!\r\nPremere il pulsante apposito e seleziona",
       kWarning},
  };
  for (const auto& c : checks) {
    if (c.refused) return Refusal{c.prompt, c.icon};
  }
  return std::nullopt;
}

// Checks 6 to 15: every row with a taxable amount has a counter-account (all five rows
// first), then a VAT code; then what the register's fields can hold.
std::optional<Refusal> SummaryRowsRefusal(const InvoiceBoxes& b) {
  for (int r = 0; r < kGridRows; ++r) {
    const SummaryRowBoxes& row = kSummaryRows[static_cast<std::size_t>(r)];
    if (TextToNumber(b[row.taxable]) != 0 && TextToNumber(b[row.subAccount]) == 0) {
      return Refusal{"Non e' stato specificato il sottoconto della " + std::to_string(r + 1) +
                         "^ contropartita contabile in presenza di operazioni imponibili!\r\n"
                         "Premere il pulsante apposito e selezionare il sottoconto",
                     kWarning};
    }
  }
  for (int r = 0; r < kGridRows; ++r) {
    const SummaryRowBoxes& row = kSummaryRows[static_cast<std::size_t>(r)];
    if (TextToNumber(b[row.taxable]) != 0 && !IsVatCode(b[row.vatCode])) {
      return Refusal{"Non e' stato specificato il " + std::to_string(r + 1) +
                         "^ codice Iva in presenza di operazioni imponibili!\r\n"
                         "Premere il pulsante apposito e selezionare il codice",
                     kWarning};
    }
  }
  if (const std::string problem = TwelveCharacterAmountProblem(b); !problem.empty()) {
    return Refusal{problem + "\r\nControllare gli importi della fattura", kWarning};
  }
  const std::string_view number = TrimBoth(b[kRegisterNumber]);
  if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string_view::npos ||
      TextToNumber(number) == 0) {
    // The invoice's own number, whole, which the proposal could not take as it stands.
    const std::string& invoiceNumber = b.documentNumberAsWritten.empty() ? b[kDocumentNumber] : b.documentNumberAsWritten;
    return Refusal{"Il numero del documento (N.Doc.) deve essere un numero da 1 a 6 cifre!\r\n"
                   "Indicare il numero con cui registrare la fattura" +
                       (TrimBoth(invoiceNumber).empty() ? std::string()
                                                        : " (numero della fattura: " + Cp1252ToUtf8(invoiceNumber) + ")"),
                   kWarning};
  }
  return std::nullopt;
}

// Check 16: the invoice read from the current file has the company on the side of its
// direction.
std::optional<Refusal> PartyRefusal(const ConfelState& state) {
  if (!state.invoiceLoaded) return Refusal{kNoInvoice, kWarning};
  const bool ofCompany = (state.invoiceDirection == kDirectionSale && CompanyIsSeller(state)) ||
                         (state.invoiceDirection == kDirectionPurchase && CompanyIsBuyer(state));
  if (!ofCompany) return Refusal{kNotOfCompany, kCritical};
  return std::nullopt;
}

// An invoice of an earlier year goes into this year's register only when the user says so.
bool ConfirmEarlierYear(const ConfelState& state, double invoiceYear) {
  const int answer = MsgBox("La fattura selezionata e' dell'anno " + PlainNumber(invoiceYear) +
                                ", l'esercizio contabile e' il " + state.accountingYear +
                                "\r\nImportarla ugualmente nel registro dell'esercizio " + state.accountingYear + "?",
                            platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2, "");
  return answer == platform::kAnswerYes;
}

std::function<void()>& BeforeRegisterCreated() {
  static std::function<void()> step;
  return step;
}

// Step 2: the register opened on channel 9. A missing one is created exclusively and empty:
// one that another instance created first, maybe with its registrations in it already, is
// opened as it is and never emptied. On a failure the channel is closed again.
bool OpenRegister(const ConfelState& state) {
  const std::string path = RegisterPath(state.Text6, state.companyCode, state.accountingExtension);
  recordfiles::SetChannel(kRegisterChannel, path, kImportRecordLength);
  bool missing = false;
  if (recordfiles::OpenExistingChannel(&missing)) return true;
  if (!missing) return false;
  if (BeforeRegisterCreated()) BeforeRegisterCreated()();
  bool existed = false;
  if (!recordfiles::CreateNewChannelFile(&existed) && !existed) return false;
  return recordfiles::OpenChannelForRead();
}

// Steps 3 to 6 under one lock on the whole register, so that a second instance importing
// at once neither takes the same protocol number nor slips a registration of the same
// invoice in between: the register read as it is now, the duplicate test, the place, and
// the record written there. The boxes come once the lock is released. `possible` gets the
// records that may be this invoice, but for those the user has `confirmed` it is not; with
// any, nothing is written.
bool RegisterInvoice(ConfelState& state, const ImportDate& today, const std::vector<long>& confirmed,
                     std::vector<long>& possible) {
  RecordInputs inputs;
  inputs.direction = state.invoiceDirection;
  inputs.fileName = state.Text5;
  inputs.fileNameLossy = state.fileNameLossy;
  inputs.importDate = today;
  // Step 3's key: the registration this invoice would get.
  const InvoiceIdentity identity = IdentityOf(state.boxes, inputs);
  long duplicate = 0;
  possible.clear();
  auto& ch = recordfiles::Channels();
  ch.currentChannel = kRegisterChannel;
  const bool written = recordfiles::PlaceRecord([&](std::string_view registerBytes, std::string& record) -> long {
    const RegisterPlace place = FindRegisterPlace(registerBytes, identity, state.companyVat, confirmed);
    if (place.duplicate != 0 || !place.possible.empty()) {
      duplicate = place.duplicate;
      if (duplicate == 0) possible = place.possible;
      return 0;
    }
    // Step 4: the ventilation flags default to "0"; step 5: the record.
    for (const SummaryRowBoxes& row : kSummaryRows) {
      if (state.boxes[row.ventilation].empty()) state.boxes[row.ventilation] = "0";
    }
    record = BuildInvoiceImportRecord(state.boxes, inputs);
    return place.place;
  });
  const long place = ch.currentRecord;
  recordfiles::CloseChannel(kRegisterChannel);
  if (duplicate != 0) {
    return Refused({"Il documento e' gia stato importato !! protocollo n. " + std::to_string(duplicate) +
                        " \r\nSelezionare altro File Fattura Elettronica",
                    kCritical});
  }
  if (!possible.empty() || !written) return false;
  MsgBox("Documento correttamente importato, protocollo n. " + std::to_string(place), platform::kOkOnly, "");
  return true;
}

// The register keeps the invoice's number or its seller's VAT number cut, and the records
// `possible` agree with this invoice in all the rest but the N.Doc. the user typed: a copy
// given a new N.Doc., or another invoice alike in all the register keeps. The user says
// which; the answer is asked with the register unlocked.
bool ConfirmNewInvoice(const std::vector<long>& possible) {
  std::string protocols = possible.size() == 1 ? "con protocollo n. " : "con uno dei protocolli n. ";
  for (std::size_t i = 0; i < possible.size(); ++i) protocols += (i ? ", " : "") + std::to_string(possible[i]);
  return MsgBox("Il documento potrebbe essere gia stato importato " + protocols +
                    ": il registro conserva solo in parte il suo numero o la partita IVA del cedente, e tutto "
                    "il resto coincide salvo il N.Doc.\r\nImportarlo come nuovo documento ?",
                platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2, "") == platform::kAnswerYes;
}

// Ready for the next invoice: its boxes and file name emptied. The additional number Tx(0)
// and the ventilation flags Tx(90) to Tx(94), each at least "0" by now, stay for the next.
void ClearImportedInvoice(ConfelState& state) {
  for (int i = 1; i <= 89; ++i) state.boxes[i].clear();
  state.boxes.invoiceCaption.clear();
  state.boxes.documentNumberAsWritten.clear();
  state.Text5.clear();
  ForgetInvoice(state);
}

}  // namespace

bool ImportInvoice(ConfelState& state, const ImportDate& today) {
  // Step 1: the checks in order; the first that fails is told and ends the click.
  if (state.accountingYear.empty()) {
    ShowNoYear(state);
    return false;
  }
  double invoiceYear = 0, accountingYear = 0;
  if (const auto r = YearRefusal(state, invoiceYear, accountingYear)) return Refused(*r);
  if (const auto r = CompletionRefusal(state)) return Refused(*r);
  for (const SummaryRowBoxes& row : kSummaryRows) state.boxes[row.vatCode] = Trimmed(state.boxes[row.vatCode]);
  if (const auto r = SummaryRowsRefusal(state.boxes)) return Refused(*r);
  if (const auto r = PartyRefusal(state)) return Refused(*r);
  if (invoiceYear < accountingYear && !ConfirmEarlierYear(state, invoiceYear)) return false;

  // Steps 2 to 6: the register, the duplicate test, and the record at its place.
  // A Yes covers the records the question named; one alike that another writer registers
  // meanwhile is asked about again, and a registration of the invoice itself is refused.
  std::vector<long> confirmed, possible;
  for (;;) {
    if (!OpenRegister(state)) return false;
    if (RegisterInvoice(state, today, confirmed, possible)) break;
    if (possible.empty() || !ConfirmNewInvoice(possible)) return false;
    confirmed.insert(confirmed.end(), possible.begin(), possible.end());
  }
  ClearImportedInvoice(state);
  return true;
}

namespace testing_seam {
void SetBeforeRegisterCreated(std::function<void()> step) { BeforeRegisterCreated() = std::move(step); }
}  // namespace testing_seam

void ShowImportedInvoices(ConfelState& state) {
  if (state.companyCode.empty()) {
    MsgBox(kNoCompany, platform::kIconExclamation, "");
    return;
  }
  std::string bytes;
  const std::string path = RegisterPath(state.Text6, state.companyCode, state.accountingExtension);
  const TableRead read = ReadTable(path, bytes);
  if (read == TableRead::Failed) return;
  std::vector<std::string> lines;
  const long count = static_cast<long>(bytes.size() / kImportRecordLength);
  for (long n = 1; n <= count && lines.size() < static_cast<std::size_t>(kPickListSlots); ++n) {
    const std::string_view r = RecordOf(bytes, kImportRecordLength, n);
    if (!recordfiles::IsLiveRecord(r)) continue;
    const std::string_view date = CutField(r, 56, 6);
    lines.push_back(FitField(std::to_string(n), 5) + " " + std::string(CutField(date, 1, 2)) + "/" +
                    std::string(CutField(date, 3, 2)) + "/" + std::string(CutField(date, 5, 2)) + " " +
                    std::string(CutField(r, 71, 14)) + " " + std::string(CutField(r, 332, 34)) + " " +
                    std::string(CutField(r, 92, 12)));
  }
  if (lines.empty()) {
    MsgBox("Nessuna fattura importata per l'Azienda " + state.companyCode + " nell'esercizio " + state.accountingYear,
           platform::kIconInformation, "");
    return;
  }
  Pick(lines);
}

}  // namespace einvoice
