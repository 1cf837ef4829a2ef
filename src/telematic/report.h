#pragma once
// The check report: the supply just built and the totals that square it with the payroll.
#include <array>
#include <cstdint>
#include <vector>
#include <string>
#include <string_view>

#include "telematic/elements.h"
#include "telematic/records.h"

namespace telematic {

// A total in the report's number form: a blank (or "-"), the shortest decimal form with
// at most 15 significant digits and "," as decimal separator, a blank.
std::string ReportNumber(double value);

// An amount total in whole cents as the report prints it: a blank (or "-"), the euros,
// "," and two decimals, a blank (" 868902,48 ", " 0,00 ").
std::string ReportCents(std::int64_t cents);

struct ReportInputs {
  std::string cuCode;      // box 0
  std::string supplyKind;  // box 1
  std::string filePath;    // box 5 + box 6
  const FrontFields* front = nullptr;
  const ReportTotals* totals = nullptr;
  // Live employee records the file leaves out, one line each (record number, fiscal code,
  // surname, why); none when every live record was exported.
  const std::vector<std::string>* leftOut = nullptr;
};

// The 36 lines, each ending in CR LF. Total 1 (the employees) prints as a whole number,
// every other total as ReportCents. Employees left out follow, under their own heading.
std::string TelematicReportText(const ReportInputs& inputs);

// The check report of a set that was not written: lines 1 to 10 of the report, then the
// problems found, one a line, each ending in CR LF.
std::string CheckReportText(const ReportInputs& inputs, const std::vector<std::string>& problems);
// Writes it at `reportPath` (replacing an earlier report); false when it cannot, without
// a message of its own (the run's message says where the list is, or that it is not).
bool WriteCheckReport(const ReportInputs& inputs, const std::vector<std::string>& problems,
                      const std::string& reportPath);

// The report's name beside the telematic file: "reptel" + "_" + the file's name without
// its extension + ".txt", so that one set's report does not replace another's.
std::string ReportPathFor(std::string_view telematicPath);

// Writes the report whole (replacing an earlier one only then); false when it cannot,
// without a message of its own.
bool SaveTelematicReport(const ReportInputs& inputs, const std::string& reportPath);
// Says where the report is, or that it could not be written.
void TellTelematicReport(bool written, const std::string& reportPath);
// Both: the report, then the message; false when it could not be written.
bool WriteTelematicReport(const ReportInputs& inputs, const std::string& reportPath);

}  // namespace telematic
