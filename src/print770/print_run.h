#pragma once
// The print runs of the Modello 770 (front page, quadri ST and SV, quadro SX into 770out.pdf),
// of the stand-alone quadro SX page and of the commitment-to-file sheet. The set's files are
// only read; the one write into set data is the print mark (position 127) of the
// withholding-payment records, made after the document is complete. Every record is read
// under a shared lock on its bytes (the payments' scan under one over all it scans), so that
// no record is read halfway through another writer's save: a save under way is waited for a
// few seconds, then a box offers Riprova or Annulla, and Annulla ends the print (or the
// load) with nothing written and no message of its own: the box the user answered was the
// last word. Every run first checks the set, the templates and the files it will update,
// and stops at its first failure with a message (UTF-8) that names the file; a failed run
// leaves every file as it was.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "print770/print_records.h"

namespace print770 {

// System paths of the year folder's files: dataDrive + "\tevo\brask\2018\" + name.
std::string YearFolderFile(const std::string& name);
// The templates, looked for in the year folder.
inline constexpr const char* kFrontPageTemplates[] = {"fr01.pdf", "fr02.pdf", "fr03.pdf"};
inline constexpr const char* kSt01Template = "ST01.pdf";
inline constexpr const char* kSt02Template = "ST02.pdf";
inline constexpr const char* kSv01Template = "sv01.pdf";
inline constexpr const char* kSxTemplate = "sx02.pdf";
inline constexpr const char* kCommitmentTemplate = "impegno.pdf";
inline constexpr const char* kPrintOutput = "770out.pdf";
inline constexpr const char* kCommitmentOutput = "impt.pdf";
// "qsx" + code + ".pdf", beside 770out.pdf.
std::string StandaloneSxOutputName(int code);

// The working context every print window sets on load: taxYear "2018", archiveExtension
// ".018", the data drive from the drive file (channel 10, left open or closed). Nothing is
// created.
void PrepareContext(bool keepDriveChannelOpen);

// The set the hand-over file names, made the current set; refused with a message when the
// file names none.
std::optional<int> HandOverCuCode(std::string* message);

// The set a 770 print works on, read once on load.
struct PrintSet {
  int code = 0;
  FrontPageFieldArray front;
  long maxWithholdingPayments = 0;  // scan bound from the archive table
  std::string sxRecord;             // record 4 of the front-page file as stored
};
// Reads the set's front-page file (records 1 to 4) without creating anything. Refused with
// a message when the set's file is missing or its front page is not live.
std::optional<PrintSet> LoadPrintSet(int code, std::string* message);

struct PrintChoice {
  bool frontPage = true;
  bool quadriStSv = true;
  bool quadroSx = true;
};
struct PrintOutcome {
  bool done = false;
  std::string message;             // why the run stopped (UTF-8); empty when done or after Annulla
  std::filesystem::path document;  // host path of the finished file
  int pages = 0;
  int marksWritten = 0;            // print-mark bytes that changed
  int marksChanged = 0;            // records left unmarked: changed or deleted by another writer since read
  int marksInUse = 0;              // records left unmarked: the user cancelled the wait for their lock
  std::string note;                // a completed run's closing words on the unmarked records (UTF-8)
};

// A message (UTF-8) as the windows speak of files: a path below the data root in its drive
// form (C:\tevo\...), and a temporary name of a run as the file it stands for.
std::string InDriveForm(std::string_view text);
// The box of a print that did not finish: its message in the drive's form, under `title`;
// none when the message is empty (the user's Annulla on a box was the last word).
void ShowPrintStopped(const PrintOutcome& outcome, const char* title);
// What a window says when the finished `document` (host path) cannot be opened for `error`.
std::string DocumentNotOpenedMessage(const std::filesystem::path& document, const std::string& error);

// The 770 print: checks, writes 770out.pdf whole (the old file is replaced only when the new
// one is complete), then sets the print marks of the withholding payments it printed ("X")
// and clears them on the other live records it read (" "), writing only the bytes that change.
// Each mark is written under its record's lock, on the record read again there, and only
// while it is still live and holds what the run printed (or read): a record another writer
// changed or deleted during the print is not marked, and the outcome's note says how many.
PrintOutcome Print770(const PrintSet& set, const PrintChoice& choice);

// The stand-alone quadro SX page of the set named by the hand-over file, into
// qsx<code>.pdf in the year folder.
struct StandaloneSxSet {
  int code = 0;
  std::string taxCode;  // front-page field 3, 16 characters
  std::string sxRecord;
};
std::optional<StandaloneSxSet> LoadStandaloneSxSet(std::string_view handOverRecord, std::string* message);
PrintOutcome PrintStandaloneSx(const StandaloneSxSet& set);

// The commitment-to-file sheet: the seven boxes (1..7, code page 1252) as its window shows them.
struct CommitmentSheet {
  std::array<std::string, 8> box;
};
inline constexpr const char* kPreparedBySender = "Predisposta dal sogg. trasmittente";
inline constexpr const char* kPreparedByTaxpayer = "Predisposta dal contribuente";
inline constexpr const char* kCertificationLine = "Certificazione Art.4,c.6-ter/6-quater DPR 22/7/1998 n.322 ";
// Builds the boxes from the front page (record 1), the supplement (record 3) and the
// intermediary's record of SOGGETO (empty when there is none). Records that are not live
// give blanks; a company's name is joined where the front page split it.
CommitmentSheet MakeCommitmentSheet(std::string_view record1, std::string_view record3,
                                    std::string_view intermediary);
// Reads the set's records and the intermediary table (never creating them). Annulla on a
// wait for either gives no sheet and no message.
std::optional<CommitmentSheet> LoadCommitmentSheet(int code, std::string* message);
// Prints boxes 1, 2, 6, 3, 4 and 7 (code page 1252) over impegno.pdf into impt.pdf.
PrintOutcome PrintCommitmentSheet(const CommitmentSheet& sheet);

// Hands a finished document to the desktop's file handler. Tests replace the handler.
using DocumentOpener = std::function<bool(const std::filesystem::path&, std::string* error)>;
void SetDocumentOpenerForTests(DocumentOpener opener);  // empty: the platform's handler
// Tests: called by Print770 once the document is complete, before the print marks are
// written (another program may act on the files then).
void SetBeforeMarksForTests(std::function<void()> step);
// Tests: called by Print770 once the withholding payments are read and their sections
// chosen, before the pages that list them are drawn.
void SetBeforePaymentPagesForTests(std::function<void()> step);
// Tests: the reads of the withholding-payment file in its scan and at the marks go through
// `read`, with pread's arguments and result (errno set when it fails). Empty: pread.
void SetPaymentReadForTests(std::function<ssize_t(int, void*, std::size_t, off_t)> read);
bool OpenDocument(const std::filesystem::path& document, std::string* error);

}  // namespace print770
