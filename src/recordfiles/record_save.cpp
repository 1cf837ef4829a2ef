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

// Who stands in a record, as the messages name that employee: "ROSSI MARIO (codice fiscale
// RSSMRA80A01H501U)", either part alone, or nothing.
std::string Named(std::string_view who, std::string_view fiscalCode) {
  std::string named(TrimBoth(who));
  if (const std::string_view code = TrimBoth(fiscalCode); !code.empty()) {
    named += named.empty() ? "codice fiscale " + std::string(code) : " (codice fiscale " + std::string(code) + ")";
  }
  return named;
}

// The ending of a save refused on a record whose employee is not the one shown now.
std::string NotSavedCheckEmployee(RecordAct act) {
  return act == RecordAct::kDelete ? NotDeleted()
                                   : "le modifiche non sono state memorizzate. " + std::string(kShownAsInFile) +
                                         ": controllare il dipendente e ripetere le modifiche se servono";
}

}  // namespace

std::string TakenRecordMessage(long record, RecordAct act, std::string_view who, std::string_view fiscalCode) {
  const std::string named = Named(who, fiscalCode);
  return ChangedRecordMessage(
      record,
      " e' stato occupato da un altro programma" + (named.empty() ? std::string() : " con il dipendente " + named) +
          " dopo che la pagina lo ha mostrato libero",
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

std::string ReplacedRecordMessage(long record, RecordAct act, std::string_view who, std::string_view fiscalCode) {
  const std::string named = Named(who, fiscalCode);
  return ChangedRecordMessage(
      record,
      " contiene ora un altro dipendente" + (named.empty() ? std::string(",") : ", " + named + ",") +
          " scritto da un altro programma dopo che la pagina lo ha mostrato",
      NotSavedCheckEmployee(act));
}

std::string RenamedRecordMessage(long record, RecordAct act, std::string_view who, std::string_view fiscalCode) {
  const std::string_view now = TrimBoth(who);
  return ChangedRecordMessage(
      record,
      " e' ancora del dipendente con codice fiscale " + std::string(TrimBoth(fiscalCode)) +
          ", ma un altro programma ne ha cambiato il cognome o il nome" +
          (now.empty() ? std::string() : " in " + std::string(now)) + " dopo che la pagina lo ha mostrato",
      NotSavedCheckEmployee(act));
}

std::optional<std::string> ChangedSinceShown(std::string_view record, long number, const ShownRecord& shown) {
  if (shown.record != number) return std::nullopt;
  const bool live = IsLiveRecord(record);
  const std::string_view code =
      shown.fiscalCode.width > 0 ? CutField(record, shown.fiscalCode.position, shown.fiscalCode.width) : "";
  if (shown.state == ShownRecord::State::kFree && live) {
    return TakenRecordMessage(number, shown.act, NamesInRecord(record, shown.names), code);
  }
  if (shown.state != ShownRecord::State::kLive) return std::nullopt;
  if (!live) return DeletedRecordMessage(number, shown.act);
  // Whose record it is, as the file holds it, against what the page showed: a page that
  // changes the fiscal code or the surname changes them on its own record only.
  bool sameCode = false;  // the fiscal code shown, a real one, is the one in the file
  bool changed = false;
  for (const FieldChange& field : shown.identity) {
    const std::string_view text = TrimBoth(field.text);
    const bool same = TrimBoth(CutField(record, field.position, field.width)) == text;
    if (field.position == shown.fiscalCode.position && field.width == shown.fiscalCode.width && shown.fiscalCode.width > 0) {
      // Blank, or zeros for a code missing or wrong, tells no employee from another.
      sameCode = same && text.find_first_not_of('0') != std::string_view::npos;
    }
    changed = changed || !same;
  }
  if (!changed) return std::nullopt;
  // The same fiscal code is the same employee, whose surname another program corrected.
  if (sameCode) return RenamedRecordMessage(number, shown.act, NamesInRecord(record, shown.names), code);
  return ReplacedRecordMessage(number, shown.act, NamesInRecord(record, shown.names), code);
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
  if (OtherFileThanShown(shown.file, Channels().currentChannel)) return RecreatedSetMessage(shown.set);
  return std::nullopt;
}

// A change as the save goes on with it: the value its field must hold in the file to be
// replaced unasked (the one shown, then the one the user was asked about; none: replaced
// as it is), the box's name, and whether the user chose to leave the file's value there.
struct PendingChange {
  FieldChange change;
  std::optional<std::string> expected;
  std::string name;
  bool left = false;
};

std::vector<PendingChange> PendingChanges(std::span<const FieldChange> changes, const RecordSaveRules& rules) {
  std::vector<PendingChange> pending;
  for (const FieldChange& c : changes) {
    PendingChange p{c, std::nullopt, {}, false};
    for (const ShownValue& v : rules.shownValues) {
      if (v.place.position != c.position || v.place.width != c.width) continue;
      p.expected = v.text;
      p.name = v.name;
    }
    pending.push_back(std::move(p));
  }
  return pending;
}

// A change whose field another writer changed too: which, and the field as the file holds it.
struct Conflict {
  std::size_t change;
  std::string file;
};

// The changes still to write whose field in `record` is neither the value expected nor the
// change's own text, in record order (as the question lists them).
std::vector<Conflict> ChangedByBoth(std::string_view record, const std::vector<PendingChange>& pending) {
  std::vector<Conflict> conflicts;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const PendingChange& p = pending[i];
    if (p.left || !p.expected) continue;
    const std::string_view now = TrimBoth(CutField(record, p.change.position, p.change.width));
    if (now == TrimBoth(*p.expected) || now == TrimBoth(p.change.text)) continue;
    conflicts.push_back({i, std::string(now)});
  }
  std::sort(conflicts.begin(), conflicts.end(), [&pending](const Conflict& a, const Conflict& b) {
    return pending[a.change].change.position < pending[b.change].change.position;
  });
  return conflicts;
}

// The one question about `conflicts` in the record `shown` names, `who` standing in it now.
bool ReplaceAsked(const std::vector<PendingChange>& pending, const std::vector<Conflict>& conflicts,
                  const ShownRecord& shown, const std::string& who) {
  std::vector<ChangedBox> boxes;
  for (const Conflict& c : conflicts) {
    const PendingChange& p = pending[c.change];
    boxes.push_back({p.name, c.file, std::string(TrimBoth(p.change.text))});
  }
  std::string subject = shown.subject;
  if (!who.empty()) subject += (subject.empty() ? "" : " - ") + who;
  return platform::MsgBox(platform::Cp1252ToUtf8(ChangedBoxesQuestion(subject, boxes)),
                          platform::kYesNo | platform::kIconQuestion | platform::kDefaultButton2,
                          "Modifica dei dati") == platform::kAnswerYes;
}

}  // namespace

