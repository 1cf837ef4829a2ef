/*
 * Turns the fixed-width bytes of an employee record into two lists of field texts and back again.
 * Cutting and joining both walk the generated field table and share one helper that forces a text
 * to an exact width. Lookups by field number go through an index built from that table on first
 * use. The pension rule works on cut texts; its record version cuts the four fields it needs and
 * puts one back.
 */
#include "employee/employee_record.h"

#include <array>

#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"

namespace employee {
namespace {

// Table rows by field number, built once from the generated table.
struct FieldIndex {
  // The braces start each slot at null, so a number without a table row, such as 49, is found as
  // null.
  std::array<const EmployeeField*, kMainFieldCount + 1> main{};
  std::array<const EmployeeField*, kExtraFieldCount + 1> extra{};
  FieldIndex() {
    for (const EmployeeField& f : EmployeeFieldTable()) {
      if (f.extra) {
        extra[static_cast<std::size_t>(f.index)] = &f;
      } else {
        main[static_cast<std::size_t>(f.index)] = &f;
      }
    }
  }
};

const FieldIndex& Index() {
  // Built on the first call and kept from then on; it holds addresses of table rows, so the table
  // must stay where it is.
  static const FieldIndex index;
  return index;
}

// Appends exactly `width` characters: with width 4, "AB" gains two blanks and "ABCDE" is cut to
// "ABCD".
void Fit(std::string& out, std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  out.append(text.substr(0, w));
  if (text.size() < w) out.append(w - text.size(), ' ');
}

const std::string& AreaOf(const std::vector<std::string>& area, int index) {
  // Static because a reference to it is returned when the area is too short; the join then writes
  // blanks for that field.
  static const std::string empty;
  return static_cast<std::size_t>(index) < area.size() ? area[static_cast<std::size_t>(index)]
                                                       : empty;
}

}  // namespace

const EmployeeField* FindEmployeeField(int index) {
  return index >= 1 && index <= kMainFieldCount ? Index().main[static_cast<std::size_t>(index)]
                                                : nullptr;
}

const EmployeeField* FindExtraEmployeeField(int index) {
  return index >= 1 && index <= kExtraFieldCount ? Index().extra[static_cast<std::size_t>(index)]
                                                 : nullptr;
}

int EmployeeFieldWidth(int index) {
  const EmployeeField* f = FindEmployeeField(index);
  return f ? f->width : 0;
}

int ExtraEmployeeFieldWidth(int index) {
  const EmployeeField* f = FindExtraEmployeeField(index);
  return f ? f->width : 0;
}

std::string EmployeeFieldText(std::string_view record, const EmployeeField& field) {
  const auto start = static_cast<std::size_t>(field.position - 1);
  std::string out;
  // The test guards substr, which throws when the start lies beyond the end of the text.
  Fit(out, start < record.size() ? record.substr(start) : std::string_view{}, field.width);
  return out;
}

void SplitEmployeeRecord(std::string_view record, std::vector<std::string>& fieldValues,
                         std::vector<std::string>& moreFieldValues) {
  if (fieldValues.size() < kMainFieldCount + 1) fieldValues.resize(kMainFieldCount + 1);
  if (moreFieldValues.size() < kExtraFieldCount + 1) moreFieldValues.resize(kExtraFieldCount + 1);
  for (const EmployeeField& f : EmployeeFieldTable()) {
    (f.extra ? moreFieldValues : fieldValues)[static_cast<std::size_t>(f.index)] =
        EmployeeFieldText(record, f);
  }
}

std::string JoinEmployeeFields(const std::vector<std::string>& fieldValues,
                               const std::vector<std::string>& moreFieldValues) {
  std::string out;
  out.reserve(kEmployeeJoinedLength);
  out.push_back('$');
  // `position` is not consulted here: a field lands after the widths before it, so the table must
  // run in record order without gaps.
  for (const EmployeeField& f : EmployeeFieldTable())
    Fit(out, AreaOf(f.extra ? moreFieldValues : fieldValues, f.index), f.width);
  return out;
}

std::string JoinEmployeeRecord(const std::vector<std::string>& fieldValues,
                               const std::vector<std::string>& moreFieldValues,
                               std::string_view original) {
  std::string out = JoinEmployeeFields(fieldValues, moreFieldValues);
  const std::string_view tail = original.size() > static_cast<std::size_t>(kEmployeeJoinedLength)
                                    ? original.substr(kEmployeeJoinedLength)
                                    : std::string_view{};
  // 6000 - 5265 leaves 735 characters to fill from the tail.
  Fit(out, tail, kEmployeeRecordLength - kEmployeeJoinedLength);
  return out;
}

std::string BlankEmployeeRecord() { return std::string(kEmployeeRecordLength, ' '); }

bool ApplySupplementaryPensionRule(std::vector<std::string>& fieldValues) {
  if (fieldValues.size() < 181) fieldValues.resize(kMainFieldCount + 1);
  const double sum = recordfiles::ReadAmount(fieldValues[177]) + recordfiles::ReadAmount(fieldValues[178]) +
                     recordfiles::ReadAmount(fieldValues[179]);
  // The sum is tested, not each amount, so amounts that cancel out exactly also blank the code.
  if (sum != 0.0) return false;
  fieldValues[176] = std::string(4, ' ');
  return true;
}

bool ApplySupplementaryPensionRuleToRecord(std::string& record) {
  std::vector<std::string> fieldValues(kMainFieldCount + 1);
  // The rule reads only these fields, so the rest of the scratch list stays empty.
  for (int i = 176; i <= 179; ++i) fieldValues[static_cast<std::size_t>(i)] = EmployeeFieldText(record, *FindEmployeeField(i));
  if (!ApplySupplementaryPensionRule(fieldValues)) return false;
  const EmployeeField& fund = *FindEmployeeField(176);
  recordfiles::PutField(record, fund.position, fund.width, fieldValues[176]);
  return true;
}

}  // namespace employee
