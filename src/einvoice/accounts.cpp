// The accounting product's archives as the invoice import reads them.
#include "einvoice/accounts.h"

#include <algorithm>

#include "recordfiles/fields.h"

namespace einvoice {
namespace {

using recordfiles::CutField;
using recordfiles::FitField;
using recordfiles::IsLiveRecord;
using recordfiles::TrimBoth;

// Builds the paths of the accounting archives and decodes their contents, which callers pass in as
// bytes already loaded; nothing here opens a file. The year file gives a year, the year gives the
// extension, and the company file gives the naming mode that the chart path depends on.
// Fixed-length records are then cut by number and turned into pick-list lines or a matching
// account. A line starts with its record number or code, so later steps can recover the choice
// from the text alone.
std::string Coge(std::string_view dataDrive) { return std::string(dataDrive) + "\\tevo\\coge\\"; }

// A plain range test, unlike std::isdigit, is defined for negative char values, which archive
// bytes above 127 can be.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The code is in the text, not in the array position: 6 and 7 are absent, so index 6 holds code 8.
// Codes take two characters, padded with a blank, before the equals sign.
const std::array<std::string_view, 10> kSaleTypes{
    "0 =Normale operazione di vendita",
    "1 =Cessioni beni ammortizzabili/passaggi interni",
    "2 =Cessioni ad operatori Sammarinesi",
    "3 =Cessioni intracomunitarie",
    "4 =Cessioni con iva sospesa",
    "5 =Cessioni Split Payment",
    "8 =Cessioni art.17,comma 6, lett.A",
    "9 =Cessioni art.17,comma 6, lett.A/bis",
    "10=Cessioni art.17,comma 6, lett.B",
    "11=Cessioni art.17,comma 6, lett.C",
};

// Positions and codes part after 8: index 9 holds code 21.
const std::array<std::string_view, 13> kPurchaseTypes{
    "0 =Altri acquisti ed importazioni",
    "1 =Acquisti di beni ammortizzabili",
    "2 =Acquisti di beni non ammortizzabili",
    "3 =Acquisti per la rivendita/prod.beni e servizi",
    "4 =Acq.intracomunitari Art.40 c,4bis,5,6,8, DL 331/93",
    "5 =Acquisti Art.17 c.3 Op.art.74",
    "6 =Acquisti da agricoltori esonerati",
    "7 =S.MARINO Acquisti senza pagamento IVA",
    "8 =S.MARINO Acquisti con pagamento IVA",
    "21=Acquisti servizi art.17,comma 6 lett.A",
    "22=Acquisti servizi art.17,comma 6 lett.A/bis",
    "23=Acquisti servizi art.17,comma 6 lett.B",
    "24=Acquisti servizi art.17,comma 6 lett.C",
};

const std::array<std::string_view, 2> kVentilationLines{
    "0 = Operazione esclusa dalla Ventilazione Corrispettivi",
    "1 = Operazione che rientra nel Monte Acquisti per la Ventilazione dei Corrispettivi",
};

std::string AccountingYearPath(std::string_view dataDrive) { return std::string(dataDrive) + "\\Wtevo\\anno1.dat"; }

// Drops the first digit of the year: "2018" gives ".018". A text under four characters gives an
// empty extension.
std::string AccountingExtension(std::string_view year) {
  if (year.size() < 4) return {};
  return "." + std::string(year.substr(1, 3));
}

// Only the first four bytes count, and all must be digits; anything after them is ignored.
std::string AccountingYearOf(std::string_view yearFile) {
  if (yearFile.size() < 4 || !std::all_of(yearFile.begin(), yearFile.begin() + 4, IsDigit)) return {};
  return std::string(yearFile.substr(0, 4));
}

// Drive "C:", code 7 and extension ".018" give C:\tevo\coge\7\dittg7.018.
std::string CompanyFilePath(std::string_view dataDrive, int code, std::string_view extension) {
  const std::string k = std::to_string(code);
  return Coge(dataDrive) + k + "\\dittg" + k + std::string(extension);
}

// The mode is the one ReadCompanyData takes from the company file. A value other than the two
// known ones yields an empty path, which callers must tell apart from a real one.
std::string ChartPath(std::string_view dataDrive, std::string_view code, std::string_view extension, int mode) {
  const std::string base = Coge(dataDrive) + std::string(code) + "\\sottg" + std::string(code);
  if (mode == kChartWithExtension) return base + std::string(extension);
  if (mode == kChartWithoutExtension) return base;
  return {};
}

std::string PostingReasonPath(std::string_view dataDrive) { return Coge(dataDrive) + "causa"; }
std::string VatCodePath(std::string_view dataDrive) { return Coge(dataDrive) + "peivg"; }

std::string RegisterPath(std::string_view dataDrive, std::string_view code, std::string_view extension) {
  return Coge(dataDrive) + std::string(code) + "\\imfe" + std::string(code) + std::string(extension);
}

// Records count from 1: with length 300, record 2 starts at offset 300. An empty result means a
// bad argument or the end of the file, and the loops below stop on it. The last record may be
// shorter than recordLength. The view points into the file's bytes, so these must outlive it.
std::string_view RecordOf(std::string_view file, int recordLength, long n) {
  if (n < 1 || recordLength < 1) return {};
  const auto start = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(recordLength);
  if (start >= file.size()) return {};
  return file.substr(start, static_cast<std::size_t>(recordLength));
}

// Names and codes come from record 1, which must be live; the naming mode comes from record 10.
std::optional<CompanyData> ReadCompanyData(std::string_view companyFile) {
  const std::string_view first = RecordOf(companyFile, kCompanyRecordLength, 1);
  if (!IsLiveRecord(first)) return std::nullopt;
  CompanyData data;
  data.name = FitField(CutField(first, 3, 34), 34);
  data.vat = FitField(CutField(first, 150, 11), 11);
  data.taxCode = FitField(CutField(first, 134, 16), 16);
  const std::string_view mode = CutField(RecordOf(companyFile, kCompanyRecordLength, 10), 178, 1);
  // A file too short to reach this byte leaves the flag and the mode as CompanyData initialises
  // them; a byte other than 0 or 1 sets the flag but not the mode.
  if (!mode.empty()) {
    data.representativeRecordPresent = true;
    const auto byte = static_cast<unsigned char>(mode[0]);
    if (byte == 0) data.chartNamingMode = kChartWithExtension;
    if (byte == 1) data.chartNamingMode = kChartWithoutExtension;
  }
  return data;
}

std::optional<std::string> CompanyPickLine(int code, std::string_view companyFile) {
  const std::string_view first = RecordOf(companyFile, kCompanyRecordLength, 1);
  if (!IsLiveRecord(first)) return std::nullopt;
  return FitField(std::to_string(code), 3) + " " + FitField(CutField(first, 3, 34), 34);
}

// Lists live records whose kind byte is zero, numbered by their place in the chart, so skipped
// records leave gaps in the numbers.
std::vector<std::string> SubAccountLines(std::string_view chart, bool* more) {
  std::vector<std::string> lines;
  if (more) *more = false;
  for (long r = 1; r <= kMaxSubAccounts; ++r) {
    const std::string_view record = RecordOf(chart, kSubAccountRecordLength, r);
    if (record.empty()) break;
    const std::string_view kind = CutField(record, 62, 1);
    if (!IsLiveRecord(record) || kind.empty() || kind[0] != '\0') continue;
    // Tested only once a further record has qualified, so a list that is exactly full with nothing
    // after it leaves more false.
    if (lines.size() == static_cast<std::size_t>(kPickListSlots)) {
      if (more) *more = true;
      break;
    }
    lines.push_back(FitField(std::to_string(r), 4) + " " + FitField(CutField(record, 4, 34), 34));
  }
  return lines;
}

// Returns the first live account with this VAT number: direction 0 accepts kind 1, direction 1
// accepts kind 2.
std::optional<PartyAccount> FindPartyAccount(std::string_view chart, std::string_view vat, int direction) {
  vat = TrimBoth(vat);
  // A blank number is refused here because it would equal the trimmed blank field of an account
  // without one.
  if (vat.empty() || (direction != 0 && direction != 1)) return std::nullopt;
  const char otherSide = direction == 0 ? '\2' : '\1';
  for (long r = 1; r <= kMaxLookupSubAccounts; ++r) {
    const std::string_view record = RecordOf(chart, kSubAccountRecordLength, r);
    if (record.empty()) break;
    const std::string_view kind = CutField(record, 62, 1);
    if (!IsLiveRecord(record) || kind.empty()) continue;
    if ((kind[0] != '\1' && kind[0] != '\2') || kind[0] == otherSide) continue;
    if (TrimBoth(CutField(record, 77, 11)) != vat) continue;
    return PartyAccount{r, FitField(CutField(record, 4, 34), 34), FitField(CutField(record, 436, 3), 3)};
  }
  return std::nullopt;
}

// Record 5 becomes " 5  " plus its description, record 12 " 12  ". PostingReasonCode and
// PostingReasonDescription rely on this layout, so change all three together.
std::vector<std::string> PostingReasonLines(std::string_view table) {
  std::vector<std::string> lines;
  for (long r = 1; r <= kMaxPostingReasons; ++r) {
    const std::string_view record = RecordOf(table, kPostingReasonRecordLength, r);
    if (record.empty()) break;
    if (!IsLiveRecord(record)) continue;
    lines.push_back(" " + std::to_string(r) + "  " + FitField(CutField(record, 2, 13), 13));
  }
  return lines;
}

// The leading blank stays in the code, and a one-digit number also brings a trailing one: " 5 "
// against " 12".
std::string PostingReasonCode(std::string_view line) { return std::string(CutField(line, 1, 3)); }

std::string PostingReasonDescription(std::string_view line) {
  // A blank, one or two digits, two blanks: the description starts after them.
  std::size_t digits = 0;
  while (1 + digits < line.size() && IsDigit(line[1 + digits])) ++digits;
  // Positions count from 1, so one digit puts the description at 5 and two digits at 6.
  return std::string(CutField(line, static_cast<int>(digits) + 4, 13));
}

std::vector<std::string> VatCodeLines(std::string_view table) {
  const std::string_view first = RecordOf(table, kVatTableRecordLength, 1);
  std::vector<std::string> lines;
  for (int i = 1; i <= kVatCodeCount; ++i) {
    // Slots are 15 bytes apart and 14 are read: code 201 starts at position 2, code 202 at 17.
    // Blank slots are listed too, keeping line and code in step.
    lines.push_back(std::to_string(200 + i) + " " + FitField(CutField(first, 15 * i - 13, 14), 14));
  }
  return lines;
}

// Surrounding blanks are allowed, but exactly three digits must remain: " 207 " passes, "0207" and
// "216" do not.
bool IsVatCode(std::string_view text) {
  text = TrimBoth(text);
  if (text.size() != 3 || !std::all_of(text.begin(), text.end(), IsDigit)) return false;
  const int code = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
  return code >= 201 && code <= 215;
}

}  // namespace einvoice