RecordSaveOutcome SaveRecordChanges(std::span<const FieldChange> changes, const RecordSaveRules& rules) {
  RecordSaveOutcome outcome;
  if (std::optional<std::string> refusal = FileChangedSinceShown(rules.shown)) {
    outcome.result = RecordSaveOutcome::Result::kRefused;
    outcome.refusal = std::move(*refusal);
    return outcome;
  }
  std::vector<PendingChange> pending = PendingChanges(changes, rules);
  const long number = Channels().currentRecord;
  for (;;) {
    bool merged = false;
    std::vector<Conflict> conflicts;
    std::string who;
    const bool written = UpdateRecord([&](std::string& record) {
      // A Riprova runs the steps again: what an earlier round refused no longer stands.
      outcome = {};
      merged = false;
      const std::string asRead = record;
      conflicts.clear();
      if (std::optional<std::string> changed = ChangedSinceShown(record, number, rules.shown)) {
        outcome.result = RecordSaveOutcome::Result::kChanged;
        outcome.refusal = std::move(*changed);
        return false;
      }
      std::optional<std::string> refusal = rules.prepare ? rules.prepare(record) : std::nullopt;
      if (!refusal) {
        // Asked once the lock is let go, so that no other writer waits on the user.
        conflicts = ChangedByBoth(record, pending);
        if (!conflicts.empty()) {
          who = NamesInRecord(record, rules.shown.names);
          return false;
        }
        std::vector<FieldChange> toWrite;
        for (const PendingChange& p : pending) {
          if (!p.left) toWrite.push_back(p.change);
        }
        record = PatchFields(std::move(record), toWrite);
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
      outcome.unchanged = record == asRead;
      return true;
    }, rules.guard, rules.busyPrompt);
    if (conflicts.empty()) {
      if (written) {
        outcome.result = RecordSaveOutcome::Result::kSaved;
      } else if (merged) {
        outcome.result = RecordSaveOutcome::Result::kFailed;  // the write failed after the merge
        outcome.written.clear();
      }
      for (const PendingChange& p : pending) {
        if (!p.left) continue;
        outcome.kept.push_back({p.change.position, p.change.width});
        outcome.keptNames.push_back(p.name);
      }
      return outcome;
    }
    // Si: replaced as long as the file still holds what the question named; No: the file
    // keeps its values there. Then everything again, from the record as the file holds it.
    const bool replace = ReplaceAsked(pending, conflicts, rules.shown, who);
    for (const Conflict& c : conflicts) {
      if (replace) {
        pending[c.change].expected = c.file;
      } else {
        pending[c.change].left = true;
      }
    }
  }
}

}  // namespace recordfiles
