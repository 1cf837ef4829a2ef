#pragma once
// Composes one employee's D record and G records into a sink, as the build run does for
// the first employee of a file of kind N.
#include <string>
#include <string_view>

#include "telematic/employee_records.h"

namespace telematic {

// False when a write failed.
inline bool ComposeEmployee(ElementSources& sources, const FrontFields& front, std::string_view employeeCode,
                            RecordSink& sink, ReportTotals& totals) {
  std::string letter;
  TelematicWriter writer(sink);
  EmployeeExport e{writer, sources, totals, 'N', 1, letter};
  writer.BeginElementRecord(DHeader(front, employeeCode, 1, "", "", 'N'));
  AppendElementsD(e);
  writer.CloseRecord();
  writer.BeginElementRecord(GHeader(front, employeeCode, 1));
  AppendElementsG(e);
  writer.CloseRecord();
  return writer.Ok();
}

}  // namespace telematic
