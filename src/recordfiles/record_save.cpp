#include "recordfiles/record_save.h"

#include <algorithm>
#include <utility>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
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

std::string NamesInRecord(std::string_view record, std::span<const RecordPlace> names) {
  std::string who;
  for (const RecordPlace& place : names) {
    const std::string_view text = TrimBoth(CutField(record, place.position, place.width));
    if (text.empty()) continue;
    if (!who.empty()) who += ' ';
    who += text;
  }
  return who;
}

std::string ReplacedRecordMessage(long record, RecordAct act, std::string_view who) {
  const std::string named = TrimBoth(who).empty() ? std::string(",") : ", " + std::string(TrimBoth(who)) + ",";
  return ChangedRecordMessage(
      record, " contiene ora un altro dipendente" + named + " scritto da un altro programma dopo che la pagina lo ha mostrato",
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
      return ReplacedRecordMessage(number, shown.act, NamesInRecord(record, shown.names));
    }
  }
  return std::nullopt;
}

namespace {

// A value as a question gives it: "vuoto" for blanks.
std::string Valued(std::string_view text) { return text.empty() ? std::string("vuoto") : std::string(text); }

}  // namespace

std::string ChangedBoxesQuestion(std::string_view subject, std::span<const ChangedBox> boxes) {
  const std::string of = subject.empty() ? std::string() : " " + std::string(subject);
  if (boxes.size() == 1) {
    const ChangedBox& box = boxes.front();
    const std::string changed = box.file.empty() ? " e' stato svuotato da un altro programma"
                                                 : " e' stato cambiato da un altro programma in " + box.file;
    const std::string replace = box.page.empty() ? "svuotarlo?" : "sostituirlo con " + box.page + "?";
    return "Il campo " + box.name + of + changed + ": " + replace;
  }
  std::string question = "Alcuni campi" + of + " sono stati cambiati da un altro programma:";
  for (const ChangedBox& box : boxes) {
    question += "\n- " + box.name + ": ora " + Valued(box.file) + ", nella pagina " + Valued(box.page);
  }
  return question + "\nSostituirli con i valori della pagina?";
}

std::string KeptBoxesNote(std::span<const std::string> names) {
  if (names.empty()) return {};
  if (names.size() == 1) return "il campo " + names.front() + " non e' stato sostituito";
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return "i campi " + list + " non sono stati sostituiti";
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

namespace {

// A change whose field another writer changed since the show: its place among the
// changes, and the field as the file holds it now.
struct Conflict {
  std::size_t change;
  std::string file;
};

// The changes among `changes` whose field in `record` is neither what `expected` says the
// page showed (or the user was last asked about) nor the change's own text.
std::vector<Conflict> ChangedByBoth(std::string_view record, std::span<const FieldChange> changes,
                                    const std::vector<std::optional<std::string>>& expected) {
  std::vector<Conflict> conflicts;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (!expected[i]) continue;
    const FieldChange& c = changes[i];
    const std::string_view now = TrimBoth(CutField(record, c.position, c.width));
    if (now == TrimBoth(*expected[i]) || now == TrimBoth(c.text)) continue;
    conflicts.push_back({i, std::string(now)});
  }
  // The question lists them in record order.
  std::sort(conflicts.begin(), conflicts.end(), [&changes](const Conflict& a, const Conflict& b) {
    return changes[a.change].position < changes[b.change].position;
  });
  return conflicts;
}

const ShownValue* FindShownValue(const RecordSaveRules& rules, const FieldChange& change) {
  for (const ShownValue& v : rules.shownValues) {
    if (v.place.position == change.position && v.place.width == change.width) return &v;
  }
  return nullptr;
}

}  // namespace

RecordSaveOutcome SaveRecordChanges(std::span<const FieldChange> changes, const RecordSaveRules& rules) {
  RecordSaveOutcome outcome;
  if (std::optional<std::string> refusal = FileChangedSinceShown(rules.shown)) {
    outcome.result = RecordSaveOutcome::Result::kRefused;
    outcome.refusal = std::move(*refusal);
    return outcome;
  }
  // The changes still to write, and for each the value its field must hold in the file to
  // be replaced unasked: the one shown, then the one the user was asked about.
  std::vector<FieldChange> pending(changes.begin(), changes.end());
  std::vector<std::optional<std::string>> expected;
  std::vector<std::string> names;
  for (const FieldChange& c : pending) {
    const ShownValue* shown = FindShownValue(rules, c);
    expected.push_back(shown ? std::optional<std::string>(shown->text) : std::nullopt);
    names.push_back(shown ? shown->name : std::string());
  }
  std::vector<RecordPlace> kept;
  std::vector<std::string> keptNames;
  const long number = Channels().currentRecord;
  for (;;) {
    bool merged = false;
    std::vector<Conflict> conflicts;
    std::string who;
    const bool written = UpdateRecord([&](std::string& record) {
      // A Riprova runs the steps again: what an earlier round refused no longer stands.
      outcome = {};
      merged = false;
      conflicts.clear();
      if (std::optional<std::string> changed = ChangedSinceShown(record, number, rules.shown)) {
        outcome.result = RecordSaveOutcome::Result::kChanged;
        outcome.refusal = std::move(*changed);
        return false;
      }
      std::optional<std::string> refusal = rules.prepare ? rules.prepare(record) : std::nullopt;
      if (!refusal) {
        // Asked once the lock is let go, so that no other writer waits on the user.
        conflicts = ChangedByBoth(record, pending, expected);
        if (!conflicts.empty()) {
          who = NamesInRecord(record, rules.shown.names);
          return false;
        }
        record = PatchFields(std::move(record), pending);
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
    if (!conflicts.empty()) {
      std::vector<ChangedBox> boxes;
      for (const Conflict& c : conflicts) {
        boxes.push_back({names[c.change], c.file, std::string(TrimBoth(pending[c.change].text))});
      }
      std::string subject = rules.shown.subject;
      if (!who.empty()) subject += (subject.empty() ? "" : " - ") + who;
      const int answer = platform::MsgBox(platform::Cp1252ToUtf8(ChangedBoxesQuestion(subject, boxes)),
                                          platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2,
                                          "Modifica dei dati");
      if (answer == platform::kAnswerYes) {
        // Replaced as long as the file still holds what the question named.
        for (const Conflict& c : conflicts) expected[c.change] = c.file;
      } else {
        std::vector<bool> drop(pending.size(), false);
        for (const Conflict& c : conflicts) {
          drop[c.change] = true;
          kept.push_back({pending[c.change].position, pending[c.change].width});
          keptNames.push_back(names[c.change]);
        }
        for (std::size_t i = pending.size(); i-- > 0;) {
          if (!drop[i]) continue;
          pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
          expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
          names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
      continue;  // everything again, from the record as the file holds it then
    }
    if (written) {
      outcome.result = RecordSaveOutcome::Result::kSaved;
    } else if (merged) {
      outcome.result = RecordSaveOutcome::Result::kFailed;  // the write failed after the merge
      outcome.written.clear();
    }
    outcome.kept = std::move(kept);
    outcome.keptNames = std::move(keptNames);
    return outcome;
  }
}

}  // namespace recordfiles
