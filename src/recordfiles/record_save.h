#pragma once
// The save of every page that edits some fields of one record: the record is read again as
// the file holds it at the moment of saving, only the fields the user changed are put into
// it, and it is written back. A field another writer changed meanwhile, which the user left
// as shown, keeps what the file holds now.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recordfiles/basew1.h"

namespace recordfiles {

// Whether a box holds other than it was shown with, blanks around aside: only then does its
// field change.
bool BoxChanged(std::string_view shown, std::string_view now);

// A field a save puts into a record: its place (1-based position, width) and its text,
// which is fitted to the width.
struct FieldChange {
  int position = 0;
  int width = 0;
  std::string text;
};

// `record` with each change fitted into its place (the record blank-extended to reach it);
// every other byte as it was.
std::string PatchFields(std::string record, std::span<const FieldChange> changes);

// A field's place in a record (1-based position, width).
struct RecordPlace {
  int position = 0;
  int width = 0;
};

// What a page showed in the field of one of its changes (matched by place): the save asks
// before it replaces a value that another writer put there since the show.
struct ShownValue {
  RecordPlace place;
  std::string text;  // the field as the page showed it, compared blanks around aside
  std::string name;  // the box's name in the question (code page 1252), e.g. "Comune di nascita"
};

// What a page does to the record it showed: a save of its boxes, or a delete. A refusal
// says which was not done.
enum class RecordAct { kSave, kDelete };

// What a page showed of the record it saves into, so that the save goes only into that
// record: another writer may have filled it, emptied it, put another employee there, or
// deleted the set and created it again since the show. Left empty, nothing is checked.
struct ShownRecord {
  int set = 0;  // the certification set shown, which the messages name
  // The file the show read (HoldChannelFile): the save goes into no other file, also when
  // the channel has been opened again since, under the same name.
  ShownFile file;
  // The record shown, and its live mark then (a record not read shows free); a save into
  // another record finds nothing shown of it.
  long record = 0;
  enum class State { kAny, kFree, kLive };
  State state = State::kAny;
  // Fields that say whose record it is (fiscal code, surname), with their text as shown:
  // each must still hold it, blanks around aside, also when the save itself changes it
  // (the file's value then is still the one shown when the record is the page's own).
  std::vector<FieldChange> identity;
  RecordAct act = RecordAct::kSave;  // what the refusal's message says was not done
  // What the record is, for the messages (code page 1252), e.g. "del dipendente 5", and
  // the fields that name who stands in it (surname, name), which the messages give as the
  // file holds them at the save.
  std::string subject;
  std::vector<RecordPlace> names;
  // The field of the fiscal code (width 0: none), which the message of a record that holds
  // another employee names too: two employees may share surname and name. When it is one
  // of `identity` and the file still holds its text (neither blank nor zeros, which stand
  // for a code missing), a changed surname is the same employee's, corrected by another
  // program, and its message says so.
  RecordPlace fiscalCode;
};

// The texts of `names` in `record`, blanks around each aside, joined with one blank.
std::string NamesInRecord(std::string_view record, std::span<const RecordPlace> names);

// The messages of a record that is no longer the one shown (number `record`): what
// happened to it, then that the save or the delete `act` was not made.
// `who`: who stands in the record now (e.g. "ROSSI MARIO"), and `fiscalCode` that
// employee's fiscal code, which the messages name.
std::string TakenRecordMessage(long record, RecordAct act = RecordAct::kSave, std::string_view who = {},
                               std::string_view fiscalCode = {});
std::string DeletedRecordMessage(long record, RecordAct act = RecordAct::kSave);
std::string ReplacedRecordMessage(long record, RecordAct act = RecordAct::kSave, std::string_view who = {},
                                  std::string_view fiscalCode = {});
// The record still holds the employee of fiscal code `fiscalCode`, whose surname or name
// another program changed (to `who`).
std::string RenamedRecordMessage(long record, RecordAct act, std::string_view who, std::string_view fiscalCode);

// Whether `record` (number `number`) as the file holds it now is still the record `shown`
// describes; else the refusal's message.
std::optional<std::string> ChangedSinceShown(std::string_view record, long number, const ShownRecord& shown);

// A box that the page changes and that another writer changed too since the show.
struct ChangedBox {
  std::string name;  // the box's name
  std::string file;  // the field as the file holds it now, blanks around aside
  std::string page;  // the page's value, blanks around aside
};
// The one question for all such boxes of the record `subject` names (code page 1252),
// e.g. "Il campo Comune di nascita del dipendente 5 - ROSSI MARIO e' stato cambiato da un
// altro programma in PARMA: sostituirlo con PAVIA?"; several boxes are listed one a line.
std::string ChangedBoxesQuestion(std::string_view subject, std::span<const ChangedBox> boxes);
// The names of boxes a save left as the file holds them, as a success text adds them:
// "il campo Telefono non e' stato sostituito", or "i campi A, B non sono stati sostituiti".
std::string KeptBoxesNote(std::span<const std::string> names);

// What a page's save does around its changes. Each step may refuse the record with a
// message, and then nothing is written.
struct RecordSaveRules {
  // What the page showed: the save is refused (kChanged, or kRefused for its file) when
  // the record or its file is no longer that.
  ShownRecord shown;
  // On the record as the file holds it now, before the changes go in: the page's own rules
  // for the record as a whole (its live mark, its length).
  std::function<std::optional<std::string>(std::string& record)> prepare;
  // On the record as it is to be written.
  std::function<std::optional<std::string>(const std::string& record)> check;
  // Bytes of another file that `prepare` or `check` read (UpdateRecord's guard), locked
  // shared before the record and held until it is written; none when null.
  const GuardLock* guard = nullptr;
  // The box (UTF-8) of the record's lock held by another program past the wait, naming
  // what the save writes; empty: the record layer's, which names the record's number.
  std::function<std::string()> busyPrompt;
  // What the page showed in the fields it changes (a change with none is written as it is):
  // a field whose value in the file, after the re-read under the lock, is neither the one
  // shown nor the page's is asked about (ChangedBoxesQuestion) before it is replaced.
  std::vector<ShownValue> shownValues;
};

struct RecordSaveOutcome {
  // kChanged: the record is no longer the one the page showed; the caller shows the
  // refusal and then the record as the file holds it.
  enum class Result { kSaved, kRefused, kChanged, kFailed };
  Result result = Result::kFailed;
  std::string refusal;  // the message of a refusal, which the caller shows
  std::string written;  // the record as written
  // The changes the user chose not to write (No to the question), as the file keeps
  // another writer's value there: the page shows that value in their boxes, which then
  // count as shown with it, so a later save writes only what is typed there afterwards.
  std::vector<RecordPlace> kept;
  std::vector<std::string> keptNames;  // their boxes' names
  // Whether the record as written holds the bytes the file held at the re-read: the save
  // changed nothing in the file (a mark the page rewrites as it stands is no change).
  bool unchanged = false;
};

// Saves `changes` into record currentRecord of channel currentChannel. First, when the
// page says which file it showed, the channel's file must still be that one, else
// RecreatedSetMessage (kRefused). Then, all under the record's lock (UpdateRecord), so
// that another instance of the program never saves the same record in between: reads the
// record as the file holds it now, refuses it when it is no longer the record shown
// (ChangedSinceShown: kChanged), runs `rules.prepare`, puts the changes in, runs
// `rules.check` and writes the record back (cut to the channel's record length) into the
// file at the channel's path. With `rules.guard` its lock is taken first; every step from
// the read on runs again after each Riprova. A read or write that fails has had the record layer's
// message (kFailed); a refusal has not, so that no box waits on the user while the lock
// is held. The channel must be open; no file is created.
//
// A field of `rules.shownValues` that another writer changed since the show (the file's
// value is neither the one shown nor the page's) is never replaced unseen: the round under
// the lock writes nothing, the lock is let go, and one question (ChangedBoxesQuestion,
// naming `rules.shown.subject` and who stands in the record) asks about every such field.
// Si: the page's values go in; No: those fields keep the file's values (`kept`) and the
// other changes go in. Then the save runs again from the re-read under the lock: a field
// changed once more while the question was open is asked about again.
RecordSaveOutcome SaveRecordChanges(std::span<const FieldChange> changes, const RecordSaveRules& rules = {});

}  // namespace recordfiles
