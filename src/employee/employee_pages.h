#pragma once
// The work of the two personal-data pages, apart from their windows: which box edits which
// field, the record navigation bounds, and show, save and delete on channel 1 of the set's
// employee file. Record texts are code page 1252.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "employee/employee_record.h"
#include "recordfiles/record_save.h"

namespace employee {

// A box of a page and the field (of fieldValues) it edits.
struct PageBox {
  int box;
  int field;
};

// Page 1, in the order its save takes the boxes. Boxes 10 and 11 only show fields 11 and
// 12 again, which boxes 17 and 19 edit; the save leaves them out.
inline constexpr std::array<PageBox, 20> kPage1Boxes{{
    {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},
    {8, 51},  {9, 50},  {12, 176}, {13, 180}, {16, 10}, {14, 8},  {15, 9},
    {17, 11}, {19, 12}, {20, 13}, {18, 14}, {21, 15}, {22, 16},
}};
// Page 2: box i edits field i.
inline constexpr std::array<PageBox, 5> kPage2Boxes{{{17, 17}, {18, 18}, {19, 19}, {20, 20}, {21, 21}}};

inline constexpr std::string_view kPage1Caption = "CU - Anagrafica dipendente - Pagina 1";
inline constexpr std::string_view kPage2Caption = "CU - Anagrafica dipendente - Pagina 2";
inline constexpr std::string_view kNoSetMessage = "Selezionare prima la certificazione";
inline constexpr std::string_view kNoEmployeeMessage =
    "Record non memorizzato: indicare il codice fiscale o il cognome del dipendente";

// The year's data folder: dataDrive + "\tevo\brask\" + taxYear + "\dati".
std::string EmployeeWorkPath();
// workPath + "\DCU" + the current set code (recordfiles::CurrentCuCode) +
// archiveExtension; empty when no set is chosen.
std::string EmployeeFilePath();
// Whether currentCuCode names a set code 1 to 499 (only then does a page open files).
bool HasChosenCuSet();

// maxEmployees of an archive-table record (characters 3 to 6) as a whole number, rounded;
// blank, non-numeric or negative text gives 0.
int EmployeeCapacity(std::string_view archiveTableRecord);
// Reads the capacity from record 2 of the set's front-page file on channel 2, which is then
// closed. A missing front-page file is not created: the record layer says so and it gives 0.
// A page reads it at its show, for its steps; every save checks it again as the file holds
// it at the save (SaveEmployeeBoxes).
int ReadEmployeeCapacity();
// The refusal of a save into record `record`, which lies past the capacity `capacity` that
// set `set`'s archive table gives at the save (another writer may have lowered it since
// the show); it names the size as it is now.
std::string BeyondCapacityMessage(long record, int set, int capacity);

// Record navigation: never below 1, never above the capacity, and never to record 0 when
// the capacity is below 1.
long PreviousEmployeeRecord(long shown);
long NextEmployeeRecord(long shown, int capacity);

// Opens the set's employee file on channel 1 (record length 6000). A missing file is not
// created: a set without one has been deleted or was never made.
bool OpenEmployeeFile();

// Selects record `record` of channel 1 and reads it into the channel's read buffer, emptied
// first: a failed read, or a file that is not open, leaves it empty, never holding the
// previous record.
bool ReadEmployeeRecordAt(long record);

// Reads record `record` of channel 1 and splits it into the shared areas, then applies the
// supplementary-pension rule. A read that fails (or a file that is not open) gives blank
// fields, never the previous record's.
bool ShowEmployeeRecordAreas(long record);

// The text a box puts into its field: without leading and trailing blanks, upper-cased
// within code page 1252 when asked, then blank-filled or cut to the width.
std::string BoxTextToField(std::string_view boxText, int width, bool upperCase);

// A box's text when the record was shown and now (code page 1252).
struct BoxEdit {
  BoxEdit(int field, std::string shown, std::string now, std::string name = {})
      : field(field), shown(std::move(shown)), now(std::move(now)), name(std::move(name)) {}
  int field;
  std::string shown;
  std::string now;
  // The box's name in the save's question (code page 1252): the label the window shows
  // beside it. Empty: the field's caption.
  std::string name;
};
// The changes a save makes for the boxes whose text, without surrounding blanks, is no longer
// what it was shown with: each such box's text through BoxTextToField into its field. A box
// left as shown changes nothing, so its field keeps what the file holds.
std::vector<recordfiles::FieldChange> EmployeeBoxChanges(std::span<const BoxEdit> boxes, bool upperCase);
// What those boxes showed, for the save's question about a field another writer changed
// too: each box's field, its text as shown, and its name (the field's caption when the box
// has none of its own).
std::vector<recordfiles::ShownValue> EmployeeShownValues(std::span<const BoxEdit> boxes);
// A field's name in the messages: its caption, blanks around aside, or its number.
std::string EmployeeFieldName(int field);

// Whether the fields name an employee: a fiscal code (field 1) or a surname (field 2).
bool RecordNamesEmployee(const std::vector<std::string>& fieldValues);
bool RecordNamesEmployee(std::string_view record);

// A page's own copy of the record it shows.
struct EmployeeRecordCopy {
  std::vector<std::string> fieldValues = std::vector<std::string>(kMainFieldCount + 1);
  std::vector<std::string> moreFieldValues = std::vector<std::string>(kExtraFieldCount + 1);
  bool read = false;  // the read succeeded (a record beyond the file's end reads blank)
  recordfiles::ShownRecord shown;  // what the save checks is still the record (ShownEmployeeRecord)
  // After a save: the fields whose change the user chose not to write (No to the question
  // about another writer's value), which hold that writer's value as saved.
  std::vector<int> leftFields;
};

// What a page shows when it shows record `number` as `record` (the bytes read from channel
// 1; empty when the read failed, which shows a free record): the set, the file the channel
// holds, the live mark, and the fiscal code and surname that say whose record it is; the
// messages name it "del dipendente N" and by the surname and name in the file.
recordfiles::ShownRecord ShownEmployeeRecord(long number, std::string_view record);

// How a page's save treats the record beside the fields its boxes edit.
struct EmployeeSaveRules {
  bool upperCase = false;    // the boxes' texts are upper-cased
  bool pensionRule = false;  // the supplementary-pension rule runs on the record as read
  // Empty: the save makes the record live ("$", positions 1 to 5265 as a join writes them,
  // a free or absent record blank) and refuses one that then names no employee
  // (kNoEmployeeMessage). Else a record that is not live is refused with this message, and
  // only the changed fields' bytes are written.
  std::string freeRecordRefusal;
};

// The record as the file holds it made ready for the changes under `rules`: its live mark
// and length, the pension rule. A refusal gives its message.
std::optional<std::string> PrepareEmployeeRecord(std::string& record, const EmployeeSaveRules& rules);

// kChanged: the record, or the set's file, is no longer the one the page showed (the box
// said so); the page shows the record again as the file holds it. kPastCapacity: the
// record lies past the set's capacity as it is at the save (BeyondCapacityMessage said
// so); the page takes the capacity again (ReadEmployeeCapacity) for its box and its steps.
enum class EmployeeSaveResult { kSaved, kRefused, kChanged, kPastCapacity, kFailed };

// The save of every employee page: record `record` of channel 1 is read afresh, checked
// to be still the record `shown` (recordfiles::SaveRecordChanges), prepared under `rules`,
// the changed boxes go into it and it is written; every other byte stays as the file holds
// it now. The record must lie within the set's capacity as its archive table gives it at
// the save (BeyondCapacityMessage): the table's record is locked shared from before the
// employee record's lock until the write, so a table save, which locks it to write, never
// lowers the size in between, and both take the front page's lock before the employee
// file's. A set whose front-page file is gone gets recordfiles::MissingSetMessage. A
// refusal shows its message and writes nothing. A channel whose file did not open
// at the show is opened again first, without creating the file: one that still does not
// open has had its one box. On success `saved` holds the record as written, split, with the
// pension rule applied for the show, what the page now shows of it, and the fields left as
// another writer saved them: their boxes show the field as saved.
EmployeeSaveResult SaveEmployeeBoxes(long record, std::span<const BoxEdit> boxes, const EmployeeSaveRules& rules,
                                     const recordfiles::ShownRecord& shown, EmployeeRecordCopy& saved);

// The delete: a save that writes the blank record (6000 blanks) as record `record` of
// channel 1, only while the record is still the one `shown` (live and the same employee,
// or still free) in the file the page showed. Otherwise nothing is written and the box
// says why, and that nothing was deleted (recordfiles::RecordAct::kDelete): kChanged, and
// the page shows the record as the file holds it; kRefused for a set created again since
// the show.
EmployeeSaveResult DeleteEmployeeRecordAt(long record, const recordfiles::ShownRecord& shown);

// The question before a save or a delete of record `record`: "Conferma " and the record's
// number and the employee's surname and name (code page 1252), e.g. "Conferma dipendente 2
// - ROSSI MARIO"; the number alone when both are blank.
std::string EmployeeQuestion(long record, std::string_view surname, std::string_view name);
// The record in the question on leaving with typing not saved: "Il record 7 - ROSSI
// MARIO" (code page 1252); the number alone when both are blank.
std::string EmployeeRecordSubject(long record, std::string_view surname, std::string_view name);

}  // namespace employee
