#pragma once
// The element parts of records C, D and G. The build run opens each record with its
// header, calls these to append the elements, and closes the record; the writer opens
// continuation records by itself.
#include <string>
#include <vector>

#include "telematic/elements.h"

namespace telematic {

// What the element tables of one exported employee see.
struct EmployeeExport {
  TelematicWriter& writer;
  ElementSources& sources;
  ReportTotals& totals;
  char supplyKind = 'N';        // 'N', 'A' or 'S'
  long progressive = 0;         // the employee's number in this file
  std::string& familyKindLetter;  // the kind of the last dependants' row of this employee
};

// Record C: the quadro CT elements of the front page (seen by `watch`, when given).
void AppendElementsC(TelematicWriter& writer, FrontFields& front, CompositionWatch* watch = nullptr);
// Record D: the DA elements. (In kinds A and S the run asks to confirm the employee before
// it builds.)
void AppendElementsD(EmployeeExport& employee);
// Record G: the DB, DC, DF and DN elements.
void AppendElementsG(EmployeeExport& employee);

// The exclusion gate of record G: fields 22 and 23 (the employment incomes) both read 0
// and field 10 is "2"; the elements DB001001 to DB001478 are then not written.
bool IncomeGateCloses(ElementSources& sources);

// Every element code each record can carry, in the order of writing.
std::vector<std::string> RecordCCodes();
std::vector<std::string> RecordDCodes();
std::vector<std::string> RecordGCodes();
// The table rows of records D and G (the dependants' rows of G are written by code).
std::vector<const ElementRow*> RecordDRows();
std::vector<const ElementRow*> RecordGRows();

}  // namespace telematic
