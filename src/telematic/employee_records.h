#pragma once
// The element parts of records C, D and G. The build run opens each record with its
// header, calls these to append the elements, and closes the record; the writer opens
// continuation records by itself.
#include <functional>
#include <string>

#include "telematic/elements.h"

namespace telematic {

// What the element tables of one exported employee see.
struct EmployeeExport {
  TelematicWriter& writer;
  ElementSources& sources;
  ReportTotals& totals;
  char supplyKind = 'N';        // 'N', 'A' or 'S'
  long progressive = 0;         // the employee's number in this file
  std::string& familyKindLetter;  // carried over from one employee to the next
  // Kinds A and S: asks the user to confirm the annulment or replacement of this
  // employee; false (the answer No) ends the run.
  std::function<bool()> confirmAnnulReplace;
};

// Record C: the quadro CT elements of the front page.
void AppendElementsC(TelematicWriter& writer, FrontFields& front);
// Record D: the DA elements. In kinds A and S it asks confirmAnnulReplace after element
// DA002004; false when the answer is No (the run then ends at once).
bool AppendElementsD(EmployeeExport& employee);
// Record G: the DB, DC, DF and DN elements.
void AppendElementsG(EmployeeExport& employee);

}  // namespace telematic
