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

// What a page's save does around its changes. Each step may refuse the record with a
// message, and then nothing is written.
struct RecordSaveRules {
  // On the record as the file holds it now, before the changes go in: the page's own rules
  // for the record as a whole (its live mark, its length).
  std::function<std::optional<std::string>(std::string& record)> prepare;
  // On the record as it is to be written.
  std::function<std::optional<std::string>(const std::string& record)> check;
};

struct RecordSaveOutcome {
  enum class Result { kSaved, kRefused, kFailed };
  Result result = Result::kFailed;
  std::string refusal;  // the message of a refusal, which the caller shows
  std::string written;  // the record as written
};

// Saves `changes` into record currentRecord of channel currentChannel, all under the
// record's lock (UpdateRecord), so that another instance of the program never saves the
// same record in between: reads the record as the file holds it now, runs `rules.prepare`,
// puts the changes in, runs `rules.check` and writes the record back (cut to the channel's
// record length) into the file at the channel's path. A read or write that fails has had
// the record layer's message (kFailed); a refusal has not (kRefused), so that no box waits
// on the user while the lock is held. The channel must be open; no file is created.
RecordSaveOutcome SaveRecordChanges(std::span<const FieldChange> changes, const RecordSaveRules& rules = {});

}  // namespace recordfiles
