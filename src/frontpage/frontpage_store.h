#pragma once
// Reading and writing a set's front-page file (FCU<code><ext>, record length 1200) at the
// byte level: a save reads the stored record 1 afresh and overlays only the fields it
// was given, so every other byte of the record, and records 2 to 4, stay as they were.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recordfiles/basew1.h"
#include "recordfiles/frontpage_record.h"

namespace frontpage {

// Set codes come from recordfiles::ParseCuCode or recordfiles::CurrentCuCode, and the set's
// files are named by recordfiles::CuArchivePath; a code below 1 here means no set.

// One field edit: field number and the text typed for it (trimmed and fitted on save).
using FrontPageEdit = std::pair<int, std::string>;

// The record as a save writes it: the stored record cut or blank-extended to 1200, "$" at
// position 1, and each edited field trimmed and fitted into its place.
std::string OverlayFrontPageFields(std::string_view stored, const std::vector<FrontPageEdit>& edits);

// Reads record `recordNumber` of set `code`'s front-page file without creating the file,
// and puts which file it read into `file` when given. nullopt when the file is missing (no
// message) or the read failed (the record layer's message). The channel used (1) is
// closed afterwards.
std::optional<std::string> ReadFrontPageFileRecord(int code, long recordNumber,
                                                   recordfiles::ShownFile* file = nullptr);

// What a save of record 1 did, for the page that made it.
struct FrontPageSaved {
  std::string written;    // the record as written
  std::vector<int> kept;  // the edited fields the user chose to leave as the file holds them
  bool unchanged = false; // the file holds the same bytes as before: nothing of the save went in
};

// Writes `edits` into record 1 of set `code` as the file holds it at the save: every field
// not edited keeps what is stored now, also what another writer changed since the page
// read it. Refuses, with a message, a set whose file does not exist ("La certificazione N
// non esiste: dati non memorizzati") or holds no set (recordfiles::IsWholeFrontPage: the
// damaged-file box). The file is opened without creating it, so a deleted set never comes
// back. With `shownFile`, the file the page showed, a file deleted and created again since
// then (another set now) is refused with recordfiles::RecreatedSetMessage. Returns true when
// the record was written, and then says in `saved` (when given) what went in; shows no
// success text itself. While another program holds the record past the wait, the
// Riprova/Annulla box names the front page of the set.
//
// `shown` gives, for edited fields, the text the page showed: a field that another writer
// changed too since then is asked about before it is replaced (recordfiles::
// SaveRecordChanges), naming the front page of the set and its agent; the fields the user
// chose to leave as the file holds them go into `saved->kept`.
bool SaveFrontPageFields(int code, const std::vector<FrontPageEdit>& edits,
                         const recordfiles::ShownFile& shownFile = nullptr,
                         const std::vector<FrontPageEdit>& shown = {}, FrontPageSaved* saved = nullptr);

// A field's name in the messages (code page 1252): the label beside its box in the window
// that edits it, or its number for a field no window edits. Where one window shows a label
// beside two boxes, the frame or part of the label each stands under follows in brackets
// ("Cognome\Nome Denominazione (Nome)"), so that a message tells them apart.
std::string FrontPageFieldName(int field);

// The archive table (record 2): the numeric values of its certificationType and
// maxEmployees fields (0 when the set or the record is missing).
struct ArchiveTableValues {
  int certificationType = 0;
  long maxEmployees = 0;
};
ArchiveTableValues ReadArchiveTableValues(int code);

// The live employee records (first byte "$") among records 1..maxEmployees of set
// `code`'s employee file; a missing file counts 0 and is not created.
long CountLiveEmployees(int code, long maxEmployees);

// The recount of page 1's back button: field 14 := the live employees of a set whose type
// is 1 or 3 (else 0), written as digits and blanks. Only field 14 changes, saved as
// SaveFrontPageFields saves: with `shownFile`, the file the page showed, a set deleted and
// created again since gets recordfiles::RecreatedSetMessage and no count. With `tellGone`
// false (the user has just chosen to leave without saving), a set that is gone meanwhile
// (deleted, or deleted and created again) gets no count and no box either; a damaged file
// or a failed read or write has its message.
bool RecountEmployeeCertifications(int code, const recordfiles::ShownFile& shownFile = nullptr, bool tellGone = true);

// The agent's name as the pages show it: field 5, a blank, field 6; "Nuova
// Certificazione" when field 5 is all blanks.
std::string AgentDisplayName(const recordfiles::FrontPageFields& fields);

// Today's date as eight digits, ddmmyyyy.
std::string TodayDdMmYyyy();

// Record 1 of set `code` when the set exists and its file holds a set
// (recordfiles::IsWholeFrontPage); otherwise nullopt, with a message: "La certificazione
// N non esiste" for a missing file, the damaged-file box for one that holds no set, none
// when a failed read has had its own. `file` (when given) gets which file was read.
std::optional<std::string> ReadLiveFrontPage(int code, recordfiles::ShownFile* file = nullptr);

}  // namespace frontpage
