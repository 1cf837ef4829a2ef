/*
 * Lists the certification sets, lets the user pick one through the installed handler and turns the
 * confirmed line back into a set code. Scan, dialog and caller share their state through Pick()
 * and Answers(). A dialog opens with OpenPick, notes a line with ChoosePickLine and ends with
 * ConfirmPick or CancelPick; PickedCuCode has a meaning only after that.
 */
#include "shell/pick.h"

#include <optional>
#include <utility>

#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/paths/safefile.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/frontpage_record.h"
#include "recordfiles/sharedareas.h"
#include "shell/pickstate.h"

using namespace recordfiles;

namespace shell {

namespace {

// Highest index used in pickList, whose entries count from 1. The set scan stays well below it
// with codes up to 499; the readers clamp to it because other callers fill the list too.
constexpr int kMaxPickLines = 2000;

void (*pickWindow)() = nullptr;
ScriptedPick scriptedPick = nullptr;

}  // namespace

void SetPickWindow(void (*show)()) { pickWindow = show; }

ScriptedPick SetScriptedPick(ScriptedPick pick) { return std::exchange(scriptedPick, pick); }

// A scripted pick takes precedence over the window. With neither installed, CancelPick sets the
// outcome, so the caller does not act on one left by an earlier pick.
void PickFromList() {
  if (scriptedPick != nullptr) {
    scriptedPick();
  } else if (pickWindow != nullptr) {
    pickWindow();
  } else {
    CancelPick();
  }
}

// A complete record puts the code at positions 1 to 3, field 5 at 5 to 28 and field 6 at 30 to 53.
// PickedCuCode reads the code back from the first three, so the two must change together.
std::string CuPickLine(int code, std::string_view frontPageRecord) {
  std::string line = FitField(std::to_string(code), 3);
  line += ' ';
  line += FrontPageField(frontPageRecord, 5);
  line += ' ';
  line += FrontPageField(frontPageRecord, 6);
  return line;
}

void BuildCuPickList() {
  PickAreas& pick = Pick();
  ContextAreas& context = Context();
  pick.pickCount = 0;
  std::vector<int> damaged;
  for (int n = recordfiles::kFirstCuCode; n <= recordfiles::kLastCuCode && pick.pickCount < kMaxPickLines; ++n) {
    context.workPath = recordfiles::CuArchivePath(recordfiles::kFrontPageFile, n);
    // By the safe files' rules: a link at the name (to a file anywhere) is no set.
    if (!platform::RegularFileExists(context.workPath)) continue;
    SetChannel(1, context.workPath, recordfiles::kFrontPageFile.recordLength);
    if (!OpenChannelForRead()) continue;
    Channels().currentRecord = 1;
    if (!ReadRecord()) continue;
    // A copy is needed: the next read, of the archive table record, goes into the same channel
    // buffer, and the check below wants both.
    const std::string record = Channels().readBuffer[1];
    Channels().currentRecord = recordfiles::kArchiveTableRecordNumber;
    if (!ReadRecord()) continue;
    if (!recordfiles::IsWholeFrontPage(record, Channels().readBuffer[1])) {
      damaged.push_back(n);
      continue;
    }
    // Raised before the line is stored, so the first set lands at index 1 and pickCount is also
    // the index of the last one.
    ++pick.pickCount;
    pick.pickList[static_cast<std::size_t>(pick.pickCount)] = CuPickLine(n, record);
  }
  CloseChannel(1);
  // A front-page file that holds no set is not listed; the user is told, so that it can
  // be deleted.
  for (int n : damaged) platform::MsgBox(platform::Cp1252ToUtf8(recordfiles::DamagedFrontPageMessage(n)));
}

void PickCu() {
  BuildCuPickList();
  PickFromList();
}

std::string PickedCuCode() {
  if (Answers().outcome != 0) return {};
  // A line beginning "7   ROSSI" gives "7  ", which is read as 7 and returned as "7" without
  // blanks.
  const std::optional<int> code = recordfiles::ParseCuCode(CutField(Pick().pickedItem, 1, 3));
  return code ? std::to_string(*code) : std::string();
}

bool PickCuIntoCurrent() {
  PickCu();
  const std::string code = PickedCuCode();
  if (code.empty()) return false;
  Context().currentCuCode = code;
  return true;
}

// ---- The dialog's steps ----

std::vector<std::string> OpenPick() {
  const PickAreas& pick = Pick();
  std::vector<std::string> lines;
  const int count = std::min<int>(pick.pickCount, kMaxPickLines);
  for (int i = 1; i <= count; ++i) lines.push_back(pick.pickList[static_cast<std::size_t>(i)]);
  // Without this, a line left from an earlier pick would let ConfirmPick succeed with nothing
  // chosen.
  Pick().pickedItem.clear();
  return lines;
}

void ChoosePickLine(std::string_view line) { Pick().pickedItem = std::string(line); }

bool ConfirmPick() {
  // Set before the test, so the outcome is 0 even when the confirm is refused; the return value
  // alone tells the dialog whether it may close.
  Answers().outcome = 0;
  if (Pick().pickedItem.empty()) {
    platform::MsgBox("Scegli un elemento oppure clicca Annulla", platform::kOkOnly | platform::kIconCritical,
                     "Selezione");
    return false;
  }
  return true;
}

void CancelPick() {
  Answers().outcome = 1;
  Pick().pickedItem.assign(Pick().pickedItem.size(), ' ');
}

std::vector<std::string> FilterPickLines(std::string_view filter) {
  const std::string wanted = platform::Cp1252ToUpper(TrimBoth(filter));
  std::vector<std::string> lines;
  // An empty text would match each line, since a cut of zero characters equals it.
  if (wanted.empty()) {
    platform::MsgBox("Devi inserire la descrizione, o parte di essa, per poter effettuare la ricerca");
    return lines;
  }
  const PickAreas& pick = Pick();
  const int count = std::min<int>(pick.pickCount, kMaxPickLines);
  for (int i = 1; i <= count; ++i) {
    const std::string& line = pick.pickList[static_cast<std::size_t>(i)];
    // Cuts as many characters as the filter has, which makes this a test of the beginning only:
    // "ros" finds "ROSSI", but not "CAROSI", whose cut is "CAR".
    const std::string part = platform::Cp1252ToUpper(CutField(line, 6, static_cast<int>(wanted.size())));
    if (part == wanted) lines.push_back(line);
  }
  return lines;
}

}  // namespace shell
