// Record D: the DA elements of the withholding agent, the employee and the delivery.
#include "telematic/employee_records.h"

namespace telematic {
namespace {

// The agent (front page) and the employee.
constexpr ElementRow kDaRows[] = {
    {"DA001001", Source::Front, 3, Encoding::Text, 0, When::Always},
    {"DA001002", Source::Front, 5, Encoding::LongText, 0, When::Always},
    {"DA001003", Source::Front, 6, Encoding::LongText, 0, When::NotBlank},
    {"DA001004", Source::Front, 28, Encoding::LongText, 0, When::Always},
    {"DA001005", Source::Front, 29, Encoding::Text, 0, When::Always},
    {"DA001006", Source::Front, 30, Encoding::Text, 0, When::Positive},
    {"DA001007", Source::Front, 31, Encoding::LongText, 0, When::Always},
    {"DA001008", Source::Front, 7, Encoding::Text, 0, When::Positive},
    {"DA001009", Source::Front, 8, Encoding::TrimmedLongText, 0, When::NotBlank},
    {"DA001010", Source::Front, 27, Encoding::Text, 0, When::Positive},
    {"DA001011", Source::Front, 32, Encoding::Text, 0, When::Positive},
    {"DA002001", Source::Field, 1, Encoding::TaxCode, 0, When::Always},
    {"DA002002", Source::Field, 2, Encoding::LongText, 0, When::Always},
    {"DA002003", Source::Field, 3, Encoding::LongText, 0, When::Always},
    {"DA002004", Source::Field, 4, Encoding::Text, 0, When::Always},
    {"DA002005", Source::Field, 5, Encoding::RightAligned, 8, When::Always},
    {"DA002006", Source::Field, 6, Encoding::LongText, 0, When::Always},
    {"DA002007", Source::Field, 7, Encoding::CapitalText, 0, When::Always},
    {"DA002008", Source::Field, 8, Encoding::Text, 0, When::NotBlank},
    {"DA002009", Source::Field, 9, Encoding::RightAligned, 1, When::Positive},  // first character
    {"DA002010", Source::Field, 10, Encoding::RightAligned, 1, When::OneOrTwo},
    {"DA002020", Source::Field, 11, Encoding::LongText, 0, When::Always},
    {"DA002021", Source::Field, 12, Encoding::CapitalText, 0, When::Always},
    {"DA002022", Source::Field, 13, Encoding::CapitalText, 0, When::Always},
    {"DA002024", Source::Field, 14, Encoding::LongText, 0, When::Always},
    {"DA002025", Source::Field, 15, Encoding::CapitalText, 0, When::Always},
    {"DA002026", Source::Field, 16, Encoding::CapitalText, 0, When::Always},
};

// Residence abroad: only when field 21 (the foreign state code) reads above 0.
constexpr ElementRow kDaForeignRows[] = {
    {"DA002040", Source::Field, 17, Encoding::LongText, 0, When::NotBlank},
    {"DA002041", Source::Field, 18, Encoding::LongText, 0, When::Always},
    {"DA002042", Source::Field, 19, Encoding::LongText, 0, When::Always},
    {"DA002043", Source::Field, 20, Encoding::Flag, 0, When::IsX},
    {"DA002044", Source::Field, 21, Encoding::RightAligned, 3, When::Always},
};

// DA003002 is a flag under the condition Always, so no field decides whether it goes out.
constexpr ElementRow kDaDeliveryRows[] = {
    {"DA003001", Source::Front, 26, Encoding::RightAligned, 8, When::Always},
    {"DA003002", Source::Front, 0, Encoding::Flag, 0, When::Always},
};

}  // namespace

// Writes one employee's elements in ascending code order: the foreign rows (DA002040 on) have to
// go between DA002026 and DA003001. The delivery rows follow whether or not the foreign ones were
// sent.
void AppendElementsD(EmployeeExport& employee) {
  ReportTotals unused{};  // no DA element feeds a total
  EmitElements(kDaRows, employee.sources, employee.writer, unused);
  // One field opens or closes the whole group: "000" reads as 0 and leaves out all five elements,
  // even if the foreign address fields are filled, while "023" reads as 23 and lets the rows
  // through, each under its own condition. DA002044 carries this same field, so it is never sent
  // with a zero code.
  if (TextToNumber(employee.sources.Get(Source::Field, 21)) > 0) {
    EmitElements(kDaForeignRows, employee.sources, employee.writer, unused);
  }
  EmitElements(kDaDeliveryRows, employee.sources, employee.writer, unused);
}

// Gives every row that record D can hold, 27 + 5 + 2 = 34, in writing order and without regard to
// the foreign gate. A table added to AppendElementsD has to be added here too, or its rows will be
// absent from this list and from RecordDCodes.
std::vector<const ElementRow*> RecordDRows() {
  std::vector<const ElementRow*> rows;
  for (auto table : {std::span<const ElementRow>(kDaRows), std::span<const ElementRow>(kDaForeignRows),
                     std::span<const ElementRow>(kDaDeliveryRows)}) {
    // The pointers lead into the constexpr tables at namespace scope, which last for the whole
    // run, so callers may keep them and must not free them.
    for (const ElementRow& row : table) rows.push_back(&row);
  }
  return rows;
}

// Built from RecordDRows, so the codes keep the same order and number as the rows. Each code is
// copied into a string of its own.
std::vector<std::string> RecordDCodes() {
  std::vector<std::string> codes;
  for (const ElementRow* row : RecordDRows()) codes.emplace_back(row->code);
  return codes;
}

}  // namespace telematic
