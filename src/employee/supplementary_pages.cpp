/*
 * Supplies five employee pages with their box-to-field tables, texts and record stepping, and
 * carries one page's edits through to the employee file. The tables are built once, on first use,
 * and handed out as spans; SupplementaryBoxText then reads a field through one of their entries. A
 * save goes from BonusEdit through the checks by kind, then to field edits, then to
 * SaveEmployeeBoxes, and the checks stop at the first refusal, before that call. The limit for day
 * counts follows the taxYear that SetSupplementaryContext puts into the shared Context.
 */
#include "employee/supplementary_pages.h"

#include <algorithm>
#include <utility>

#include "employee/employee_record.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/safefile.h"
#include "recordfiles/basew1.h"
#include "recordfiles/certset.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace employee {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An empty text is no number here, so stoi and stol never throw for want of digits after this
// test. The length stays the caller's concern, since a long run of digits would overflow them.
bool AllDigits(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return IsDigit(c); });
}

// What a box of the work-period and bonus page holds, for the checks of its save.
enum class BonusKind { kText, kDate, kDays, kAmount };

struct BonusBoxInfo {
  SupplementaryBox box;
  BonusKind kind;
  const char* label;
  // For a label that both bonus rows show, the row (as the page's help calls it), which the
  // box's name adds so that the rows are told apart.
  const char* row = nullptr;
};

// The order of the rows gives slots 0 to 13 of Tables::bonus, while FindBonusBox goes by box
// number. A fifteenth row would collide with slot 14, which the constructor sets to a hidden name
// box.
constexpr BonusBoxInfo kBonusInfo[] = {
    {{1, 29}, BonusKind::kDate, "Data inizio"},
    {{2, 30}, BonusKind::kDate, "Data fine"},
    {{3, 27}, BonusKind::kDays, "GG detrazioni (dipendenti)"},
    {{4, 216}, BonusKind::kDays, "GG detrazioni (marittimi)"},
    {{5, 31}, BonusKind::kText, "In forza al 31\\12"},
    {{6, 32}, BonusKind::kText, "Periodi particolari"},
    {{7, 168}, BonusKind::kText, "Codice Bonus", "primo rigo"},
    {{8, 169}, BonusKind::kAmount, "Bonus erogato", "primo rigo"},
    {{9, 170}, BonusKind::kAmount, "Bonus non erogato", "primo rigo"},
    {{10, 171}, BonusKind::kAmount, "Bonus recuperato"},
    {{11, 172}, BonusKind::kText, "Codice Bonus", "secondo rigo"},
    {{12, 173}, BonusKind::kAmount, "Bonus erogato", "secondo rigo"},
    {{13, 174}, BonusKind::kAmount, "Bonus non erogato", "secondo rigo"},
    {{14, 175}, BonusKind::kText, "Codice fiscale sostituto"},
};

// Each array has exactly as many slots as the constructor writes, so a new box needs a larger size
// as well as an entry. A slot left unwritten would stand for box 0 with field 0.
struct Tables {
  std::array<SupplementaryBox, 29> annotations{};
  std::array<SupplementaryBox, 29> socialSecurity{};
  std::array<SupplementaryBox, 17> cococo{};
  std::array<SupplementaryBox, 16> bonus{};
  std::vector<DependantCell> grid;
  std::vector<SupplementaryBox> dependants;

