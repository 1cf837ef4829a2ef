#pragma once
// A certification set's four archive files, its archive table (record 2 of the front-page
// file), creating and deleting a set.
// The files, their record lengths and paths, the set code and the archive table's fields
// are those of recordfiles/certset.h. Every function here that takes a code as text reads
// it with ParseCuCode and works on the number it names.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/record_save.h"

namespace shell {

// The archive table's four values, as text: "$", type (1), maxEmployees (4),
// maxSelfEmployed (4), maxWithholdingPayments (4); 14 characters.
struct ArchiveTable {
  std::string certificationType;
  std::string maxEmployees;
  std::string maxSelfEmployed;
  std::string maxWithholdingPayments;
};
// The four values in record order (ArchiveTableConflict::value indexes them).
inline constexpr std::string ArchiveTable::*kTableValues[] = {&ArchiveTable::certificationType,
                                                              &ArchiveTable::maxEmployees,
                                                              &ArchiveTable::maxSelfEmployed,
                                                              &ArchiveTable::maxWithholdingPayments};

// The three sizes take 1 to 4 digits, nothing else. Returns which size is not so (0
// maxEmployees, 1 maxSelfEmployed, 2 maxWithholdingPayments), after a message naming its
// box; nothing when all three are sizes. Blanks around a value do not count.
std::optional<int> RefusedArchiveSize(const ArchiveTable& table);

// Each size must leave room for the records set `code`'s file already holds: the number
// of its last live record ("$" first), since every reader takes records 1 to the size. A
// size counts as the readers take it from record 2 as JoinArchiveTableRecord writes it (cut
// to its box, read with TextToNumber, its whole part, none below 0). Returns which size is
// below it (as RefusedArchiveSize numbers them), after a message naming the box and that
// number; or after a message naming the file when it cannot be read. Nothing when all
// three have room (a size equal to the number has; a missing file holds none). With
// `shown`, the values the window showed, only the sizes the user changed are judged, as
// only those go into record 2 (SaveArchiveTable): a size left as shown keeps what the file
// holds at the save, another writer's perhaps, and is judged there, under the lock.
std::optional<int> RefusedArchiveSizeBelowRecords(int code, const ArchiveTable& table,
                                                  const std::optional<ArchiveTable>& shown = std::nullopt);

// The type takes 1, 2 or 3, nothing else (blanks around it do not count). True, after a
// message naming the box (`boxName`, its label in the window), when it is not so.
bool RefusedArchiveType(const ArchiveTable& table, const char* boxName);

// The name the messages give the box of the table's value `value` (0 the type, 1 to 3 the
// sizes of the employees', the self-employed's and the payments' archives): its label.
const char* ArchiveTableBoxName(int value);

// The values proposed for a new set: "3", "50", "50", "100".
ArchiveTable DefaultArchiveTable();

// The 14 characters of record 2: every value without leading and trailing blanks, then
// fitted (padded or cut) to its width.
std::string JoinArchiveTableRecord(const ArchiveTable& table);

// The four values of a stored record 2, as stored (blanks kept, short when it ends early).
ArchiveTable SplitArchiveTableRecord(std::string_view record);

// "Lavoro Dipendente", "Lavoro Autonomo", "Lavoro Dip+Autonomo" for 1, 2, 3; else empty.
std::string CertificationTypeName(double type);

// Record 1 of a new set: "$" and 1199 blanks.
std::string NewFrontPageRecord();

// The lowest code 1 to 499 at whose front-page name no entry is (a damaged file, a link
// or a folder there takes the code too); 0 when all are taken. currentCuCode is left as
// it was.
int ProposeNewCuCode();

// Creates the set whose code is typed in `codeText` with `table` as its archive table.
// A text that names no set code (ParseCuCode) is refused with a message and changes
// nothing. Otherwise currentCuCode becomes the code and each file that does not exist is
// created, exclusively: one that exists, or that another writer creates first, is reported
// ("Archivio ... Gia' esistente") and left untouched. A front-page file that holds no set
// (recordfiles::InspectFrontPage) is named as damaged and nothing is created. The
// employee, self-employed and payments files come first, then the front-page file, which
// is written whole under a temporary name and takes its name only when complete and
// still free, so no reader ever sees half a set. A withholding-payment file left behind
// by a set deleted earlier is kept byte for byte, and the closing message names it
// instead of "Archivi correttamente creati". When the front-page file was there already,
// or another writer's took the name first, the set is that writer's: its archive table
// stands, and the closing box says so and names its type and sizes, never the success
// text (fieldValues keep what they held). At the first file error every file this run
// created is removed again and a box says that nothing was created, without the closing
// message. Returns whether the run completed and the set is the one it wrote.
bool CreateCuArchives(std::string_view codeText, const ArchiveTable& table);

// What the archive table and deletion windows show of a set.
struct CuSetView {
  bool found = false;    // the front-page file exists, was read and holds a set
  bool damaged = false;  // it exists and was read, but holds no set (already said in a box)
  std::string surname;   // front-page field 5 (positions 21-44 of record 1), as stored
  std::string forename;  // front-page field 6 (positions 45-68)
  ArchiveTable table;    // record 2, as stored
  recordfiles::ShownFile file;  // the front-page file read
};

// Reads records 1 and 2 of set `code`'s front-page file, without creating it when it is
// missing (then found is false and nothing is shown). The two records are read under a
// shared lock on their bytes: another writer's save under way is waited for, a few
// seconds, then a box offers Riprova or Annulla, and Annulla reads nothing and says
// nothing more. A file that holds no set (recordfiles::IsWholeFrontPage) is named as
// damaged in a box, and nothing of it is shown. Channel 1 is closed afterwards.
CuSetView ReadCuSet(std::string_view code);

// Writes record 2 of set `code` from `table` (positions 15 on and the other records are
// not touched). With `shown`, the values the window showed, only the boxes the user changed
// go in, into the record as the file holds it at the save (under the record's lock), so a
// value another writer saved meanwhile into another box stays; without it every box goes
// in. Refused with a message when `code` names no existing set, or a damaged one, and when
// a size is below the records its file holds (RefusedArchiveSizeBelowRecords): checked
// first, and again under record 2's lock on the sizes as they are to be written, with the
// records past each size locked shared while they are read, so that an employee entered
// by another writer meanwhile (during a wait for the lock, too) is counted; a file whose
// records another program keeps locked past the wait asks Riprova (all again, from the
// record as the file holds it then) or Annulla (nothing written). The file
// is never created: a set deleted meanwhile gets "La certificazione N non esiste: dati non
// memorizzati" and stays deleted. With `shownFile`, the front-page file the window read, a
// set deleted and created again since (another file at the name) is refused with
// recordfiles::RecreatedSetMessage. Returns whether the record was written.
// A value changed in the window that another writer changed too since the show is asked
// about before it is replaced (recordfiles::SaveRecordChanges, naming the set's archive
// table); the values the user chose to leave as the file holds them go into `kept` (when
// given).
struct ArchiveTableKept {
  std::vector<int> values;         // 0 the type, 1 to 3 the sizes
  std::vector<std::string> names;  // their boxes' names
  bool nothingSaved = false;       // every value the window changed was left so
};
bool SaveArchiveTable(std::string_view code, const ArchiveTable& table,
                      const std::optional<ArchiveTable>& shown = std::nullopt,
                      const recordfiles::ShownFile& shownFile = nullptr, ArchiveTableKept* kept = nullptr);

// The question before the window saves `table` into set `code` (code page 1252), each
// value under the words of its box: "Conferma dimensioni della certificazione 7:
// Lavoratori Dipendenti 8, Lavoratori Autonomi 50, Ritenute ST\SV 100, Tipologia 3".
std::string ArchiveTableQuestion(int code, const ArchiveTable& table);

// A value the window changed that another writer changed too since the show: which (0
// the type, 1 to 3 the sizes), with its box's name, the file's value now and the window's.
struct ArchiveTableConflict {
  int value = 0;
  recordfiles::ChangedBox box;
};
// What a save of the window's `table` over the values it showed meets in record 2 of set
// `code` as the file holds it now.
struct ArchiveTableAtSave {
  ArchiveTable now;      // the values as the file holds them
  ArchiveTable written;  // each value the window changed, the file's for the others
  std::vector<ArchiveTableConflict> conflicts;
  bool othersChanged = false;  // the window changed a value no other writer changed
  bool cancelled = false;      // Annulla on the wait for the record: no question, nothing saved
};
// Reads record 2 of set `code` (channel 1, closed again) to find that, under a shared lock
// on it (a save under way in another program is waited for, a few seconds, then the save's
// box says that the table cannot be written now and offers Riprova or Annulla): the
// question's preview, which the save checks again under its own lock. Nothing when the
// file is missing, cannot be read or is no longer the file `shownFile` the window showed,
// which the save then says.
std::optional<ArchiveTableAtSave> ReadArchiveTableAtSave(int code, const ArchiveTable& table, const ArchiveTable& shown,
                                                         const recordfiles::ShownFile& shownFile);
// The one question of a save that would replace values another writer changed: the
// confirmation of the values it writes, then each such value as the file holds it and as
// the window does (recordfiles::ChangedBoxesQuestion). Si writes the window's values. When
// the window changed other values too, the box has Annulla as well, and the question says
// that No leaves the other writer's values and saves the rest, Annulla nothing.
std::string ArchiveTableChangedQuestion(int code, const ArchiveTableAtSave& atSave);

// The text after a save of set `code`'s table, naming the values left as the file holds
// them (recordfiles::KeptBoxesNote); with `nothingSaved`, it says that nothing was saved.
std::string ArchiveTableSavedMessage(int code, std::span<const std::string> keptNames, bool nothingSaved = false);
// The check SaveArchiveTable makes first, for a window to make before it asks anything:
// false, with the same message, when `code` names no existing set.
bool ArchiveTableCanBeSaved(std::string_view code);

// The question the deletion asks before it deletes set `code` (code page 1252): it names
// the set by its code and the agent's name from its front page (fields 5 and 6 without the
// blanks around them), or says why there is no name to give (the front-page file is
// missing, damaged or unreadable; the name was never filled in), and ends with "Conferma ".
std::string DeletionQuestion(std::string_view code);

// Closes every open file and deletes the front-page, self-employed and employee files of
// set `code`; the withholding-payment file stays. Refused with a message when no set is
// chosen. Stops at the first file that cannot be deleted, with a message; when none of the
// three existed it says that nothing was deleted. Only a deletion that removed something
// and completed ends with "Certificazione eliminata". Returns whether that happened.
bool DeleteCuSet(std::string_view code);
// The check DeleteCuSet makes first, for a window to make before it asks anything: false,
// with the same message, when no set is chosen.
bool CuSetCanBeDeleted(std::string_view code);

// Tests only: a step that runs in a creation after the front-page file has been looked at
// and before any file is created (another writer acts there). Empty: nothing runs.
namespace testing_seam {
void SetAfterCreationCheck(std::function<void()> step);
}  // namespace testing_seam

}  // namespace shell
