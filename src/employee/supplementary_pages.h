#pragma once
// The work of the five supplementary pages of the employee record, apart from their windows:
// annotations, social-security data, co.co.co contributions, work period and bonus, and
// dependants. Which box shows which field, the check that the chosen set exists, the record
// stepping, the employee's name for the list, and the save of the work-period and bonus page.
// Each page shows one record of channel 1 in a copy of its own (EmployeeRecordCopy); only the
// work-period and bonus page writes. Record texts are code page 1252.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "employee/fiscal_pages.h"

namespace employee {

// A box of a supplementary page and the field it shows: fieldValues(field), or
// moreFieldValues(field) when `extra`.
struct SupplementaryBox {
  int box;
  int field;
  bool extra = false;
};

inline constexpr std::string_view kAnnotazioniCaption = "CU - Annotazioni supplementari";
inline constexpr std::string_view kDatiprevCaption = " CU - Dati previdenziali";
inline constexpr std::string_view kDatibonusCaption = "CU - Dati rapporto di lavoro \\ Bonus Vardo 2016";
inline constexpr std::string_view kFamiliariCaption = "Gestione familiari a carico";
inline constexpr std::string_view kDatiprevcoCaption = "CU - Dati previdenziali Co.co.co";

// Annotations: boxes 1-3 the surname, first name and fiscal code; the twelve automatic
// annotation boxes 4-15 the annotation codes x75-x86; each free-annotation row a code
// (boxes 16, 18, ... 28: x87-x93) and its text (boxes 17, 19, ... 29: x94-x100).
std::span<const SupplementaryBox> AnnotationBoxes();
// Social security: hidden boxes 0 and 29 the surname and first name; boxes 1-19 fields
// 362-380 (INPS and the EMENS months); box 20 field 440 and boxes 22-28 fields 441-447 (INAIL).
std::span<const SupplementaryBox> SocialSecurityBoxes();
// Co.co.co contributions: boxes 2-18 fields 381-397 (box 1, the rate, has no field).
std::span<const SupplementaryBox> CocococBoxes();
// Work period and bonus: boxes 1-14 the edited fields, 15 and 16 (hidden) surname and first name.
std::span<const SupplementaryBox> BonusBoxes();
inline constexpr int kBonusEditedBoxes = 14;

// The dependants' grid: row 1 the spouse, row 2 the first child, rows 3-8 further children
// or other family members; columns 0 (relationship mark) to 7 ("Altro familiare").
struct DependantCell {
  int box;
  int field;
  int row;     // 1-8; 0 for the large-family percentage under the grid
  int column;  // 0-7
};
// Rows 1 to 8 left to right, then box 53 (field 361). Row r >= 3 with b = 305 + 8 (r - 3):
// boxes 11 + 7 (r - 3) to 17 + 7 (r - 3) show b, b+3, b+4, b+5, b+6, b+7, b+2 and box
// 54 + (r - 3) shows b+1. The seventh group (fields 353-360) has no row.
std::span<const DependantCell> DependantGrid();
std::span<const SupplementaryBox> DependantBoxes();

// The text a box shows: its field exactly as the copy holds it (untrimmed).
std::string SupplementaryBoxText(const EmployeeRecordCopy& copy, const SupplementaryBox& box);

// The employee's name in the page's list: the surname without trailing blanks, a blank, the
// first name without leading blanks.
std::string EmployeeListText(const EmployeeRecordCopy& copy);

// The context every page's load sets: taxYear "2018", archiveExtension ".018" and workPath the
// year's data folder on dataDrive.
void SetSupplementaryContext();

// Why the pages cannot open on the current set: no set chosen (kNoSetMessage), or its
// front-page or employee file missing ("La certificazione N non esiste"); nothing when both
// files exist. Nothing is created.
std::optional<std::string> SupplementarySetProblem();

// Record stepping, always within 1 and the capacity: from the number the record box holds
// when it is a whole number (else from the record shown), one back or forward. With no room
// in the set (capacity below 1) there is no step: nothing.
std::optional<long> SteppedRecord(std::string_view recordBoxText, long shown, int delta, int capacity);
// The most characters the record box takes: the digits of the capacity, at least 2.
int RecordBoxLength(int capacity);

// The status help of the work-period and bonus page's box `box` (1-14), or null.
const char* BonusHelp(int box);
// The name of the page's box `box` (1 to 14) in its refusals and its save's question: its
// label, and for a label both bonus rows show, the row as the page's help calls it, in
// brackets ("Codice Bonus (primo rigo)"); "" for any other.
std::string BonusBoxName(int box);

// The number of days in the tax year (365, or 366 for a leap year; 365 when the text is no year).
int DaysInTaxYear(std::string_view taxYear);
// A date as eight digits day, month, year (ggmmaaaa) naming a real day from 1900 to 2099.
bool IsDateDdMmYyyy(std::string_view text);

// A box of the work-period and bonus page: its number (1-14) and its text when shown and now.
struct BonusEdit {
  int box;
  std::string shown;
  std::string now;
};

// Whether a box's text, without blanks around it, differs from what it was shown with.
bool BonusEdited(const BonusEdit& edit);
bool AnyBonusEdited(std::span<const BonusEdit> edits);

// kChanged: the record is no longer the one the copy shows (EmployeeSaveResult::kChanged);
// kPastCapacity: it lies past the set's capacity as it is at the save
// (EmployeeSaveResult::kPastCapacity).
enum class BonusSaveResult {
  kSaved,
  kOutsideTheSet,
  kTooLong,
  kBadDate,
  kBadDays,
  kBadAmount,
  kNotLive,
  kChanged,
  kPastCapacity,
  kFailed,
};
struct BonusSaveOutcome {
  BonusSaveResult result;
  int box = 0;  // the box a refusal concerns
};

inline constexpr std::string_view kBadDateMessage =
    "Record non memorizzato: indicare la data nel formato ggmmaaaa (per esempio 01012018)";
inline constexpr std::string_view kBadAmountMessage =
    "Record non memorizzato: negli importi indicare solo cifre e al massimo un punto decimale";
// "Record non memorizzato: i giorni vanno indicati con un numero intero da 0 a <days>".
std::string BadDaysMessage(int daysInYear);
// "Record non memorizzato: il record <n> non contiene un dipendente ...".
std::string NotLiveMessage(long record);

// The record `record` with the edited boxes' fields replaced (trimmed, fitted to the width);
// every other byte as it was. A record that ends before an edited field is lengthened with
// blanks up to that field's end. Boxes outside 1-14 are passed by.
std::string PatchBonusFields(std::string record, std::span<const BonusEdit> edits);

// Saves the edited boxes (1-14) into record `shown` of channel 1: only a record from 1 to the
// capacity; each edited box at most its field's width, dates ggmmaaaa, day counts whole
// numbers within the tax year, amounts digits and one point; the record is read afresh and
// must be live ("$") and still the record `copy` shows (copy.shown); then only the bytes
// of the edited fields change (fitted to their width) and every other byte is written back
// as the file holds it. Each refusal shows its message and writes nothing. On success `copy` holds the record as written.
BonusSaveOutcome SaveBonusEdits(long shown, int capacity, std::span<const BonusEdit> edits, EmployeeRecordCopy& copy);

}  // namespace employee
