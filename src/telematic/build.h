#pragma once
// The build run behind "Elabora Telematico": a certification set becomes the CU
// telematic file and its check report.
//
// Every check runs before the file takes its name: the transmission data, the set's
// counts, and what the receiver refuses (fiscal codes, dates, bytes the format does not
// carry). A set that fails one of the last is not written: the message and the check
// report list every problem. The file is composed in memory blocks of whole records,
// written in large writes under a temporary name in its folder, and takes its name only
// when the run completes; a run that stops leaves no partial file and any earlier file as
// it was, and never shows the success message. Several employees are checked and composed
// in one pass over the employee file.
//
// The questions that decide whether the file is built (an earlier file's replacement, and
// in kinds A and S the employee's annulment or replacement) are asked before the archives
// are read for it. The build then reads the front page and the employee file under shared
// record locks held from its first read to its last, so that the file holds what the
// archives held at one moment, and lets them go before the file takes its name. No box is
// shown while they are held, except the record layer's own for a failed read.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "recordfiles/checks.h"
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
  // The problems that kept the set from being written, one line each (code page 1252):
  // where (front page, or the employee's record number and fiscal code), which field,
  // its value and why.
  std::vector<std::string> problems;
  // The employee file's records exported, in order (one D record each).
  std::vector<long> exported;
  // The live records a run over the whole file left out (a birth date that does not read
  // as a date), one line each (code page 1252): record number, fiscal code, surname, why.
  std::vector<std::string> leftOut;
};

// The records of the employee file a run of this kind exports, in order, and how they are
// checked before the file is written; used by the run and its tests.
//   A real date (ddmmyyyy) is the record layer's.
using recordfiles::IsRealDate;
// A byte the file may carry: printable ASCII, 32 to 126.
inline bool IsTransmittableByte(char c) { return c >= 32 && c <= 126; }
// The checks of one exported employee, record `number` of the employee file as read, in a
// supply of kind N: every element value its records D and G would carry against the form
// of its element, and every field of the builder's cut for the bytes the file carries.
// One line per problem, none when the receiver would take it.
std::vector<std::string> EmployeeRecordProblems(long number, std::string_view record);
// The checks of the front page as the run holds it (`front` as CutFrontFields gives it,
// with an intermediary or without) and of the producer's code: one line per problem.
// `storedRecord`, record 1 as read, names a byte the file cannot carry as it is stored.
std::vector<std::string> FrontPageProblems(const FrontFields& front, bool intermediary,
                                           std::string_view producerTaxCode, std::string_view storedRecord = {});

// The run. Uses Context().currentCuCode, dataDrive, taxYear and archiveExtension.
BuildResult BuildTelematicFile(const BuildInputs& inputs);

// The producer's tax code of this installation: the first line of kProducerTaxCodePath
// without its trailing blanks, blank-filled to 16 (a longer line whole: the run's control
// refuses it); 16 blanks when that file is missing. Record B carries it in capitals.
inline constexpr std::string_view kProducerTaxCodePath = "C:\\tevo\\codprod.ute";
std::string ProducerTaxCode();
// The same code from the file's text: a leading byte-order mark of UTF-8 is not read.
std::string ProducerCodeOfText(std::string_view text);

// The year folder: dataDrive + "\tevo\brask\" + taxYear.
std::string YearFolder();

}  // namespace telematic
