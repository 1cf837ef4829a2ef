/*
 * Reads, shows, saves and deletes the employee records of the chosen set through channel 1, and
 * reads the set's capacity through channel 2. A show reads the record into the channel's buffer,
 * splits it into the shared field values and applies the pension rule. A save turns the edited
 * boxes into field changes, checks the capacity again under a guard on the front-page file and
 * passes everything to SaveRecordChanges. Save and delete also need the ShownRecord of the record
 * as it was shown, in the form ShownEmployeeRecord builds.
 */
#include "employee/employee_pages.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <utility>

#include "employee/employee_record.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/safefile.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"
#include "recordfiles/record_save.h"
#include "recordfiles/recordlock.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace employee {
namespace {

// Separate channels let the capacity be read without closing the employee file.
constexpr int kEmployeeChannel = 1;
constexpr int kFrontPageChannel = 2;

bool IsBlank(std::string_view text) { return TrimBoth(text).empty(); }

// workPath + "\" + the file's prefix + the current code + archiveExtension; empty (a path
// the record layer refuses) when no set is chosen.
std::string CurrentSetFile(const recordfiles::CuArchiveFile& file) {
  // With code 7 the file name is the prefix, a plain 7 without leading zeros, and the extension.
  const std::optional<int> code = recordfiles::CurrentCuCode();
  if (!code) return {};
  const ContextAreas& c = Context();
  return c.workPath + "\\" + std::string(file.prefix) + std::to_string(*code) + c.archiveExtension;
}

}  // namespace

// Built from the shared context at each call, so a change of drive or tax year takes effect at the
// next one.
std::string EmployeeWorkPath() {
  const ContextAreas& c = Context();
  return c.dataDrive + "\\tevo\\brask\\" + c.taxYear + "\\dati";
}

std::string EmployeeFilePath() { return CurrentSetFile(recordfiles::kEmployeeFile); }

bool HasChosenCuSet() { return recordfiles::CurrentCuCode().has_value(); }

// Rounds to the nearest whole number, halves upwards: 2.5 gives 3, 0.4 gives 0 and 40000 gives
// 32767.
int EmployeeCapacity(std::string_view archiveTableRecord) {
  const double value = recordfiles::ArchiveTableNumber(archiveTableRecord, recordfiles::ArchiveTableField::kMaxEmployees);
  // Written as a negated comparison so that a NaN also ends as 0; "value <= 0" would let it
  // through to the rounding.
  if (!(value > 0)) return 0;
  // Within the 16-bit count the page keeps, also for a damaged field that reads as huge.
  return static_cast<int>(std::lround(std::min(value, 32767.0)));
}

// Returns 0 alike for no chosen set, a failed open, a failed read and a table without employees.
// It moves the shared current record, so a later read on the employee channel must set its own, as
// ReadEmployeeRecordAt does.
int ReadEmployeeCapacity() {
  Channels().readBuffer[kFrontPageChannel].clear();
  if (!HasChosenCuSet()) return 0;
  SetChannel(kFrontPageChannel, CurrentSetFile(recordfiles::kFrontPageFile), recordfiles::kFrontPageFile.recordLength);
  int capacity = 0;
  if (OpenChannelForRead()) {
    Channels().currentRecord = recordfiles::kArchiveTableRecordNumber;
    if (ReadRecord()) capacity = EmployeeCapacity(Channels().readBuffer[kFrontPageChannel]);
  }
  CloseChannel(kFrontPageChannel);
  return capacity;
}

