#pragma once
// Filling page 1 of the front page from the company files of the sibling payroll and
// accounting products. These files belong to those products: they are only read, never
// created or written.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recordfiles/frontpage_record.h"

namespace frontpage {

inline constexpr int kCompanyRecordLength = 600;
inline constexpr int kPayrollSource = 1;
inline constexpr int kSeamenPayrollSource = 2;
inline constexpr int kAccountingSource = 3;

// The source that box 24 names: 1, 2 or 3 by its numeric value; 0 for anything else.
int CompanyImportSource(std::string_view box24);

// The highest company number a source lists: 999 for payroll, 499 for the others.
int CompanyNumberLimit(int source);

// dataDrive\tevo\paghe\<k>\dittp<k><ext>, \tevo\pagmar\... or \tevo\coge\<k>\dittg<k><ext>.
std::string CompanyFilePath(int source, int k);

// The representative's record number: 7 in a payroll file, 10 in an accounting file.
int RepresentativeRecordNumber(int source);

// The pick line of company k: k left-aligned in 3, a blank, positions 3-36 as stored.
std::string CompanyLine(int k, std::string_view companyRecord);

// The pick lines of the live companies of a source, in the order of k. Files that do not
// exist are skipped without being created; a file that cannot be read is skipped too.
std::vector<std::string> ListCompanyLines(int source);

// The name of an individual firm cut into surname and first name, each 24 characters.
std::pair<std::string, std::string> SplitFirmName(std::string_view firmName);

// The codice carica of the representative record's role byte (position 177): "01".."15"
// for the values 1 to 15, the empty text for 0 and for any value outside the list.
std::string RoleCodeText(std::string_view representativeRecord);

// True when byte 2 of the company record holds the value 1 (a company).
bool IsCompanyRecord(std::string_view companyRecord);

struct CompanyRecords {
  std::string company;         // record 1
  std::string representative;  // record 7 or 10; empty when not read or not reached
};

// Reads company k's record 1 and, where the import uses it, its representative record.
// nullopt, with a message, when the file no longer exists or a read fails: the page then
// keeps what it shows.
std::optional<CompanyRecords> ReadCompanyRecords(int source, int k);

// The checks run on the agent's code for the payroll sources; each shows its own message
// and returns false for a wrong code.
struct CompanyChecks {
  std::function<bool(const std::string&)> fiscalCode;
  std::function<bool(const std::string&)> vatNumber;
};

struct CompanyImportResult {
  std::vector<int> setFields;  // the front-page fields the import filled, in field order
  bool codeRejected = false;   // a check found field 3 wrong: the focus goes to box 3
};

// Turns the records of company k into front-page fields. `certificationType` is the set's
// type from its archive table (field 4, payroll sources only).
CompanyImportResult ApplyCompanyData(int source, int k, int certificationType, const CompanyRecords& records,
                                     const CompanyChecks& checks, recordfiles::FrontPageFields& fields);

}  // namespace frontpage
