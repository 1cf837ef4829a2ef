#include "employee/employee_pages.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "employee/employee_record.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"
#include "recordfiles/record_save.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace employee {
namespace {

constexpr int kEmployeeChannel = 1;
constexpr int kFrontPageChannel = 2;

bool IsBlank(std::string_view text) { return TrimBoth(text).empty(); }

// workPath + "\" + the file's prefix + the current code + archiveExtension; empty (a path
// the record layer refuses) when no set is chosen.
std::string CurrentSetFile(const recordfiles::CuArchiveFile& file) {
  const std::optional<int> code = recordfiles::CurrentCuCode();
  if (!code) return {};
  const ContextAreas& c = Context();
  return c.workPath + "\\" + std::string(file.prefix) + std::to_string(*code) + c.archiveExtension;
}

}  // namespace

std::string EmployeeWorkPath() {
  const ContextAreas& c = Context();
  return c.dataDrive + "\\tevo\\brask\\" + c.taxYear + "\\dati";
}

std::string EmployeeFilePath() { return CurrentSetFile(recordfiles::kEmployeeFile); }

bool HasChosenCuSet() { return recordfiles::CurrentCuCode().has_value(); }

int EmployeeCapacity(std::string_view archiveTableRecord) {
  const double value = recordfiles::ArchiveTableNumber(archiveTableRecord, recordfiles::ArchiveTableField::kMaxEmployees);
  if (!(value > 0)) return 0;
  // Within the 16-bit count the page keeps, also for a damaged field that reads as huge.
  return static_cast<int>(std::lround(std::min(value, 32767.0)));
}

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

long PreviousEmployeeRecord(long shown) { return shown > 1 ? shown - 1 : 1; }

long NextEmployeeRecord(long shown, int capacity) {
  const long last = capacity > 1 ? capacity : 1;
  if (shown < 1) return 1;
  return shown < last ? shown + 1 : shown;
}

bool OpenEmployeeFile() {
  SetChannel(kEmployeeChannel, EmployeeFilePath(), kEmployeeRecordLength);
  return OpenChannelForRead();
}

bool ReadEmployeeRecordAt(long record) {
  ChannelAreas& ch = Channels();
  ch.currentChannel = kEmployeeChannel;
  ch.currentRecord = record;
  // A failed read must not leave the previous record's bytes to be split and saved.
  ch.readBuffer[kEmployeeChannel].clear();
  // A file that did not open has had its message; reading it would only add two more.
  return IsChannelOpen(kEmployeeChannel) && ReadRecord();
}

bool WriteEmployeeRecordAt(long record, std::string bytes) {
  ChannelAreas& ch = Channels();
  ch.currentChannel = kEmployeeChannel;
  ch.currentRecord = record;
  ch.writeBuffer[kEmployeeChannel] = std::move(bytes);
  return WriteRecord();
}

bool ShowEmployeeRecordAreas(long record) {
  const bool ok = ReadEmployeeRecordAt(record);
  SplitEmployeeRecord();
  ApplySupplementaryPensionRule(Record().fieldValues);
  return ok;
}

std::string BoxTextToField(std::string_view boxText, int width, bool upperCase) {
  const std::string_view trimmed = TrimBoth(boxText);
  return FitField(upperCase ? platform::Cp1252ToUpper(trimmed) : std::string(trimmed), width);
}

std::vector<FieldChange> EmployeeBoxChanges(std::span<const BoxEdit> boxes, bool upperCase) {
  std::vector<FieldChange> changes;
  for (const BoxEdit& b : boxes) {
    const EmployeeField* f = FindEmployeeField(b.field);
    if (f == nullptr || !BoxChanged(b.shown, b.now)) continue;
    changes.push_back({f->position, f->width, BoxTextToField(b.now, f->width, upperCase)});
  }
  return changes;
}

bool RecordNamesEmployee(const std::vector<std::string>& fieldValues) {
  if (fieldValues.size() < 3) return false;
  return !IsBlank(fieldValues[1]) || !IsBlank(fieldValues[2]);
}

