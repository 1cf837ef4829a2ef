/*
 * Gives the fiscal and tax-assistance pages their box tables, their input checks, and the loading
 * and saving of one record. A box's input kind drives two checks: one on each typed character, and
 * one on the whole text at the save. ReadEmployeeCopy must fill the page's copy first, because the
 * save compares the file with what that copy says was shown. The writing itself is left to
 * SaveEmployeeBoxes, whose result is translated for the page.
 */
#include "employee/fiscal_pages.h"

#include <algorithm>

#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace employee {
namespace {

constexpr int kEmployeeChannel = 1;

constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Box i of the tax-assistance pages and the field it shows, in the record's order of the
// section (the lead box of a row holds the code that the row's amounts concern).
constexpr FiscalBox Assist(int box, int field) { return {box, field, BoxInput::kAny}; }

// Filled at run time because the input kinds come from the field table; the kAny that Assist sets
// is only a placeholder until the loops at the end replace it.
struct AssistanceTables {
  std::array<FiscalBox, 28> page1;
  std::array<FiscalBox, 21> page2;
  AssistanceTables() {
    // Page 1: outcome 53, direct assistance 54, IRPEF 55-58; region code 63 and its amounts
    // 59-62; municipality code 68 and its amounts 64-67; advances 69-72; pairs 73-80.
    page1 = {Assist(1, 53),  Assist(2, 54),  Assist(3, 55),  Assist(4, 56),  Assist(5, 57),  Assist(6, 58),
             Assist(7, 63),  Assist(8, 59),  Assist(9, 60),  Assist(10, 61), Assist(11, 62), Assist(12, 68),
             Assist(13, 64), Assist(14, 65), Assist(15, 66), Assist(16, 67), Assist(17, 69), Assist(18, 70),
             Assist(19, 71), Assist(20, 72), Assist(21, 73), Assist(22, 74), Assist(23, 75), Assist(24, 76),
             Assist(25, 77), Assist(26, 78), Assist(27, 79), Assist(28, 80)};
    // Page 2: boxes 1 to 21 show fields 81 to 101.
    for (int i = 0; i < 21; ++i) page2[static_cast<std::size_t>(i)] = Assist(i + 1, 81 + i);
    for (FiscalBox& b : page1) b.input = BoxInputOfField(b.field);
    for (FiscalBox& b : page2) b.input = BoxInputOfField(b.field);
  }
};

// The page functions return spans into this one static object, so they stay valid after the call.
const AssistanceTables& Assistance() {
  static const AssistanceTables tables;
  return tables;
}

}  // namespace

std::span<const FiscalBox> AssistancePage1Boxes() { return Assistance().page1; }
std::span<const FiscalBox> AssistancePage2Boxes() { return Assistance().page2; }

const char* FiscalPage1Help(int box) {
  static constexpr const char* kHelp[] = {
      " Redditi di lavoro a tempo indeterminato",
      " Redditi di lavoro a tempo determinato",
      " Redditi di pensione",
      " Altri redditi assimilati",
      " Assegni corrisposti al coniuge",
      " Giorni detrazioni di lavoro",
      " Giorni di pensione",
      " Giorni personale marittimi",
      " Ritenute Irpef",
      " Addizionale Regionale",
      " Addizionale Regionale 2017 trattenuta nel 2018",
      " Addizionale Regionale 2018 rapporti cessati",
      " Addizionale Comunale Saldo 2017",
      " Addizionale Comunale Acconto 2018",
      " Addizionale Comunale Saldo 2018",
      " Addizionale Comunale Rapporti cessati nel 2018",
      " Addizionale Comunale Acconto 2019",
      " Ritenute Irpef sospese",
      " Addizionale Regionale sospesa",
      " Addizionale Regionale sospesa per trattenute 2018",
      " Addizionale Comunale Sospesa - Acconto 2018",
      " Addizionale Comunale Sospesa - Saldo 2018",
      " Addizionale Comunale Sospesa - Trattenute 2018 Saldo",
      " Addizionale Comunale Sospesa - Trattenute 2018 Acconto",
  };
  // The texts stand in box order, box 1 at index 0. The limit 24 is written out by hand and must
  // match the length of the list, or the index could run past its end.
  return box >= 1 && box <= 24 ? kHelp[box - 1] : nullptr;
}

BoxInput BoxInputOfField(int field) {
  const EmployeeField* f = FindEmployeeField(field);
  // A number with no field, such as 49, puts no limit on typing.
  if (f == nullptr) return BoxInput::kAny;
  switch (f->kind) {
    case EmployeeFieldKind::kAmount: return BoxInput::kAmount;
    case EmployeeFieldKind::kNumber: return BoxInput::kWhole;
    // Text and date fields take any character.
    default: return BoxInput::kAny;
  }
}

bool BoxTakesCharacter(BoxInput input, std::string_view text, int selStart, int selLength, int keyAscii) {
  if (input == BoxInput::kAny || keyAscii == 8) return true;
  if (IsDigit(keyAscii)) return true;
  if (input != BoxInput::kAmount || keyAscii != '.') return false;
  // One decimal point: the text that stays outside the selection may hold none.
  const auto size = static_cast<int>(text.size());
  // The start is clamped first so that the end has valid bounds and neither substr can throw. With
  // "12.5" and the point selected (start 2, length 1), the parts left are "12" and "5", so a typed
  // point is taken; with nothing selected it is refused.
  const int start = std::clamp(selStart, 0, size);
  const int end = std::clamp(start + std::max(selLength, 0), start, size);
  const std::string_view before = text.substr(0, static_cast<std::size_t>(start));
  const std::string_view after = text.substr(static_cast<std::size_t>(end));
  return before.find('.') == std::string_view::npos && after.find('.') == std::string_view::npos;
}