// A capacity below 1 has its own wording, because the general text would offer the impossible
// range "da 1 a 0".
std::string BeyondCapacityMessage(long record, int set, int capacity) {
  const std::string number = std::to_string(record);
  const std::string code = std::to_string(set);
  if (capacity < 1) {
    return "L'archivio dipendenti della certificazione " + code +
           " ora non prevede dipendenti (0 record): il record " + number +
           " non e' stato memorizzato. Indicare il numero dei Lavoratori Dipendenti nella Tabella archivi";
  }
  const std::string size = std::to_string(capacity);
  return "Il record " + number + " e' oltre la dimensione attuale dell'archivio dipendenti della certificazione " +
         code + ", che ora e' di " + size + " record: i dati non sono stati memorizzati. Indicare il dipendente in "
         "un record da 1 a " + size + ", oppure aumentare i Lavoratori Dipendenti nella Tabella archivi";
}

// Stops at record 1, which is also the answer for zero or a negative number.
long PreviousEmployeeRecord(long shown) { return shown > 1 ? shown - 1 : 1; }

// With capacity 5, record 4 goes to 5 and 5 stays at 5. A record already past the end, such as 9,
// stays where it is rather than jumping back. A capacity of 0 counts as 1.
long NextEmployeeRecord(long shown, int capacity) {
  const long last = capacity > 1 ? capacity : 1;
  if (shown < 1) return 1;
  return shown < last ? shown + 1 : shown;
}

// On success the channel stays open; the reads, saves and deletes below work on it.
bool OpenEmployeeFile() {
  SetChannel(kEmployeeChannel, EmployeeFilePath(), kEmployeeRecordLength);
  return OpenChannelForRead();
}

// Expects OpenEmployeeFile to have run. Channel and record number are set again at each call,
// since other code moves these shared values.
bool ReadEmployeeRecordAt(long record) {
  ChannelAreas& ch = Channels();
  ch.currentChannel = kEmployeeChannel;
  ch.currentRecord = record;
  // A failed read must not leave the previous record's bytes to be split and saved.
  ch.readBuffer[kEmployeeChannel].clear();
  // A file that did not open has had its message; reading it would only add two more.
  return IsChannelOpen(kEmployeeChannel) && ReadRecord();
}

// The split runs even after a failed read: the buffer was cleared, so the shared values come from
// an empty record and not from the one shown before. The pension rule works on the split values
// and must come last.
bool ShowEmployeeRecordAreas(long record) {
  const bool ok = ReadEmployeeRecordAt(record);
  SplitEmployeeRecord();
  ApplySupplementaryPensionRule(Record().fieldValues);
  return ok;
}

// Trimming comes before fitting, so leading spaces typed in the box don't use up the field's
// width.
std::string BoxTextToField(std::string_view boxText, int width, bool upperCase) {
  const std::string_view trimmed = TrimBoth(boxText);
  return FitField(upperCase ? platform::Cp1252ToUpper(trimmed) : std::string(trimmed), width);
}

// Unchanged boxes give no entry, so the save is not asked to write their fields. A box whose field
// number is not in the table is skipped.
std::vector<FieldChange> EmployeeBoxChanges(std::span<const BoxEdit> boxes, bool upperCase) {
  std::vector<FieldChange> changes;
  for (const BoxEdit& b : boxes) {
    const EmployeeField* f = FindEmployeeField(b.field);
    if (f == nullptr || !BoxChanged(b.shown, b.now)) continue;
    changes.push_back({f->position, f->width, BoxTextToField(b.now, f->width, upperCase)});
  }
  return changes;
}

// Falls back to the number when the field is unknown or its caption is blank, so a message always
// has something to name.
std::string EmployeeFieldName(int field) {
  const EmployeeField* f = FindEmployeeField(field);
  const std::string_view caption = f != nullptr ? TrimBoth(f->caption) : std::string_view();
  return caption.empty() ? std::to_string(field) : std::string(caption);
}

// Unlike EmployeeBoxChanges it takes unchanged boxes too, and carries the text as shown, not as
// edited. The box's own name wins over the field's caption.
std::vector<ShownValue> EmployeeShownValues(std::span<const BoxEdit> boxes) {
  std::vector<ShownValue> values;
  for (const BoxEdit& b : boxes) {
    const EmployeeField* f = FindEmployeeField(b.field);
    if (f == nullptr) continue;
    values.push_back({{f->position, f->width}, b.shown, b.name.empty() ? EmployeeFieldName(b.field) : b.name});
  }
  return values;
}

