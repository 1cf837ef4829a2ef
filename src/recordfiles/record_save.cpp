#include "recordfiles/record_save.h"

#include <utility>

#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

namespace recordfiles {

bool BoxChanged(std::string_view shown, std::string_view now) { return TrimBoth(shown) != TrimBoth(now); }

std::string PatchFields(std::string record, std::span<const FieldChange> changes) {
  for (const FieldChange& c : changes) PutField(record, c.position, c.width, c.text);
  return record;
}

RecordSaveOutcome SaveRecordChanges(std::span<const FieldChange> changes, const RecordSaveRules& rules) {
  RecordSaveOutcome outcome;
  bool merged = false;
  const bool written = UpdateRecord([&](std::string& record) {
    std::optional<std::string> refusal = rules.prepare ? rules.prepare(record) : std::nullopt;
    if (!refusal) {
      record = PatchFields(std::move(record), changes);
      if (rules.check) refusal = rules.check(record);
    }
    if (refusal) {
      outcome.result = RecordSaveOutcome::Result::kRefused;
      outcome.refusal = std::move(*refusal);
      return false;
    }
    // As the record layer writes it: never past the record.
    const int length = Channels().channelRecordLength[static_cast<std::size_t>(Channels().currentChannel)];
    if (length > 0 && record.size() > static_cast<std::size_t>(length)) record.resize(static_cast<std::size_t>(length));
    merged = true;
    outcome.written = record;
    return true;
  });
  if (written) {
    outcome.result = RecordSaveOutcome::Result::kSaved;
  } else if (merged) {
    outcome.result = RecordSaveOutcome::Result::kFailed;  // the write failed after the merge
    outcome.written.clear();
  }
  return outcome;
}

}  // namespace recordfiles
