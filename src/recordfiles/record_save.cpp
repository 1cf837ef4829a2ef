#include "recordfiles/record_save.h"

#include <utility>

#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

namespace recordfiles {

bool BoxChanged(std::string_view shown, std::string_view now) { return TrimBoth(shown) != TrimBoth(now); }

std::string PatchFields(std::string record, std::span<const FieldChange> changes) {
  for (const FieldChange& c : changes) PutField(record, c.position, c.width, c.text);
  return record;
}

namespace {

// "Il record N", what happened to it since the show, and what that left undone.
std::string ChangedRecordMessage(long record, std::string_view happened, std::string_view ending) {
  return "Il record " + std::to_string(record) + std::string(happened) + ": " + std::string(ending);
}

constexpr std::string_view kShownAsInFile = "La pagina mostra ora il record come e' nel file";
// The ending of a delete refused on a record that holds an employee now.
std::string NotDeleted() {
  return "il dipendente non e' stato eliminato. " + std::string(kShownAsInFile) +
         ": controllare il dipendente e ripetere l'eliminazione se serve";
}

}  // namespace

std::string TakenRecordMessage(long record, RecordAct act) {
  return ChangedRecordMessage(
      record, " e' stato occupato da un altro programma dopo che la pagina lo ha mostrato libero",
      act == RecordAct::kDelete
          ? NotDeleted()
          : "i dati digitati non sono stati memorizzati. " + std::string(kShownAsInFile) +
                ": per inserire il dipendente sceglierne uno libero e ripetere l'inserimento");
}

std::string DeletedRecordMessage(long record, RecordAct act) {
  return ChangedRecordMessage(
      record, " e' stato eliminato da un altro programma dopo che la pagina lo ha mostrato",
      act == RecordAct::kDelete ? "non c'e' piu' nulla da eliminare. " + std::string(kShownAsInFile)
                                : "le modifiche non sono state memorizzate. " + std::string(kShownAsInFile) +
                                      ": per inserire di nuovo il dipendente ripetere l'inserimento");
}

std::string ReplacedRecordMessage(long record, RecordAct act) {
  return ChangedRecordMessage(
      record, " contiene ora un altro dipendente, scritto da un altro programma dopo che la pagina lo ha mostrato",
      act == RecordAct::kDelete ? NotDeleted()
                                : "le modifiche non sono state memorizzate. " + std::string(kShownAsInFile) +
                                      ": controllare il dipendente e ripetere le modifiche se servono");
}

std::optional<std::string> ChangedSinceShown(std::string_view record, long number, const ShownRecord& shown) {
  if (shown.record != number) return std::nullopt;
  const bool live = IsLiveRecord(record);
  if (shown.state == ShownRecord::State::kFree && live) return TakenRecordMessage(number, shown.act);
  if (shown.state != ShownRecord::State::kLive) return std::nullopt;
  if (!live) return DeletedRecordMessage(number, shown.act);
  // Whose record it is, as the file holds it, against what the page showed: a page that
  // changes the fiscal code or the surname changes them on its own record only.
  for (const FieldChange& field : shown.identity) {
    if (TrimBoth(CutField(record, field.position, field.width)) != TrimBoth(field.text)) {
      return ReplacedRecordMessage(number, shown.act);
    }
  }
  return std::nullopt;
}

namespace {

// Whether the channel's file is still the file the page showed; else the message. A page
// that keeps its channel open from the show on holds that file still, and the record
// layer refuses the write when the path leads elsewhere now; a page that opens the file
// again for the save may have found another file under the same name.
std::optional<std::string> FileChangedSinceShown(const ShownRecord& shown) {
  if (!shown.file) return std::nullopt;
  const std::optional<platform::FileIdentity> then = platform::IdentityOf(shown.file->Descriptor());
  const std::optional<platform::FileIdentity> now = ChannelFileIdentity(Channels().currentChannel);
  if (then && now && *now != *then) return RecreatedSetMessage(shown.set);
  return std::nullopt;
}

}  // namespace

RecordSaveOutcome SaveRecordChanges(std::span<const FieldChange> changes, const RecordSaveRules& rules) {
  RecordSaveOutcome outcome;
  if (std::optional<std::string> refusal = FileChangedSinceShown(rules.shown)) {
    outcome.result = RecordSaveOutcome::Result::kRefused;
    outcome.refusal = std::move(*refusal);
    return outcome;
  }
  bool merged = false;
  const long number = Channels().currentRecord;
  const bool written = UpdateRecord([&](std::string& record) {
    // A Riprova runs the steps again: what an earlier round refused no longer stands.
    outcome = {};
    merged = false;
    if (std::optional<std::string> changed = ChangedSinceShown(record, number, rules.shown)) {
      outcome.result = RecordSaveOutcome::Result::kChanged;
      outcome.refusal = std::move(*changed);
      return false;
    }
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
  }, rules.guard);
  if (written) {
    outcome.result = RecordSaveOutcome::Result::kSaved;
  } else if (merged) {
    outcome.result = RecordSaveOutcome::Result::kFailed;  // the write failed after the merge
    outcome.written.clear();
  }
  return outcome;
}

}  // namespace recordfiles