// Either field 1 or field 2 is enough. A list of fewer than three values counts as naming nobody.
bool RecordNamesEmployee(const std::vector<std::string>& fieldValues) {
  if (fieldValues.size() < 3) return false;
  return !IsBlank(fieldValues[1]) || !IsBlank(fieldValues[2]);
}

// The same test on the raw record. Fields 1 and 2 must exist in the field table, because the
// lookups are dereferenced unchecked.
bool RecordNamesEmployee(std::string_view record) {
  return !IsBlank(EmployeeFieldText(record, *FindEmployeeField(1))) ||
         !IsBlank(EmployeeFieldText(record, *FindEmployeeField(2)));
}

// With a refusal text set, a record that is not live is turned down unchanged. Without one, the
// record is padded and marked with "$", which is how a free record becomes an employee's.
std::optional<std::string> PrepareEmployeeRecord(std::string& record, const EmployeeSaveRules& rules) {
  if (!rules.freeRecordRefusal.empty()) {
    if (!IsLiveRecord(record)) return rules.freeRecordRefusal;
  } else {
    // As a join writes it: "$" and every field, blanks where the record ends early.
    if (record.size() < static_cast<std::size_t>(kEmployeeJoinedLength)) record.resize(kEmployeeJoinedLength, ' ');
    // The padding above guarantees that this byte exists, even for an empty record.
    record[0] = '$';
  }
  if (rules.pensionRule) ApplySupplementaryPensionRuleToRecord(record);
  return std::nullopt;
}

// Takes the file from channel 1, so that channel must still be on the file the record was read
// from.
recordfiles::ShownRecord ShownEmployeeRecord(long number, std::string_view record) {
  ShownRecord shown;
  shown.record = number;
  shown.set = recordfiles::CurrentCuCode().value_or(0);
  shown.file = HoldChannelFile(kEmployeeChannel);
  shown.state = IsLiveRecord(record) ? ShownRecord::State::kLive : ShownRecord::State::kFree;
  // Identity keeps the text of the fields along with their place; the names below keep only the
  // place.
  for (const int field : {1, 2}) {
    const EmployeeField& f = *FindEmployeeField(field);
    shown.identity.push_back({f.position, f.width, std::string(EmployeeFieldText(record, f))});
  }
  shown.subject = "del dipendente " + std::to_string(number);
  for (const int field : {2, 3}) {
    const EmployeeField& f = *FindEmployeeField(field);
    shown.names.push_back({f.position, f.width});
  }
  const EmployeeField& code = *FindEmployeeField(1);
  shown.fiscalCode = {code.position, code.width};
  return shown;
}

namespace {

// The box of a refused or changed save; a failure has had the record layer's.
EmployeeSaveResult Outcome(const RecordSaveOutcome& outcome) {
  // Only refused and changed outcomes carry a text to show, converted from Windows-1252 for the
  // message box.
  switch (outcome.result) {
    case RecordSaveOutcome::Result::kRefused:
    case RecordSaveOutcome::Result::kChanged:
      platform::MsgBox(platform::Cp1252ToUtf8(outcome.refusal), platform::kOkOnly | platform::kIconExclamation);
      return outcome.result == RecordSaveOutcome::Result::kRefused ? EmployeeSaveResult::kRefused
                                                                   : EmployeeSaveResult::kChanged;
    case RecordSaveOutcome::Result::kFailed: return EmployeeSaveResult::kFailed;
    case RecordSaveOutcome::Result::kSaved: break;
  }
  return EmployeeSaveResult::kSaved;
}

// The set's archive table, as the file holds it at a save: its front-page file, read-only,
// and record 2 under the guard the save takes.
class CapacityAtSave {
 public:
  // The members are initialised in the order they are declared, so path_ must stay declared before
  // file_, which opens it.
  explicit CapacityAtSave(long record)
      : path_(CurrentSetFile(recordfiles::kFrontPageFile)),
        set_(recordfiles::CurrentCuCode().value_or(0)),
        record_(record),
        file_(platform::OpenForRead(path_)) {
    const long length = recordfiles::kFrontPageFile.recordLength;
    guard_.fd = file_.Descriptor();
    // Records count from 1, so record 2 starts one record length into the file.
    guard_.offset = static_cast<off_t>(recordfiles::kArchiveTableRecordNumber - 1) * length;
    guard_.length = length;
    // The prompt captures this object's address, so the object must not be copied or moved while
    // the guard is in use.
    guard_.busyPrompt = [this] {
      return recordfiles::WriteBusyPrompt(path_, "il record " + std::to_string(record_) + " del dipendente");
    };
  }

