#pragma once
// A certification set: its code, its four archive files and their record lengths, and the
// archive table (record 2 of the front-page file). Every reader of a set code goes through
// ParseCuCode, and every archive path is built from the number it returns, so no text that
// is not a code 1 to 499 ever reaches a path.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace recordfiles {

// ---- The code ----

// The lowest and highest set codes.
inline constexpr int kFirstCuCode = 1;
inline constexpr int kLastCuCode = 499;

// The set code that `text` names: the text without the blanks around it must be one to
// three decimal digits naming a number 1 to 499 ("7", " 7 ", "007" and the "7  " that
// starts a pick line are 7). Anything else ("0", "500", "+7", "7a", "7.0", "1 2", "")
// names no set.
std::optional<int> ParseCuCode(std::string_view text);

// The code of the set being worked on: Context().currentCuCode when it holds a code
// exactly as a pick or a creation stores it, decimal digits without blanks or leading
// zeros ("7"); nothing otherwise ("", "07", "7 ", "0").
std::optional<int> CurrentCuCode();

// Makes `code` the set being worked on, stored as decimal digits ("7").
void SetCurrentCuCode(int code);

// ---- The archives ----

// One of the four archive files of a set: its name prefix and its record length.
struct CuArchiveFile {
  std::string_view prefix;
  int recordLength;
};
inline constexpr CuArchiveFile kFrontPageFile{"FCU", 1200};          // 1 front page, 2 archive table
inline constexpr CuArchiveFile kEmployeeFile{"DCU", 6000};           // employees
inline constexpr CuArchiveFile kSelfEmployedFile{"ACU", 800};        // self-employed workers
inline constexpr CuArchiveFile kWithholdingPaymentFile{"RCU", 300};  // withholding payments

// The four files, in the order a creation handles them.
inline constexpr std::array<CuArchiveFile, 4> kCuArchiveFiles{
    {kFrontPageFile, kEmployeeFile, kSelfEmployedFile, kWithholdingPaymentFile}};

// dataDrive + "\tevo\brask\" + taxYear + "\DATI\" + prefix + code + archiveExtension, the
// code as decimal digits. Empty (a path the record layer refuses) when `code` is not 1 to
// 499.
std::string CuArchivePath(const CuArchiveFile& file, int code);

// ---- The archive table: record 2 of the front-page file ----

inline constexpr long kArchiveTableRecordNumber = 2;
inline constexpr int kArchiveTableLength = 14;  // the characters the system writes

// The fields of the archive table, in record order.
enum class ArchiveTableField : int {
  kMark = 0,                    // "$"
  kCertificationType = 1,       // "1" employees, "2" self-employed, "3" both
  kMaxEmployees = 2,            // room for employee records
  kMaxSelfEmployed = 3,         // room for self-employed records
  kMaxWithholdingPayments = 4,  // withholding-payment records the 770 print scans
};
inline constexpr int kArchiveTableFieldCount = 4;  // the value fields, after the mark

struct ArchiveTablePlace {
  int position;  // 1-based
  int width;
};
// Indexed by ArchiveTableField.
inline constexpr std::array<ArchiveTablePlace, kArchiveTableFieldCount + 1> kArchiveTableFields{{
    {1, 1},   // mark
    {2, 1},   // certificationType
    {3, 4},   // maxEmployees
    {7, 4},   // maxSelfEmployed
    {11, 4},  // maxWithholdingPayments
}};

inline constexpr ArchiveTablePlace ArchiveTableFieldPlace(ArchiveTableField field) {
  return kArchiveTableFields[static_cast<std::size_t>(field)];
}

// The field's characters as stored: short or empty when the record ends early.
std::string_view ArchiveTableValue(std::string_view record, ArchiveTableField field);

// The field's numeric value (TextToNumber): blanks or a missing field read as 0.
double ArchiveTableNumber(std::string_view record, ArchiveTableField field);

// ---- Whether a front-page file holds a set ----

// A front-page file holds a set when record 1 is whole and live ("$" and 1199 more
// characters) and record 2, the archive table, follows it beginning with "$": what a
// creation writes before the file takes its name. Without them (0 bytes, zero bytes, a
// file cut short, an emptied front page) the file is damaged: a set that is never listed,
// shown or saved into, and that the deletion removes.
bool IsWholeFrontPage(std::string_view record1, std::string_view record2);

enum class FrontPageState {
  kMissing,     // no entry has the name
  kWhole,       // a regular file that holds a set
  kDamaged,     // a regular file that does not, or an entry that is no regular file (a link, a folder)
  kUnreadable,  // a regular file that could not be opened or read (access refused)
};
// What is at set `code`'s front-page file now, by the safe files' rules (no link followed).
// When it holds a set, `archiveTable` (when given) gets its record 2 as stored (the 14
// characters the system writes); otherwise it is emptied.
FrontPageState InspectFrontPage(int code, std::string* archiveTable = nullptr);

// The box for a damaged front-page file: it names the file as the system names it and
// says what the user can do.
std::string DamagedFrontPageMessage(int code);

// The boxes of a save into set `code` whose files are no longer those the page showed:
// deleted meanwhile ("La certificazione N non esiste: dati non memorizzati"), or deleted
// and created again, or replaced (another file now, which the save must not fill with the
// edits made on the old one).
std::string MissingSetMessage(int code);
std::string RecreatedSetMessage(int code);

}  // namespace recordfiles