// Unlike the check while typing, this sees the finished text, however it got into the box. An
// empty or blank text passes; a sign or a comma does not.
bool BoxTextFits(BoxInput input, std::string_view text) {
  if (input == BoxInput::kAny) return true;
  const std::string_view t = TrimBoth(text);
  int points = 0;
  for (const char ch : t) {
    if (IsDigit(static_cast<unsigned char>(ch))) continue;
    // The count rises only for a point in an amount box, so "12.5" passes and "1.2.3" fails at its
    // second point. In a whole-number box a point falls through to the refusal.
    if (ch == '.' && input == BoxInput::kAmount && ++points == 1) continue;
    return false;
  }
  return true;
}

std::optional<long> ParseRecordNumber(std::string_view text, int capacity) {
  const std::string_view t = TrimBoth(text);
  // Nine digits at most, leading zeros included: 999999999 still fits a 32-bit long, so the sum
  // below cannot overflow.
  if (t.empty() || t.size() > 9) return std::nullopt;
  long n = 0;
  for (const char ch : t) {
    if (!IsDigit(static_cast<unsigned char>(ch))) return std::nullopt;
    // "42" gives 4, then 4 * 10 + 2 = 42.
    n = n * 10 + (ch - '0');
  }
  // With a capacity of 0 no number passes.
  if (n < 1 || n > capacity) return std::nullopt;
  return n;
}

std::string RecordNumberMessage(int capacity) {
  // Without this case the message would offer the impossible range 1 to 0.
  if (capacity < 1) return "L'archivio della certificazione non prevede dipendenti";
  return "Indicare un numero di record da 1 a " + std::to_string(capacity);
}

void ReadEmployeeCopy(long record, EmployeeRecordCopy& copy) {
  ChannelAreas& ch = Channels();
  // ReadRecord takes no arguments: the channel and record to read are set in the shared areas, and
  // they stay set after this call.
  ch.currentChannel = kEmployeeChannel;
  ch.currentRecord = record;
  std::string& buffer = ch.readBuffer[kEmployeeChannel];
  buffer.clear();
  // A file that did not open has had its message; reading it would only add two more.
  copy.read = record >= 1 && IsChannelOpen(kEmployeeChannel) && ReadRecord();
  // Whatever a failed read left behind is dropped, so the steps below work on an empty text and
  // give blank fields.
  if (!copy.read) buffer.clear();
  // Taken from the bytes as read, while the pension rule below changes only the copy's fields and
  // not the buffer.
  copy.shown = ShownEmployeeRecord(record, buffer);
  SplitEmployeeRecord(buffer, copy.fieldValues, copy.moreFieldValues);
  ApplySupplementaryPensionRule(copy.fieldValues);
}

FiscalSaveResult SaveFiscalEdits(long shown, int capacity, std::span<const FiscalEdit> edits,
                                 EmployeeRecordCopy& copy, const std::function<std::string(int box)>& boxName) {
  const auto refuse = [](std::string_view message, FiscalSaveResult result) {
    platform::MsgBox(std::string(message), platform::kOkOnly | platform::kIconExclamation);
    return result;
  };
  // An early check against the capacity the page holds; SaveEmployeeBoxes checks again with the
  // capacity in the file.
  if (shown < 1 || shown > capacity) {
    return refuse("Record non memorizzato: " + RecordNumberMessage(capacity), FiscalSaveResult::kOutsideTheSet);
  }
  // Only what the user typed is checked: a field that a sibling program filled stays as it is.
  for (const FiscalEdit& e : edits) {
    // All boxes pass this check before anything is handed on, so one bad number stops the whole
    // save.
    if (BoxChanged(e.shown, e.now) && !BoxTextFits(e.box.input, e.now)) return refuse(kBadNumberMessage, FiscalSaveResult::kBadNumber);
  }
  std::vector<BoxEdit> boxEdits;
  boxEdits.reserve(edits.size());
  for (const FiscalEdit& e : edits) {
    // Unchanged boxes go along too; they are told apart later by comparing the shown and current
    // texts. The test on `boxName` matters because calling an empty std::function throws.
    boxEdits.push_back({e.box.field, e.shown, e.now, boxName ? boxName(e.box.box) : std::string()});
  }
  // The defaults apply: texts keep their case, the pension rule is not run on the record as read,
  // and a free record may become live if it names an employee. That last condition is why kRefused
  // is passed on as kNoEmployee.
  EmployeeSaveRules rules;
  // `copy.shown` is passed by reference and is part of `copy`, which also receives the result, so
  // the comparison must be finished before anything is stored there.
  switch (SaveEmployeeBoxes(shown, boxEdits, rules, copy.shown, copy)) {
    case EmployeeSaveResult::kSaved: return FiscalSaveResult::kSaved;
    case EmployeeSaveResult::kRefused: return FiscalSaveResult::kNoEmployee;
    case EmployeeSaveResult::kChanged: return FiscalSaveResult::kChanged;
    case EmployeeSaveResult::kPastCapacity: return FiscalSaveResult::kPastCapacity;
    case EmployeeSaveResult::kFailed: break;
  }
  return FiscalSaveResult::kFailed;
}

}  // namespace employee