  // Whether the front-page file opened; else the box that says why (a set deleted
  // meanwhile, or a file that cannot be read).
  bool Opened() const {
    if (file_) return true;
    if (file_.Error() == ENOENT || file_.Error() == ENOTDIR) {
      platform::MsgBox(recordfiles::MissingSetMessage(set_), platform::kOkOnly | platform::kIconExclamation);
    } else {
      platform::MsgBox(platform::Cp1252ToUtf8("Impossibile leggere l'archivio " + path_ +
                                              ": i dati non sono stati memorizzati"),
                       platform::kOkOnly | platform::kIconExclamation);
    }
    return false;
  }

  // Points into this object and is valid only as long as it lives.
  const GuardLock* Guard() const { return &guard_; }

  // Under the guard: the refusal of a record past the capacity the table gives now, which
  // Beyond then tells (a read that fails is refused too, but is not that).
  std::optional<std::string> Refusal() const {
    // Cleared first, so that a failed read is not taken for a record past the capacity left by an
    // earlier call.
    beyond_ = false;
    std::string table(static_cast<std::size_t>(guard_.length), '\0');
    const ssize_t got = ::pread(file_.Descriptor(), table.data(), table.size(), guard_.offset);
    if (got < 0) return "Impossibile leggere l'archivio " + path_ + ": i dati non sono stati memorizzati";
    // A short file leaves only the bytes really read, so the capacity is not worked out from the
    // filler zeros.
    table.resize(static_cast<std::size_t>(got));
    const int capacity = EmployeeCapacity(table);
    // With capacity 10, record 10 passes and 11 is refused; with capacity 0 every record is
    // refused.
    if (record_ >= 1 && record_ <= capacity) return std::nullopt;
    beyond_ = true;
    return BeyondCapacityMessage(record_, set_, capacity);
  }
  bool Beyond() const { return beyond_; }

 private:
  std::string path_;
  int set_;
  long record_;
  platform::File file_;
  GuardLock guard_;
  // Mutable because Refusal is const and the save holds this object as const.
  mutable bool beyond_ = false;  // the last Refusal was of a record past the capacity
};

}  // namespace