  Tables() {
    annotations[0] = {1, 2};
    annotations[1] = {2, 3};
    annotations[2] = {3, 1};
    for (int i = 0; i < 12; ++i) annotations[static_cast<std::size_t>(3 + i)] = {4 + i, 75 + i, true};
    // The codes and the texts lie in two separate runs of seven fields, while the boxes alternate.
    // For r = 2 the code is box 20 with field 89 and the text is box 21 with field 96.
    for (int r = 0; r < 7; ++r) {
      annotations[static_cast<std::size_t>(15 + 2 * r)] = {16 + 2 * r, 87 + r, true};
      annotations[static_cast<std::size_t>(16 + 2 * r)] = {17 + 2 * r, 94 + r, true};
    }

    socialSecurity[0] = {0, 2};
    socialSecurity[1] = {29, 3};
    // Slots 0 and 1 hold the name boxes, so box k goes to slot k + 1: box 1 to slot 2 with field
    // 362, box 19 to slot 20 with field 380.
    for (int k = 1; k <= 19; ++k) socialSecurity[static_cast<std::size_t>(1 + k)] = {k, 361 + k};
    socialSecurity[21] = {20, 440};
    // No box is numbered 21; slot 21 holds box 20, so from box 22 on the slot and the box number
    // agree.
    for (int k = 22; k <= 28; ++k) socialSecurity[static_cast<std::size_t>(k)] = {k, 419 + k};

    for (int k = 2; k <= 18; ++k) cococo[static_cast<std::size_t>(k - 2)] = {k, 379 + k};

    for (std::size_t i = 0; i < std::size(kBonusInfo); ++i) bonus[i] = kBonusInfo[i].box;
    bonus[14] = {15, 2};
    bonus[15] = {16, 3};

    grid = {{1, 295, 1, 0}, {2, 296, 1, 1}, {3, 297, 1, 2},
            {4, 298, 2, 0}, {5, 300, 2, 1}, {6, 301, 2, 2}, {7, 302, 2, 3},
            {8, 303, 2, 4}, {9, 304, 2, 5}, {10, 299, 2, 6}};
    // Field offsets from b, column by column.
    constexpr int kOffsets[7] = {0, 3, 4, 5, 6, 7, 2};
    // Row 4 has b = 313: its boxes 18 to 24 show fields 313, 316, 317, 318, 319, 320 and 315, and
    // box 55 shows 314.
    for (int r = 3; r <= 8; ++r) {
      const int b = 305 + 8 * (r - 3);
      for (int c = 0; c < 7; ++c) grid.push_back({11 + 7 * (r - 3) + c, b + kOffsets[c], r, c});
      grid.push_back({54 + (r - 3), b + 1, r, 7});
    }
    grid.push_back({53, 361, 0, 0});
    // Copied from the finished grid, so this has to stay after the last push_back to it.
    for (const DependantCell& c : grid) dependants.push_back({c.box, c.field});
  }
};

// The tables are never changed after the first call builds them, so the spans handed out below
// stay valid until the program ends.
const Tables& Boxes() {
  static const Tables tables;
  return tables;
}

// Boxes 15 and 16 are not in kBonusInfo and give null, which keeps the hidden name boxes out of
// the checks and out of the save.
const BonusBoxInfo* FindBonusBox(int box) {
  for (const BonusBoxInfo& b : kBonusInfo)
    if (b.box.box == box) return &b;
  return nullptr;
}

// The edits of the page's boxes 1 to 14 as edits of their fields; other boxes are passed by.
std::vector<BoxEdit> BonusFieldEdits(std::span<const BonusEdit> edits) {
  // Unchanged boxes are carried along with both their texts; what counts as a change is not
  // decided here.
  std::vector<BoxEdit> out;
  for (const BonusEdit& e : edits) {
    // Named as the page's label does, as the page's refusals name it.
    if (const BonusBoxInfo* info = FindBonusBox(e.box)) {
      out.push_back({info->box.field, e.shown, e.now, BonusBoxName(e.box)});
    }
  }
  return out;
}

void Refuse(const std::string& message) {
  platform::MsgBox(message, platform::kOkOnly | platform::kIconExclamation);
}

}  // namespace

std::string BonusBoxName(int box) {
  const BonusBoxInfo* b = FindBonusBox(box);
  if (b == nullptr) return {};
  return b->row == nullptr ? std::string(b->label) : std::string(b->label) + " (" + b->row + ")";
}

std::span<const SupplementaryBox> AnnotationBoxes() { return Boxes().annotations; }
std::span<const SupplementaryBox> SocialSecurityBoxes() { return Boxes().socialSecurity; }
std::span<const SupplementaryBox> CocococBoxes() { return Boxes().cococo; }
std::span<const SupplementaryBox> BonusBoxes() { return Boxes().bonus; }
std::span<const DependantCell> DependantGrid() { return Boxes().grid; }
std::span<const SupplementaryBox> DependantBoxes() { return Boxes().dependants; }

std::string SupplementaryBoxText(const EmployeeRecordCopy& copy, const SupplementaryBox& box) {
  const std::vector<std::string>& area = box.extra ? copy.moreFieldValues : copy.fieldValues;
  // A field beyond the end of the copy gives an empty text. The cast turns a negative number into
  // a huge index, which the same test catches.
  const auto i = static_cast<std::size_t>(box.field);
  return i < area.size() ? area[i] : std::string();
}

