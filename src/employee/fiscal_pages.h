#pragma once
// The work of the fiscal-data and tax-assistance pages, apart from their windows: which box
// shows which field, what each box takes while typing, the record number box, and show and
// save of one record on channel 1 of the set's employee file. Each page keeps the record it
// shows in a copy of its own; the shared field areas are not touched. Record texts are code
// page 1252.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "employee/employee_pages.h"
#include "employee/employee_record.h"

namespace employee {

// What a box takes while typing: anything; an amount or day count (digits and at most one
// "."); a whole number (digits only).
enum class BoxInput { kAny, kAmount, kWhole };

struct FiscalBox {
  int box;
  int field;  // of fieldValues
  BoxInput input;
};

// Fiscal data, page 1: incomes, days, IRPEF withholding, surtaxes and suspended amounts.
inline constexpr std::array<FiscalBox, 24> kFiscalPage1Boxes{{
    {1, 22, BoxInput::kAmount},  {2, 23, BoxInput::kAmount},  {3, 24, BoxInput::kAmount},
    {4, 25, BoxInput::kAmount},  {5, 26, BoxInput::kAmount},  {6, 27, BoxInput::kAmount},
    {7, 28, BoxInput::kAmount},  {8, 216, BoxInput::kAmount}, {9, 33, BoxInput::kAmount},
    {10, 34, BoxInput::kAmount}, {11, 35, BoxInput::kAmount}, {12, 36, BoxInput::kAmount},
    {13, 37, BoxInput::kAmount}, {14, 38, BoxInput::kAmount}, {15, 39, BoxInput::kAmount},
    {16, 40, BoxInput::kAmount}, {17, 41, BoxInput::kAmount}, {18, 42, BoxInput::kAmount},
    {19, 43, BoxInput::kAmount}, {20, 44, BoxInput::kAmount}, {21, 45, BoxInput::kAmount},
    {22, 46, BoxInput::kAmount}, {23, 47, BoxInput::kAmount}, {24, 48, BoxInput::kAmount},
}};

// Fiscal data, page 2: gross tax, deductions, credits, foreign income, IRPEF after February.
inline constexpr std::array<FiscalBox, 20> kFiscalPage2Boxes{{
    {25, 150, BoxInput::kAmount}, {26, 151, BoxInput::kAmount}, {27, 152, BoxInput::kAmount},
    {28, 153, BoxInput::kAmount}, {29, 154, BoxInput::kAmount}, {30, 155, BoxInput::kAmount},
    {31, 156, BoxInput::kAmount}, {32, 157, BoxInput::kAmount}, {33, 158, BoxInput::kAmount},
    {34, 159, BoxInput::kAmount}, {35, 160, BoxInput::kAmount}, {36, 161, BoxInput::kAmount},
    {37, 162, BoxInput::kAmount}, {38, 163, BoxInput::kAmount}, {39, 164, BoxInput::kAny},
    {40, 165, BoxInput::kWhole},  {41, 166, BoxInput::kAmount}, {42, 167, BoxInput::kAmount},
    {43, 227, BoxInput::kAmount}, {44, 228, BoxInput::kAmount},
}};

// Tax assistance, page 1: the fields of the employee's own tax-assistance section, in the
// record's order: outcome and direct assistance, the IRPEF row, the regional-surtax row with
// its region code, the municipal-surtax row with its municipality code, the advance row and
// the withheld / not withheld pairs with the two IRPEF advances.
// Page 2: the person the row belongs to with the municipal-surtax and flat-rate rent tax
// advances, the suspended advances, interest, balances, separate taxation and the
// solidarity contribution.
std::span<const FiscalBox> AssistancePage1Boxes();
std::span<const FiscalBox> AssistancePage2Boxes();

inline constexpr std::string_view kFiscalPage1Caption = "Dati fiscali - pagina 1";
inline constexpr std::string_view kFiscalPage2Caption = "Dati fiscali - pagina 2";
inline constexpr std::string_view kBadNumberMessage =
    "Record non memorizzato: negli importi e nei giorni indicare solo cifre e al massimo un punto decimale";

// The help text of fiscal page 1's box `box` (1 to 24, each beginning with a blank), or null.
const char* FiscalPage1Help(int box);

// What a box takes: the input of a field by its kind in the field table (amount: digits and
// a point; number: digits; anything else: every character).
BoxInput BoxInputOfField(int field);

// Whether a box of `input` that holds `text`, with `selLength` characters selected from
// `selStart`, takes the typed character `keyAscii` (which replaces the selection).
// Backspace always passes; for the keys that type nothing (Delete, the arrows) no character
// is asked about.
bool BoxTakesCharacter(BoxInput input, std::string_view text, int selStart, int selLength, int keyAscii);
// Whether a whole text is what a box of `input` may hold (blanks around it allowed).
bool BoxTextFits(BoxInput input, std::string_view text);

// The record box: a whole number from 1 to the capacity, blanks around it allowed; anything
// else (empty, 0, a sign, a point, beyond the capacity) is none.
std::optional<long> ParseRecordNumber(std::string_view text, int capacity);
// "Indicare un numero di record da 1 a <capacity>", or, with no room in the set, that it has
// none.
std::string RecordNumberMessage(int capacity);
// Record steps only where the set has room for at least one employee.
inline bool RecordSteppingOn(int capacity) { return capacity >= 1; }

// Reads record `record` of channel 1 into `copy`, with the supplementary-pension rule for
// the show, and what the page shows of it (ShownEmployeeRecord). A read that fails (or a
// channel without a file) gives blank fields.
void ReadEmployeeCopy(long record, EmployeeRecordCopy& copy);

// A box of a saving page: its field, what it takes, and its text when shown and now.
struct FiscalEdit {
  FiscalBox box;
  std::string shown;
  std::string now;
};

// kChanged: the record is no longer the one `copy` shows (EmployeeSaveResult::kChanged);
// kPastCapacity: it lies past the set's capacity as it is at the save
// (EmployeeSaveResult::kPastCapacity).
enum class FiscalSaveResult { kSaved, kOutsideTheSet, kBadNumber, kNoEmployee, kChanged, kPastCapacity, kFailed };

// Saves the edited boxes into record `shown` of channel 1: only a record from 1 to the
// capacity; amount and number boxes must hold what they may; the record is read afresh and
// only the fields of the boxes whose text changed are replaced (fitted to their width), so
// every other byte stays as the file holds it; a record that names no employee is not
// written, nor one that is no longer the record `copy` shows (copy.shown). Each refusal
// shows its message. On success `copy` holds the record as written.
// `boxName` gives the name a box (by its number) has in the save's question: the label
// beside it in the window; null or empty, the field's caption.
FiscalSaveResult SaveFiscalEdits(long shown, int capacity, std::span<const FiscalEdit> edits,
                                 EmployeeRecordCopy& copy, const std::function<std::string(int box)>& boxName = {});

}  // namespace employee
