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
};

// The messages of a record that is no longer the one shown (number `record`): what
// happened to it, then that the save or the delete `act` was not made.
std::string TakenRecordMessage(long record, RecordAct act = RecordAct::kSave);
std::string DeletedRecordMessage(long record, RecordAct act = RecordAct::kSave);
std::string ReplacedRecordMessage(long record, RecordAct act = RecordAct::kSave);

// Whether `record` (number `number`) as the file holds it now is still the record `shown`
// describes; else the refusal's message.
std::optional<std::string> ChangedSinceShown(std::string_view record, long number, const ShownRecord& shown);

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
};

struct RecordSaveOutcome {
  // kChanged: the record is no longer the one the page showed; the caller shows the
  // refusal and then the record as the file holds it.
  enum class Result { kSaved, kRefused, kChanged, kFailed };
  Result result = Result::kFailed;
  std::string refusal;  // the message of a refusal, which the caller shows
  std::string written;  // the record as written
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
RecordSaveOutcome SaveRecordChanges(std::span<const FieldChange> changes, const RecordSaveRules& rules = {});

}  // namespace recordfiles
