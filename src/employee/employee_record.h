#pragma once
// The employee record: 6000 single-byte characters, one record per employee in a set's
// employee file (prefix DCU, record length 6000). Position 1 is the live mark "$";
// positions 2-4117 hold fields 1-48 and 50-500 (there is no field 49), positions
// 4118-5265 the extra fields x1-x104; positions 5266-6000 belong to no field.
//
// This is the one home of the field table: every employee page and the telematic file
// builder cut the record with it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recordfiles/certset.h"

namespace employee {

inline constexpr int kEmployeeRecordLength = recordfiles::kEmployeeFile.recordLength;
// "$" and the 603 fields: what a join writes.
inline constexpr int kEmployeeJoinedLength = 5265;
inline constexpr int kEmployeeFieldCount = 603;
inline constexpr int kMainFieldCount = 500;   // fieldValues(1..500), 49 unused
inline constexpr int kExtraFieldCount = 104;  // moreFieldValues(1..104)

enum class EmployeeFieldKind { kText, kAmount, kNumber, kDate };

struct EmployeeField {
  bool extra;        // true: moreFieldValues(index); false: fieldValues(index)
  int index;         // 1..500 (not 49), or 1..104 for an extra field
  int position;      // 1-based position in the record
  int width;
  EmployeeFieldKind kind;
  std::string_view element;  // telematic element written from it; a note where one field
                             // feeds several elements or shares one; empty when none
  std::string_view window;   // the window whose caption names the field, or empty
  std::string_view caption;  // that caption (code page 1252), or empty
};

// All 603 fields in record order (generated table).
std::span<const EmployeeField> EmployeeFieldTable();

// The field i of fieldValues (nullptr for 49 or out of range), and the extra field xi.
const EmployeeField* FindEmployeeField(int index);
const EmployeeField* FindExtraEmployeeField(int index);

// The width of field i / extra field xi; 0 where there is no such field.
int EmployeeFieldWidth(int index);
int ExtraEmployeeFieldWidth(int index);

// The field's text in a record, exactly `width` characters: characters the record lacks
// (a record that ends early or was never written) count as blanks.
std::string EmployeeFieldText(std::string_view record, const EmployeeField& field);

// Cuts a record into the two areas (each at least 501 and 105 elements; they grow if
// shorter). Elements that are not fields (0, 49 and beyond the table) are not touched.
void SplitEmployeeRecord(std::string_view record, std::vector<std::string>& fieldValues,
                         std::vector<std::string>& moreFieldValues);

// The 5265 characters a save writes: "$" and every field fitted to its width (blank-padded
// or cut), so no area can move a later field.
std::string JoinEmployeeFields(const std::vector<std::string>& fieldValues,
                               const std::vector<std::string>& moreFieldValues);

// A whole 6000-character record: the join above, then positions 5266-6000 taken from
// `original` (blanks where it is shorter).
std::string JoinEmployeeRecord(const std::vector<std::string>& fieldValues,
                               const std::vector<std::string>& moreFieldValues,
                               std::string_view original);

// The record a deletion writes: 6000 blanks.
std::string BlankEmployeeRecord();

// Amount and number fields are read with recordfiles::ReadAmount.

// The employee pages' rule right after a split: when fields 177, 178 and 179 add up to
// exactly 0, field 176 (the supplementary-pension fund code) becomes 4 blanks.
// Returns true when it blanked the field.
bool ApplySupplementaryPensionRule(std::vector<std::string>& fieldValues);
// The same rule on a record's bytes: field 176 in place.
bool ApplySupplementaryPensionRuleToRecord(std::string& record);

// The same steps on the shared work areas (needs the record-file layer):
// readBuffer(currentChannel) -> Record().fieldValues / moreFieldValues.
void SplitEmployeeRecord();
// currentChannel := 1; writeBuffer(1) := JoinEmployeeFields of the shared areas, so
// WriteRecord replaces positions 1-5265 and leaves the rest of the record as the file holds it.
void JoinEmployeeRecord();

}  // namespace employee
