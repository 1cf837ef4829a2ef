#pragma once
// The field boxes of a personal-data page and what both pages do with them: the width each
// box may take, showing the record on channel 1 and remembering what each box was shown
// with, saving the edited boxes, and the focus and keys of the boxes.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>

#include "employee/employee_pages.h"
#include "platform/forms/forms.h"
#include "shell/windows/windowstyle.h"

namespace employee {

// A box that takes a date, and the name its message gives it.
struct DateBox {
  int box;
  const char* name;
};

class PageBoxes {
 public:
  // `edited`: the boxes the save takes, in its order; `echoes`: boxes that only show a field
  // which another box edits (locked). `upperCase`: the save upper-cases the boxes' texts.
  PageBoxes(platform::ControlArray<platform::TextBox>& boxes, std::span<const PageBox> edited, bool upperCase,
            std::span<const PageBox> echoes = {});

  // Each box takes at most its field's width; echo boxes are locked. Call once the boxes are loaded.
  void LimitToFields();

  // The boxes' focus and keys (WireBoxFocusAndKeys), with F9 saving at once and Esc asking
  // first when there is typing not saved (MayLeave).
  void WireFocusAndKeys(platform::Form& page, std::function<void(int index)> help, std::function<void()> save);

  // Whether an edited box holds other than what it was shown with (blanks around aside).
  bool Edited();
  // Whether the page may be left: without typing not saved at once, else after asking
  // Yes (save, and leave once saved), No (leave) or Cancel (stay).
  bool MayLeave();

  // Reads record Channels().currentRecord into the shared areas and shows its fields.
  void Show();

  // The boxes that take a date: empty, eight zeros (no date) or a real ggmmaaaa date.
  void TakeDates(std::span<const DateBox> dates) { dates_ = dates; }
  // False, with a message naming the first date box typed into that holds anything else
  // (which then takes the focus); nothing is written. A box left as shown is not judged.
  bool DatesAreValid();

  // Saves the edited boxes into record Context().shownRecord as the file holds it at the
  // save (a box still showing what it was shown with leaves its field as the file holds it
  // now); the shared areas then hold the record as saved, which is what the boxes count as
  // shown with. A date box that fails its check stops it before anything is read. A record
  // that is no longer the one shown (filled, deleted or another employee's) is not saved
  // and shown again as the file holds it.
  bool Save();
  // What the page does after a save refused because the record lies past the set's
  // capacity as it is now (the box said so): take that capacity for its steps. The boxes
  // keep their typing.
  void OnPastCapacity(std::function<void()> step) { pastCapacity_ = std::move(step); }

  // The name an edited box has in the save's questions and notes (code page 1252; empty, or
  // none given: its field's caption).
  void NameBoxes(std::function<std::string(int box)> name) { boxName_ = std::move(name); }

  // The questions before a save and before the delete of record Context().shownRecord
  // (code page 1252): its number and the employee's surname and name, for a save as the boxes hold
  // them now (a page without those boxes: as shown), for the delete as shown.
  std::string SaveQuestion();
  std::string DeleteQuestion() const;

  // Blanks record Context().shownRecord, only while it is still the record shown
  // (DeleteEmployeeRecordAt); then, and when another writer changed it (the box said so),
  // the boxes show the record as the file holds it. Whether it was blanked.
  bool Delete();

 private:
  // The text of the box that edits `field` (code page 1252); the field as shown when no
  // box of the page edits it.
  std::string FieldNow(int field);
  platform::ControlArray<platform::TextBox>& boxes_;
  std::span<const PageBox> edited_;
  std::span<const PageBox> echoes_;
  std::span<const DateBox> dates_;
  bool upperCase_;
  std::map<int, std::string> shown_;  // each box's text as the show put it (code page 1252)
  recordfiles::ShownRecord shownRecord_;  // the record as the show found it, which the save checks
  std::function<void()> pastCapacity_;
  std::function<std::string(int box)> boxName_;
};

// A box taking the focus is trimmed of blanks, selected whole and `help` is told its index.
// Keys: Esc closes the files and the page (once `mayLeave`, when given, agrees), `saveKey` saves at once through `save` (without
// `save` the key is left to the box), Enter moves to the next box (from the last to the
// first), Up to the previous one (staying on the first).
void WireBoxFocusAndKeys(platform::ControlArray<platform::TextBox>& boxes, platform::Form& page,
                         std::function<void(int index)> help, int saveKey, std::function<void()> save,
                         std::function<bool()> mayLeave = {});

// Whether a page may leave employee record `record` (another record, another page, the page
// closed): at once with nothing `edited`, else after the question naming the record with
// `surname` and `name` (code page 1252): Yes saves through `save` and leaves once that
// succeeded, No leaves without saving, Cancel stays (shell::style::MayLeaveEdits).
bool MayLeaveEmployeeRecord(bool edited, long record, std::string_view surname, std::string_view name,
                            const std::function<bool()>& save);

// A page's box shows its help on the status line as every window's box does.
using shell::style::ShowHelp;

// "<caption> Ditta <agent's name>".
std::string PageCaption(std::string_view caption);

}  // namespace employee