// Fills saved only when the result is kSaved; on any other result the caller's copy is untouched.
EmployeeSaveResult SaveEmployeeBoxes(long record, std::span<const BoxEdit> boxes, const EmployeeSaveRules& rules,
                                     const recordfiles::ShownRecord& shown, EmployeeRecordCopy& saved) {
  // A file that did not open at the show had its box then; the save tries it once more
  // rather than add the closed channel's two.
  if (!IsChannelOpen(kEmployeeChannel) && !OpenEmployeeFile()) return EmployeeSaveResult::kFailed;
  // Must outlive SaveRecordChanges, which gets a pointer to its guard and a callback that refers
  // to it.
  const CapacityAtSave capacity(record);
  if (!capacity.Opened()) return EmployeeSaveResult::kRefused;
  ChannelAreas& ch = Channels();
  ch.currentChannel = kEmployeeChannel;
  ch.currentRecord = record;
  RecordSaveRules steps;
  steps.shown = shown;
  steps.guard = capacity.Guard();
  // Capacity is tested first, so a record past the end is refused before any of its bytes change.
  steps.prepare = [&rules, &capacity](std::string& r) -> std::optional<std::string> {
    if (std::optional<std::string> refusal = capacity.Refusal()) return refusal;
    return PrepareEmployeeRecord(r, rules);
  };
  // The name check applies only where a free record may be turned into a live one; the other mode
  // has already refused free records.
  if (rules.freeRecordRefusal.empty()) {
    steps.check = [](const std::string& r) -> std::optional<std::string> {
      if (RecordNamesEmployee(r)) return std::nullopt;
      return std::string(kNoEmployeeMessage);
    };
  }
  const std::vector<FieldChange> changes = EmployeeBoxChanges(boxes, rules.upperCase);
  steps.shownValues = EmployeeShownValues(boxes);
  const RecordSaveOutcome outcome = SaveRecordChanges(changes, steps);
  if (const EmployeeSaveResult result = Outcome(outcome); result != EmployeeSaveResult::kSaved) {
    // The save reports a capacity refusal as a plain one; Beyond tells the two apart for the
    // caller.
    const bool pastCapacity = result == EmployeeSaveResult::kRefused && capacity.Beyond();
    return pastCapacity ? EmployeeSaveResult::kPastCapacity : result;
  }
  EmployeeRecordCopy fresh;
  // Rebuilt from the bytes written rather than from the boxes, so the copy also holds the fields
  // that no box edits.
  SplitEmployeeRecord(outcome.written, fresh.fieldValues, fresh.moreFieldValues);
  ApplySupplementaryPensionRule(fresh.fieldValues);
  fresh.read = true;
  fresh.shown = ShownEmployeeRecord(record, outcome.written);
  // Turns the kept places back into field numbers by matching position and width against the
  // boxes.
  for (const RecordPlace& place : outcome.kept) {
    for (const BoxEdit& b : boxes) {
      const EmployeeField* f = FindEmployeeField(b.field);
      if (f != nullptr && f->position == place.position && f->width == place.width) fresh.leftFields.push_back(b.field);
    }
  }
  saved = std::move(fresh);
  return EmployeeSaveResult::kSaved;
}

// Replaces the whole record with a blank one instead of changing single fields, hence the empty
// change list. The capacity is not consulted here.
EmployeeSaveResult DeleteEmployeeRecordAt(long record, const recordfiles::ShownRecord& shown) {
  if (!IsChannelOpen(kEmployeeChannel) && !OpenEmployeeFile()) return EmployeeSaveResult::kFailed;
  ChannelAreas& ch = Channels();
  ch.currentChannel = kEmployeeChannel;
  ch.currentRecord = record;
  RecordSaveRules steps;
  steps.shown = shown;
  steps.shown.act = RecordAct::kDelete;  // a refusal says that nothing was deleted
  steps.prepare = [](std::string& r) -> std::optional<std::string> {
    r = BlankEmployeeRecord();
    return std::nullopt;
  };
  return Outcome(SaveRecordChanges({}, steps));
}

namespace {

// "N - SURNAME NAME", or "N" when both are blank.
std::string NumberAndName(long record, std::string_view surname, std::string_view name) {
  std::string who(TrimBoth(surname));
  const std::string_view given = TrimBoth(name);
  if (!who.empty() && !given.empty()) who += ' ';
  who += given;
  return std::to_string(record) + (who.empty() ? "" : " - " + who);
}

}  // namespace

std::string EmployeeQuestion(long record, std::string_view surname, std::string_view name) {
  return "Conferma dipendente " + NumberAndName(record, surname, name);
}

std::string EmployeeRecordSubject(long record, std::string_view surname, std::string_view name) {
  return "Il record " + NumberAndName(record, surname, name);
}

}  // namespace employee
