#pragma once
// The build run behind "Elabora Telematico": a certification set becomes the CU
// telematic file and its check report.
//
// Every check runs before anything is written. The file is composed under a temporary
// name in its folder, one record per write through the record layer, and takes its name
// only when the run completes; a run that stops leaves no partial file and any earlier
// file as it was, and never shows the success message.
#include <array>
#include <string>

#include "telematic/elements.h"
#include "telematic/records.h"

namespace telematic {

// What the run reads of the window. Texts are code page 1252 bytes.
struct BuildInputs {
  std::array<std::string, 13> box;  // Tx(0)..Tx(12)
  bool singleMode = false;          // kind T was chosen
  bool reportSwitch = true;         // write the check report
  std::string producerTaxCode;      // record B 74-89; empty: ProducerTaxCode()
};

struct BuildResult {
  bool done = false;        // the file was completed (the success message was shown)
  std::string filePath;     // the telematic file, as a system path
  std::string reportPath;   // the check report, empty when none was written
  FrontFields front;        // as held by the run (fields 42 and 43 changed by it)
  ReportTotals totals{};
  RecordCounts counts;
};

// The run. Uses Context().currentCuCode, dataDrive, taxYear and archiveExtension.
BuildResult BuildTelematicFile(const BuildInputs& inputs);

// The producer's tax code of this installation: the first 16 characters of
// C:\tevo\codprod.ute, 16 blanks when that file is missing.
std::string ProducerTaxCode();

// The year folder: dataDrive + "\tevo\brask\" + taxYear.
std::string YearFolder();

}  // namespace telematic
