/*
 * Lists the companies found on disk, reads the records of a chosen one, and turns them into
 * front-page fields. ListCompanyLines gives the pick lines, ReadCompanyRecords fetches the raw
 * records, and ApplyCompanyData works on those records without touching the disk. The file access
 * goes through one channel and the record layer's shared state, so a file is closed before the
 * next is opened. The source number decides the path, the representative's record and some field
 * positions.
 */
#include "frontpage/company_import.h"

#include <algorithm>

#include "frontpage/frontpage_store.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "recordfiles/basew1.h"
#include "recordfiles/numbers.h"

using namespace recordfiles;

namespace frontpage {

namespace {

constexpr int kCompanyChannel = 2;

// Record-1 positions and widths common to both layouts.
constexpr int kFirmNamePos = 3, kFirmNameWidth = 34;
// Positions count from 1 and these fields adjoin: the name's 34 characters from 3 end at 36, the
// address runs from 37 to 60, and the postal code starts at 61.
constexpr int kAddressPos = 37, kAddressWidth = 24;
constexpr int kPostalCodePos = 61, kPostalCodeWidth = 5;
constexpr int kMunicipalityPos = 66, kMunicipalityWidth = 16;
constexpr int kProvincePos = 82, kProvinceWidth = 2;
constexpr int kFiscalCodePos = 134, kFiscalCodeWidth = 16;
constexpr int kVatNumberPos = 150, kVatNumberWidth = 11;
constexpr int kEmailPos = 260, kEmailWidth = 35;
// Only the widths are common here; the positions differ by layout and are chosen in
// ApplyCompanyData.
constexpr int kActivityWidth = 6, kTelephoneWidth = 12;

// Representative record.
constexpr int kRepFiscalCodePos = 14, kRepFiscalCodeWidth = 16;
constexpr int kRepSurnamePos = 30, kRepSurnameWidth = 24;
constexpr int kRepFirstNamePos = 54, kRepFirstNameWidth = 24;
constexpr int kRoleCodePos = 177;

// The two payroll sources share one record layout; the accounting source has its own.
bool IsPayroll(int source) { return source == kPayrollSource || source == kSeamenPayrollSource; }

std::string Cut(std::string_view record, int pos, int width) { return std::string(CutField(record, pos, width)); }

// Reads record n of an existing file on the company channel: false when the open or the
// read fails (the record layer has shown why).
bool ReadCompanyRecord(long n, std::string& out) {
  // ReadRecord takes no arguments: the channel and record number must be set in the shared state
  // first, and the text comes back in that channel's buffer.
  Channels().currentChannel = kCompanyChannel;
  Channels().currentRecord = n;
  if (!ReadRecord()) return false;
  out = Channels().readBuffer[kCompanyChannel];
  return true;
}

bool OpenCompanyFile(const std::string& path) {
  // A missing file is turned away before the channel is set up, so no open is tried on it.
  if (!platform::FileExists(path)) return false;
  Context().workPath = path;
  SetChannel(kCompanyChannel, path, kCompanyRecordLength);
  return OpenChannelForRead();
}

}  // namespace

int CompanyImportSource(std::string_view box24) {
  const long v = recordfiles::ReadWholeNumber(box24);
  return (v >= 1 && v <= 3) ? static_cast<int>(v) : 0;
}

// Only source 1 goes up to 999; the seamen's payroll stops at 499 like accounting.
int CompanyNumberLimit(int source) { return source == kPayrollSource ? 999 : 499; }

// Source 1 with k = 12 gives the data drive, then \tevo\paghe\12\dittp12 and the archive
// extension. A source other than 1 or 2 falls into the accounting path, so callers check the range
// themselves.
std::string CompanyFilePath(int source, int k) {
  const std::string number = std::to_string(k);
  std::string folder, file;
  switch (source) {
    case kPayrollSource: folder = "\\tevo\\paghe\\"; file = "\\dittp"; break;
    case kSeamenPayrollSource: folder = "\\tevo\\pagmar\\"; file = "\\dittp"; break;
    default: folder = "\\tevo\\coge\\"; file = "\\dittg"; break;
  }
  return Context().dataDrive + folder + number + file + number + Context().archiveExtension;
}

int RepresentativeRecordNumber(int source) { return IsPayroll(source) ? 7 : 10; }

std::string CompanyLine(int k, std::string_view companyRecord) {
  return FitField(std::to_string(k), 3) + " " + Cut(companyRecord, kFirmNamePos, kFirmNameWidth);
}

std::vector<std::string> ListCompanyLines(int source) {
  std::vector<std::string> lines;
  // Without this test an unknown source would list the accounting companies, through the default
  // path.
  if (source < kPayrollSource || source > kAccountingSource) return lines;
  const int limit = CompanyNumberLimit(source);
  for (int k = 1; k <= limit; ++k) {
    const std::string path = CompanyFilePath(source, k);
    if (!platform::FileExists(path)) continue;
    std::string record;
    const bool ok = OpenCompanyFile(path) && ReadCompanyRecord(1, record);
    // Closed after a failed open or read too, because the next number uses the same channel.
    CloseChannel(kCompanyChannel);
    if (ok && IsLiveRecord(record)) lines.push_back(CompanyLine(k, record));
  }
  return lines;
}

// Cuts at the first hyphen, or at the first blank from position 4 on, so that a short prefix stays
// with the surname: "DE ROSSI MARIO" passes over the blank at 3 and cuts at 9, giving "DE ROSSI"
// and "MARIO". The separator itself is dropped.
std::pair<std::string, std::string> SplitFirmName(std::string_view firmName) {
  // Fitting to 34 characters first keeps the index and the cuts below in range for a short name.
  const std::string name = FitField(firmName, kFirmNameWidth);
  for (int j = 1; j <= 24; ++j) {
    const char c = name[j - 1];
    if (c == '-' || (c == ' ' && j >= 4)) {
      return {FitField(std::string_view(name).substr(0, j - 1), 24), FitField(std::string_view(name).substr(j, 24), 24)};
    }
  }
  // With no separator in the first 24 characters, the name is cut by width: 24, then the remaining
  // 10.
  return {name.substr(0, 24), FitField(std::string_view(name).substr(24, 10), 24)};
}

std::string RoleCodeText(std::string_view representativeRecord) {
  const std::string_view b = CutField(representativeRecord, kRoleCodePos, 1);
  // The role is the byte's numeric value, not a digit: a byte of 5 gives "05", while the character
  // '5' (53) gives the empty text.
  const int r = b.empty() ? 0 : static_cast<unsigned char>(b[0]);
  if (r < 1 || r > 15) return "";
  return (r < 10 ? "0" : "") + std::to_string(r);
}

bool IsCompanyRecord(std::string_view companyRecord) {
  const std::string_view b = CutField(companyRecord, 2, 1);
  return !b.empty() && b[0] == '\x01';
}

std::optional<CompanyRecords> ReadCompanyRecords(int source, int k) {
  const std::string path = CompanyFilePath(source, k);
  if (!platform::FileExists(path)) {
    platform::MsgBox("Archivio della ditta " + std::to_string(k) + " non trovato: nessun dato prelevato");
    return std::nullopt;
  }
  CompanyRecords records;
  bool ok = OpenCompanyFile(path) && ReadCompanyRecord(1, records.company);
  // An individual firm from a payroll source has no representative read. ApplyCompanyData leaves
  // out the same case, so the two conditions must change together.
  if (ok && (source == kAccountingSource || IsCompanyRecord(records.company))) {
    ok = ReadCompanyRecord(RepresentativeRecordNumber(source), records.representative);
  }
  // The channel is released on success and failure alike, before a message can hold up the
  // program.
  CloseChannel(kCompanyChannel);
  if (!ok) {
    platform::MsgBox("Lettura della ditta " + std::to_string(k) + " non riuscita: nessun dato prelevato");
    return std::nullopt;
  }
  return records;
}

CompanyImportResult ApplyCompanyData(int source, int k, int certificationType, const CompanyRecords& records,
                                     const CompanyChecks& checks, FrontPageFields& fields) {
  CompanyImportResult result;
  const std::string_view company = records.company;
  const bool payroll = IsPayroll(source);
  // Each field goes through here, so it is fitted to its width and also reported in setFields.
  auto set = [&](int field, std::string_view text) {
    fields[field] = FitField(text, FrontPageFieldWidth(field));
    result.setFields.push_back(field);
  };

  const bool isCompany = IsCompanyRecord(company);
  set(1, "0");
  set(2, isCompany ? "S" : "D");
  set(3, isCompany ? Cut(company, kVatNumberPos, kVatNumberWidth) : Cut(company, kFiscalCodePos, kFiscalCodeWidth));
  // Only the first digit is kept.
  if (payroll) set(4, std::to_string(certificationType).substr(0, 1));

  const std::string firmName = Cut(company, kFirmNamePos, kFirmNameWidth);
  if (isCompany) {
    // A company's name is cut by width alone, 24 characters and the remaining 10, where an
    // individual's is cut at a separator.
    const std::string name = FitField(firmName, kFirmNameWidth);
    set(5, name.substr(0, 24));
    set(6, name.substr(24));
  } else {
    const auto [surname, firstName] = SplitFirmName(firmName);
    set(5, surname);
    set(6, firstName);
  }
  set(7, Cut(company, payroll ? 295 : 236, kTelephoneWidth));
  set(8, Cut(company, kEmailPos, kEmailWidth));
  set(24, std::to_string(source));
  if (payroll) set(25, std::to_string(k));
  set(27, Cut(company, payroll ? 238 : 224, kActivityWidth));
  set(28, Cut(company, kMunicipalityPos, kMunicipalityWidth));
  set(29, Cut(company, kProvincePos, kProvinceWidth));
  set(30, Cut(company, kPostalCodePos, kPostalCodeWidth));
  set(31, Cut(company, kAddressPos, kAddressWidth));
  if (!payroll) set(44, std::to_string(k));

  if (payroll) {
    // The check sees field 3 as the page will show it, 16 characters long.
    const std::function<bool(const std::string&)>& check = isCompany ? checks.vatNumber : checks.fiscalCode;
    // An unset check counts as passed. A rejected code stays in field 3 and the import goes on;
    // only the flag tells the caller.
    if (check && !check(fields[3])) result.codeRejected = true;
  }

  // For an individual payroll firm, fields 9, 10, 12 and 13 keep their former content and are not
  // reported.
  if (!payroll || isCompany) {
    const std::string_view rep = records.representative;
    set(9, Cut(rep, kRepFiscalCodePos, kRepFiscalCodeWidth));
    set(10, RoleCodeText(rep));
    set(12, Cut(rep, kRepSurnamePos, kRepSurnameWidth));
    set(13, Cut(rep, kRepFirstNamePos, kRepFirstNameWidth));
  }
  // Fields are not set in number order: for accounting, 44 comes before 9.
  std::sort(result.setFields.begin(), result.setFields.end());
  return result;
}

}  // namespace frontpage