std::string EmployeeListText(const EmployeeRecordCopy& copy) {
  // The 0 is only a filler for the box number, since the lookup reads nothing but the field.
  const std::string surname = SupplementaryBoxText(copy, {0, 2});
  const std::string name = SupplementaryBoxText(copy, {0, 3});
  std::string_view first = name;
  while (!first.empty() && first.front() == ' ') first.remove_prefix(1);
  return std::string(TrimRight(surname)) + " " + std::string(first);
}

void SetSupplementaryContext() {
  ContextAreas& c = Context();
  c.taxYear = "2018";
  c.archiveExtension = "." + c.taxYear.substr(1, 3);
  c.workPath = EmployeeWorkPath();
}

std::optional<std::string> SupplementarySetProblem() {
  // The code comes first because both file paths are made from it. The front page is looked at
  // before the employee file, and either one missing gives the same message.
  const std::optional<int> code = CurrentCuCode();
  if (!code) return std::string(kNoSetMessage);
  for (const CuArchiveFile* file : {&kFrontPageFile, &kEmployeeFile}) {
    // Only looked at: opening for reading never creates the file.
    if (!platform::OpenForRead(CuArchivePath(*file, *code))) {
      return "La certificazione " + std::to_string(*code) + " non esiste";
    }
  }
  return std::nullopt;
}

std::optional<long> SteppedRecord(std::string_view recordBoxText, long shown, int delta, int capacity) {
  // Has to come before the clamp below, whose result is undefined when the upper bound is less
  // than 1.
  if (!RecordSteppingOn(capacity)) return std::nullopt;
  const std::string_view t = TrimBoth(recordBoxText);
  long from = shown;
  // With a capacity of 50, "12" and +1 give 13, "50" and +1 give 51 and so 50, and "0" and -1 give
  // 1. Nine digits still fit a 32-bit long, so stol cannot overflow.
  if (AllDigits(t)) {
    // Any number of digits: a long one counts as beyond the capacity.
    from = t.size() > 9 ? static_cast<long>(capacity) + 1 : std::stol(std::string(t));
  }
  const long to = from + delta;
  return std::clamp(to, 1L, static_cast<long>(capacity));
}

int RecordBoxLength(int capacity) {
  // A capacity of 1500 gives 4 and one of 7 gives 2; a negative one counts as 0.
  return std::max(2, static_cast<int>(std::to_string(std::max(capacity, 0)).size()));
}

const char* BonusHelp(int box) {
  static constexpr const char* kHelp[] = {
      " Data di inizio del rapporto di lavoro nel formato ggmmaaaa",
      " Data di fine del rapporto di lavoro nel formato ggmmaaaa",
      " Giorni per le detrazioni di lavoro dipendente (numero intero)",
      " Giorni per le detrazioni del personale marittimo (numero intero)",
      " X = in forza al 31 dicembre",
      " Codice dei periodi particolari (un carattere)",
      " Codice del bonus, primo rigo (un carattere)",
      " Bonus erogato, primo rigo",
      " Bonus non erogato, primo rigo",
      " Bonus recuperato",
      " Codice del bonus, secondo rigo (un carattere)",
      " Bonus erogato, secondo rigo",
      " Bonus non erogato, secondo rigo",
      " Codice fiscale del sostituto d'imposta che ha erogato il bonus",
  };
  // The box number less one is the index, so the texts above must stay in box order and be no
  // fewer than kBonusEditedBoxes.
  return box >= 1 && box <= kBonusEditedBoxes ? kHelp[box - 1] : nullptr;
}

int DaysInTaxYear(std::string_view taxYear) {
  const std::string_view t = TrimBoth(taxYear);
  if (t.size() != 4 || !AllDigits(t)) return 365;
  const int y = std::stoi(std::string(t));
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return leap ? 366 : 365;
}

