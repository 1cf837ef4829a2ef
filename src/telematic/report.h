#pragma once
// The check report: the supply just built and the totals that square it with the payroll.
#include <array>
#include <string>
#include <string_view>

#include "telematic/elements.h"
#include "telematic/records.h"

namespace telematic {

// A total in the report's number form: a blank (or "-"), the shortest decimal form with
// at most 15 significant digits and "," as decimal separator, a blank.
std::string ReportNumber(double value);

struct ReportInputs {
  std::string cuCode;      // box 0
  std::string supplyKind;  // box 1
  std::string filePath;    // box 5 + box 6
  const FrontFields* front = nullptr;
  const ReportTotals* totals = nullptr;
};

// The 36 lines, each ending in CR LF.
std::string TelematicReportText(const ReportInputs& inputs);

// The report's name beside the telematic file: "reptel" + "_" + the file's name without
// its extension + ".txt", so that one set's report does not replace another's.
std::string ReportPathFor(std::string_view telematicPath);

// Writes the report (replacing an earlier one); false, with a message, when it cannot.
bool WriteTelematicReport(const ReportInputs& inputs, const std::string& reportPath);

}  // namespace telematic