bool RecordNamesEmployee(std::string_view record) {
  return !IsBlank(EmployeeFieldText(record, *FindEmployeeField(1))) ||
         !IsBlank(EmployeeFieldText(record, *FindEmployeeField(2)));
}

std::optional<std::string> PrepareEmployeeRecord(std::string& record, const EmployeeSaveRules& rules) {
  if (!rules.freeRecordRefusal.empty()) {
    if (!IsLiveRecord(record)) return rules.freeRecordRefusal;
  } else {
    // As a join writes it: "$" and every field, blanks where the record ends early.
    if (record.size() < static_cast<std::size_t>(kEmployeeJoinedLength)) record.resize(kEmployeeJoinedLength, ' ');
    record[0] = '$';
  }
  if (rules.pensionRule) ApplySupplementaryPensionRuleToRecord(record);
  return std::nullopt;
}

recordfiles::ShownRecord ShownEmployeeRecord(long number, std::string_view record) {
  ShownRecord shown;
  shown.record = number;
  shown.set = recordfiles::CurrentCuCode().value_or(0);
  shown.file = HoldChannelFile(kEmployeeChannel);
  shown.state = IsLiveRecord(record) ? ShownRecord::State::kLive : ShownRecord::State::kFree;
  for (const int field : {1, 2}) {
    const EmployeeField& f = *FindEmployeeField(field);
    shown.identity.push_back({f.position, f.width, std::string(EmployeeFieldText(record, f))});
  }
  return shown;
}

EmployeeSaveResult SaveEmployeeBoxes(long record, std::span<const BoxEdit> boxes, const EmployeeSaveRules& rules,
                                     const recordfiles::ShownRecord& shown, EmployeeRecordCopy& saved) {
  // A file that did not open at the show had its box then; the save tries it once more
  // rather than add the closed channel's two.
  if (!IsChannelOpen(kEmployeeChannel) && !OpenEmployeeFile()) return EmployeeSaveResult::kFailed;
  ChannelAreas& ch = Channels();
  ch.currentChannel = kEmployeeChannel;
  ch.currentRecord = record;
  RecordSaveRules steps;
  steps.shown = shown;
  steps.prepare = [&rules](std::string& r) { return PrepareEmployeeRecord(r, rules); };
  if (rules.freeRecordRefusal.empty()) {
    steps.check = [](const std::string& r) -> std::optional<std::string> {
      if (RecordNamesEmployee(r)) return std::nullopt;
      return std::string(kNoEmployeeMessage);
    };
  }
  const std::vector<FieldChange> changes = EmployeeBoxChanges(boxes, rules.upperCase);
  const RecordSaveOutcome outcome = SaveRecordChanges(changes, steps);
  switch (outcome.result) {
    case RecordSaveOutcome::Result::kRefused:
      platform::MsgBox(outcome.refusal, platform::kOkOnly | platform::kIconExclamation);
      return EmployeeSaveResult::kRefused;
    case RecordSaveOutcome::Result::kChanged:
      platform::MsgBox(outcome.refusal, platform::kOkOnly | platform::kIconExclamation);
      return EmployeeSaveResult::kChanged;
    case RecordSaveOutcome::Result::kFailed: return EmployeeSaveResult::kFailed;
    case RecordSaveOutcome::Result::kSaved: break;
  }
  EmployeeRecordCopy fresh;
  SplitEmployeeRecord(outcome.written, fresh.fieldValues, fresh.moreFieldValues);
  ApplySupplementaryPensionRule(fresh.fieldValues);
  fresh.read = true;
  fresh.shown = ShownEmployeeRecord(record, outcome.written);
  saved = std::move(fresh);
  return EmployeeSaveResult::kSaved;
}

bool DeleteEmployeeRecordAt(long record) { return WriteEmployeeRecordAt(record, BlankEmployeeRecord()); }

}  // namespace employee
