#pragma once
// The archives of the sibling accounting product that the invoice import reads: the
// accounting year file, the company files, the chart of accounts, the posting reasons and
// the VAT codes, with the lines their pickers offer. Paths are system paths on dataDrive;
// texts are code page 1252 bytes. The archives are only read: nothing here creates them.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace einvoice {

inline constexpr int kCompanyRecordLength = 600;
inline constexpr int kSubAccountRecordLength = 500;
inline constexpr int kPostingReasonRecordLength = 100;
inline constexpr int kVatTableRecordLength = 600;
inline constexpr int kYearRecordLength = 10;
inline constexpr int kMaxCompanyCode = 499;
inline constexpr int kMaxSubAccounts = 8000;        // records offered by the sub-account picker
inline constexpr int kMaxLookupSubAccounts = 6000;  // records searched for the customer or supplier
inline constexpr int kMaxPostingReasons = 99;
inline constexpr int kVatCodeCount = 15;            // codes 201 to 215
inline constexpr int kPickListSlots = 2000;

// Chart naming modes: the chart of accounts is named with the accounting extension (0) or
// without (1); kNoChart when the company file does not say (too short, or another code).
inline constexpr int kChartWithExtension = 0;
inline constexpr int kChartWithoutExtension = 1;
inline constexpr int kNoChart = -1;

// dataDrive + "\Wtevo\anno1.dat".
std::string AccountingYearPath(std::string_view dataDrive);
// "." + characters 2 to 4 of the year (".019" for 2019).
std::string AccountingExtension(std::string_view year);
// The accounting year of the year file's bytes: its first four characters when they are
// four digits, else empty.
std::string AccountingYearOf(std::string_view yearFile);

// dataDrive + "\tevo\coge\" + k + "\dittg" + k + extension.
std::string CompanyFilePath(std::string_view dataDrive, int code, std::string_view extension);
// The chart of accounts of company `code` in naming mode 0 or 1; empty for another mode.
std::string ChartPath(std::string_view dataDrive, std::string_view code, std::string_view extension, int mode);
std::string PostingReasonPath(std::string_view dataDrive);  // \tevo\coge\causa
std::string VatCodePath(std::string_view dataDrive);        // \tevo\coge\peivg
// dataDrive + "\tevo\coge\" + code + "\imfe" + code + extension.
std::string RegisterPath(std::string_view dataDrive, std::string_view code, std::string_view extension);

// Record `n` (1-based) of a file's bytes: the bytes it holds, shorter or empty where the
// file ends inside or before it.
std::string_view RecordOf(std::string_view file, int recordLength, long n);

// The company record's fields (record 1) and its chart naming mode (record 10, byte 178).
struct CompanyData {
  std::string name;     // 34, as stored
  std::string vat;      // 11, as stored
  std::string taxCode;  // 16, as stored
  int chartNamingMode = kNoChart;
  bool representativeRecordPresent = false;  // the file reaches byte 178 of record 10
};
// Nothing when record 1 is not live.
std::optional<CompanyData> ReadCompanyData(std::string_view companyFile);
// The company list line: the code left-aligned in 3 characters, a blank and the 34
// characters of the name; nothing when record 1 is not live.
std::optional<std::string> CompanyPickLine(int code, std::string_view companyFile);

// The sub-account picker's lines: the live ordinary (kind 0) sub-accounts among records
// 1..8000, each the record number left-aligned in 4 characters, a blank and the 34
// characters of the description; at most kPickListSlots lines, `more` set when there
// were more.
std::vector<std::string> SubAccountLines(std::string_view chart, bool* more);

// The customer (sale) or supplier (purchase) whose VAT number, the 11 characters at
// position 77 without surrounding blanks, is `vat` (not empty), among the live records
// 1..6000 of kind 1 or 2 that are not of the other side: the first in record order.
struct PartyAccount {
  long record = 0;
  std::string description;     // 34 characters from position 4
  std::string counterAccount;  // 3 characters from position 436
};
std::optional<PartyAccount> FindPartyAccount(std::string_view chart, std::string_view vat, int direction);

// The posting-reason picker's lines: each live record r of 1..99 as a blank, r, two blanks
// and the 13 characters of the description from position 2.
std::vector<std::string> PostingReasonLines(std::string_view table);
// The code (first 3 characters) and the description (where it starts in the line, 13
// characters) of a posting-reason line.
std::string PostingReasonCode(std::string_view line);
std::string PostingReasonDescription(std::string_view line);

// The VAT-code picker's 15 lines: code 200 + i, a blank and the 14 characters from
// position 15 * i - 13 of record 1.
std::vector<std::string> VatCodeLines(std::string_view table);
// Whether a text (blanks around it ignored) is one of the codes 201..215.
bool IsVatCode(std::string_view text);

// The fixed lists.
extern const std::array<std::string_view, 10> kSaleTypes;
extern const std::array<std::string_view, 13> kPurchaseTypes;
extern const std::array<std::string_view, 2> kVentilationLines;

}  // namespace einvoice
