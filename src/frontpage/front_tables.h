#pragma once
// The read-only tables the front-page windows offer in their pick lists: the activity
// codes (ateco.dat), the intermediaries (SOGGETO), the representative's role codes and
// the commitment types. ateco.dat and SOGGETO come from sibling products: they are never
// created here, and a missing one is reported.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontpage {

inline constexpr int kAtecoRecordLength = 80;
inline constexpr int kIntermediaryRecordLength = 500;
inline constexpr int kAtecoLineLimit = 2000;

// dataDrive\tevo\brask\2018\ateco.dat (the year folder is fixed here).
std::string AtecoPath();

// The pick line of an activity record: code (3-8), " - ", description (9-58).
std::string AtecoLine(std::string_view record);

// The lines of the live records from record 1 up to the first that does not begin with
// "$" or the end of the file, at most kAtecoLineLimit. nullopt, with a message, when the
// table is missing or cannot be read.
std::optional<std::vector<std::string>> ReadAtecoLines();

// dataDrive\tevo\tabcom\SOGGETO
std::string IntermediaryTablePath();

struct IntermediaryData {
  std::string supplierType;  // 2
  std::string fiscalCode;    // 16
  std::string email;         // 45
  std::string mobilePhone;   // 11
  std::string displayName;   // company name, or surname and first name (44)
};
IntermediaryData ParseIntermediary(std::string_view record);

// The pick line of intermediary n: n in two digits, a blank, the display name.
std::string IntermediaryLine(int n, std::string_view record);

// Lines of the live intermediaries among records 1..99. nullopt, with a message, when the
// table is missing.
std::optional<std::vector<std::string>> ListIntermediaryLines();

// Record n (1..99) of the table; nullopt when the table is missing (reported when
// `reportMissing`) or the read failed. A record beyond the end reads as empty.
std::optional<std::string> ReadIntermediaryRecord(int n, bool reportMissing);

// The fifteen lines of the representative's role codes (code page 1252 text).
const std::array<std::string, 15>& RoleCodeLines();

// A role code as page 1 saves it: a single digit 1 to 9 (blanks around it aside) takes the
// leading zero the list writes ("1" is "01"); any other text stays as typed.
std::string PaddedRoleCode(std::string_view typed);

// The two commitment-type lines and the description of a type ("1" or "2"; else empty).
const std::array<std::string, 2>& CommitmentLines();
std::string CommitmentDescription(std::string_view type);

}  // namespace frontpage
