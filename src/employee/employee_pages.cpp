#include "employee/employee_pages.h"

#include <algorithm>
#include <cmath>

#include "employee/employee_record.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

namespace employee {
namespace {

constexpr int kEmployeeChannel = 1;
constexpr int kFrontPageChannel = 2;
constexpr int kFrontPageRecordLength = 1200;
constexpr long kArchiveTableRecord = 2;

bool IsBlank(std::string_view text) { return TrimBoth(text).empty(); }

}  // namespace

std::string EmployeeWorkPath() {
  const ContextAreas& c = Context();
  return c.dataDrive + "\\tevo\\brask\\" + c.taxYear + "\\dati";
}

std::string EmployeeFilePath() {
  const ContextAreas& c = Context();
  return c.workPath + "\\DCU" + c.currentCuCode + c.archiveExtension;
}

bool HasChosenCuSet() {
  const std::string& code = Context().currentCuCode;
  if (code.empty() || code.size() > 3 || code[0] == '0') return false;
  for (char ch : code)
    if (ch < '0' || ch > '9') return false;
  const int value = std::stoi(code);
  return value >= 1 && value <= 499;
}

int EmployeeCapacity(std::string_view archiveTableRecord) {
  const double value = ReadEmployeeAmount(CutField(archiveTableRecord, 3, 4));
  if (!(value > 0)) return 0;
  return static_cast<int>(std::min(std::lround(value), 32767L));
}

int ReadEmployeeCapacity() {
  SetChannel(kFrontPageChannel, Context().workPath + "\\FCU" + Context().currentCuCode + Context().archiveExtension,
             kFrontPageRecordLength);
  int capacity = 0;
  Channels().readBuffer[kFrontPageChannel].clear();
  if (OpenChannelForRead()) {
    Channels().currentRecord = kArchiveTableRecord;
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

bool ShowEmployeeRecordAreas(long record) {
  ChannelAreas& ch = Channels();
  ch.currentChannel = kEmployeeChannel;
  ch.currentRecord = record;
  // A failed read must not leave the previous record's bytes to be split and saved here.
  ch.readBuffer[kEmployeeChannel].clear();
  // A file that did not open has had its message; reading it would only add two more.
  const bool ok = IsChannelOpen(kEmployeeChannel) && ReadRecord();
  if (!ok) ch.readBuffer[kEmployeeChannel].clear();
  SplitEmployeeRecord();
  ApplySupplementaryPensionRule(Record().fieldValues);
  return ok;
}

std::string BoxTextToField(std::string_view boxText, int width, bool upperCase) {
  const std::string_view trimmed = TrimBoth(boxText);
  return FitField(upperCase ? platform::Cp1252ToUpper(trimmed) : std::string(trimmed), width);
}

void TakeEditedBoxes(std::span<const BoxEdit> boxes, bool upperCase, std::vector<std::string>& fieldValues) {
  if (fieldValues.size() < kMainFieldCount + 1) fieldValues.resize(kMainFieldCount + 1);
  for (const BoxEdit& b : boxes) {
    const int width = EmployeeFieldWidth(b.field);
    if (width == 0) continue;
    if (TrimBoth(b.now) == TrimBoth(b.shown)) continue;
    fieldValues[static_cast<std::size_t>(b.field)] = BoxTextToField(b.now, width, upperCase);
  }
}

bool RecordNamesEmployee(const std::vector<std::string>& fieldValues) {
  if (fieldValues.size() < 3) return false;
  return !IsBlank(fieldValues[1]) || !IsBlank(fieldValues[2]);
}

bool SaveEmployeeRecordAreas(long record) {
  if (!RecordNamesEmployee(Record().fieldValues)) {
    platform::MsgBox(std::string(kNoEmployeeMessage), platform::kOkOnly | platform::kIconExclamation);
    return false;
  }
  JoinEmployeeRecord();
  Channels().currentRecord = record;
  return WriteRecord();
}

bool DeleteEmployeeRecordAt(long record) {
  ChannelAreas& ch = Channels();
  ch.currentRecord = record;
  ch.currentChannel = kEmployeeChannel;
  ch.writeBuffer[kEmployeeChannel] = BlankEmployeeRecord();
  return WriteRecord();
}

}  // namespace employee