bool IsDateDdMmYyyy(std::string_view text) {
  if (text.size() != 8 || !AllDigits(text)) return false;
  const int d = std::stoi(std::string(text.substr(0, 2)));
  const int m = std::stoi(std::string(text.substr(2, 2)));
  const int y = std::stoi(std::string(text.substr(4, 4)));
  // The month's range is tested before m - 1 indexes the table of days below.
  if (y < 1900 || y > 2099 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // "29022016" passes with 28 + 1 days, while "29022018" is refused.
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool BonusEdited(const BonusEdit& edit) { return BoxChanged(edit.shown, edit.now); }

bool AnyBonusEdited(std::span<const BonusEdit> edits) {
  return std::any_of(edits.begin(), edits.end(), [](const BonusEdit& e) { return BonusEdited(e); });
}

std::string BadDaysMessage(int daysInYear) {
  return "Record non memorizzato: i giorni vanno indicati con un numero intero da 0 a " + std::to_string(daysInYear);
}

std::string NotLiveMessage(long record) {
  return "Record non memorizzato: il record " + std::to_string(record) +
         " non contiene un dipendente; inserirlo prima con i dati anagrafici";
}

// Works on the text alone and touches no file. It shares BonusFieldEdits with the save, so both
// map boxes to the same fields.
std::string PatchBonusFields(std::string record, std::span<const BonusEdit> edits) {
  return PatchFields(std::move(record), EmployeeBoxChanges(BonusFieldEdits(edits), false));
}

BonusSaveOutcome SaveBonusEdits(long shown, int capacity, std::span<const BonusEdit> edits, EmployeeRecordCopy& copy) {
  // The message is shown before the outcome is returned, so the caller need not show it again. The
  // box stays 0 when the refusal concerns the record and not a box.
  const auto refuse = [](const std::string& message, BonusSaveResult result, int box = 0) {
    Refuse(message);
    return BonusSaveOutcome{result, box};
  };
  if (shown < 1 || shown > capacity) {
    return refuse("Record non memorizzato: " + RecordNumberMessage(capacity), BonusSaveResult::kOutsideTheSet);
  }
  // Only what the user typed is checked: a field another program filled stays as it is.
  const int days = DaysInTaxYear(Context().taxYear);
  // All boxes are checked before anything is saved, so a bad last box also keeps the good ones
  // before it from being written.
  for (const BonusEdit& e : edits) {
    const BonusBoxInfo* info = FindBonusBox(e.box);
    if (info == nullptr || !BonusEdited(e)) continue;
    // Blanks around the text do not count against the field's width.
    const std::string_view t = TrimBoth(e.now);
    const int width = EmployeeFieldWidth(info->box.field);
    if (static_cast<int>(t.size()) > width) {
      return refuse("Record non memorizzato: \"" + BonusBoxName(e.box) + "\" ha al massimo " + std::to_string(width) +
                        (width == 1 ? " carattere" : " caratteri"),
                    BonusSaveResult::kTooLong, e.box);
    }
    // Without this step an empty text would fail the date and day checks, which both need digits,
    // and such a field could not be cleared.
    if (t.empty()) continue;  // an emptied box clears its field
    switch (info->kind) {
      case BonusKind::kDate:
        if (!IsDateDdMmYyyy(t)) return refuse(std::string(kBadDateMessage), BonusSaveResult::kBadDate, e.box);
        break;
      case BonusKind::kDays:
        // With 365 days "365" passes and "366" is refused; "-1" and "12.5" fail the digit test,
        // which runs first so that stoi sees digits only.
        if (!AllDigits(t) || std::stoi(std::string(t)) > days) return refuse(BadDaysMessage(days), BonusSaveResult::kBadDays, e.box);
        break;
      case BonusKind::kAmount:
        if (!BoxTextFits(BoxInput::kAmount, t)) return refuse(std::string(kBadAmountMessage), BonusSaveResult::kBadAmount, e.box);
        break;
      case BonusKind::kText: break;
    }
  }

  EmployeeSaveRules rules;
  // Whether the record holds an employee shows only when the save reads it, so the refusal text is
  // handed over in advance, and kRefused comes back as kNotLive.
  rules.freeRecordRefusal = NotLiveMessage(shown);
  switch (SaveEmployeeBoxes(shown, BonusFieldEdits(edits), rules, copy.shown, copy)) {
    case EmployeeSaveResult::kSaved: return {BonusSaveResult::kSaved};
    case EmployeeSaveResult::kRefused: return {BonusSaveResult::kNotLive};
    case EmployeeSaveResult::kChanged: return {BonusSaveResult::kChanged};
    case EmployeeSaveResult::kPastCapacity: return {BonusSaveResult::kPastCapacity};
    case EmployeeSaveResult::kFailed: break;
  }
  // Reached through kFailed, whose case only leaves the switch.
  return {BonusSaveResult::kFailed};
}

}  // namespace employee
