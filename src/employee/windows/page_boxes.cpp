/*
 * Carries employee fields between the shared record areas and a page's text boxes, and decides
 * when typing may be lost. Show fills the boxes and keeps two baselines: shown_, the text per box,
 * and shownRecord_, the state of the record. Edited, DatesAreValid and Save compare against the
 * first, while Save and Delete hand over the second so that a record changed meanwhile is noticed.
 * A successful save renews both, and Show has to run before these steps mean anything. Box texts
 * are turned into code page 1252 before they meet field values.
 */
#include "employee/windows/page_boxes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "employee/employee_record.h"
#include "employee/windows/page_style.h"
#include "shell/windows/windowstyle.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/checks.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"

using namespace recordfiles;

namespace employee {

PageBoxes::PageBoxes(platform::ControlArray<platform::TextBox>& boxes, std::span<const PageBox> edited,
                     bool upperCase, std::span<const PageBox> echoes)
    : boxes_(boxes), edited_(edited), echoes_(echoes), upperCase_(upperCase) {}

void PageBoxes::LimitToFields() {
  for (const PageBox& b : edited_) boxes_(b.box).SetMaxLength(EmployeeFieldWidth(b.field));
  for (const PageBox& e : echoes_) {
    boxes_(e.box).SetMaxLength(EmployeeFieldWidth(e.field));
    boxes_(e.box).SetLocked(true);
  }
}

void PageBoxes::WireFocusAndKeys(platform::Form& page, std::function<void(int index)> help,
                                 std::function<void()> save) {
  // The handlers keep `this`, so the PageBoxes object must live as long as the boxes can raise
  // events.
  WireBoxFocusAndKeys(boxes_, page, std::move(help), platform::kKeyF9, std::move(save), [this] { return MayLeave(); });
}

bool PageBoxes::Edited() {
  for (const PageBox& b : edited_) {
    const std::string text = platform::Utf8ToCp1252(boxes_(b.box).Text());
    // The map's operator[] adds an empty entry for a box not shown yet, so before the first Show a
    // blank box counts as unedited and a filled one as edited.
    const std::string& shown = shown_[b.box];
    // A box saved keeps its text as typed, while what it counts as shown with is the field
    // as saved (upper-cased on page 2): the same field either way is no edit.
    if (shell::style::SameTrimmed(text, shown) ||
        BoxTextToField(text, EmployeeFieldWidth(b.field), upperCase_) == shown) {
      continue;
    }
    return true;
  }
  return false;
}

bool PageBoxes::MayLeave() {
  return MayLeaveEmployeeRecord(Edited(), Context().shownRecord, FieldNow(2), FieldNow(3), [this] { return Save(); });
}

bool MayLeaveEmployeeRecord(bool edited, long record, std::string_view surname, std::string_view name,
                            const std::function<bool()>& save) {
  return shell::style::MayLeaveEdits(edited, platform::Cp1252ToUtf8(EmployeeRecordSubject(record, surname, name)), save);
}

void PageBoxes::Show() {
  // The snapshot in the next statement is taken from the read buffer, so the record has to be read
  // first.
  ShowEmployeeRecordAreas(Channels().currentRecord);
  shownRecord_ = ShownEmployeeRecord(Channels().currentRecord,
                                     Channels().readBuffer[static_cast<std::size_t>(Channels().currentChannel)]);
  const auto& fv = Record().fieldValues;
  shown_.clear();
  for (const PageBox& b : edited_) shown_[b.box] = fv[static_cast<std::size_t>(b.field)];
  for (const PageBox& e : echoes_) shown_[e.box] = fv[static_cast<std::size_t>(e.field)];
  for (const auto& [box, text] : shown_) ShowInBox(boxes_(box), text);
}

bool PageBoxes::DatesAreValid() {
  for (const DateBox& d : dates_) {
    // Outer blanks are dropped on both sides, since taking the focus already trims a box. An
    // untouched "00000000" passes at the first test; a typed "31021980" reaches IsRealDate, fails
    // as 31 February and stops the save.
    const std::string text(TrimBoth(platform::Utf8ToCp1252(boxes_(d.box).Text())));
    // A box left as shown keeps its field as stored (what another program wrote there).
    if (text == TrimBoth(shown_[d.box])) continue;
    if (text.empty() || text == "00000000" || IsRealDate(text)) continue;
    platform::MsgBox(std::string("Data non valida in \"") + d.name +
                         "\": scrivere la data nel formato ggmmaaaa (per esempio 01011980), otto zeri se manca, "
                         "oppure lasciare la casella vuota. Il record non e' stato memorizzato.",
                     platform::kOkOnly | platform::kIconExclamation, "Modifica dei dati");
    boxes_(d.box).SetFocus();
    return false;
  }
  return true;
}

bool PageBoxes::Save() {
  if (!DatesAreValid()) return false;
  std::vector<BoxEdit> edits;
  for (const PageBox& b : edited_) {
    // Both the text shown and the text now go along, so the save can tell a typed box from an
    // untouched one.
    edits.push_back({b.field, shown_[b.box], platform::Utf8ToCp1252(boxes_(b.box).Text()),
                     boxName_ ? boxName_(b.box) : std::string()});
  }
  EmployeeSaveRules rules;
  rules.upperCase = upperCase_;
  rules.pensionRule = true;
  EmployeeRecordCopy saved;
  switch (SaveEmployeeBoxes(Context().shownRecord, edits, rules, shownRecord_, saved)) {
    case EmployeeSaveResult::kSaved: break;
    case EmployeeSaveResult::kChanged:
      // Show reads currentRecord, which may point elsewhere by now, so it is set back to this
      // page's record first.
      Channels().currentRecord = Context().shownRecord;
      Show();  // as the file holds it now
      return false;
    case EmployeeSaveResult::kPastCapacity:
      if (pastCapacity_) pastCapacity_();
      return false;
    // Boxes and baselines stay untouched, so the typing still counts as an edit.
    default: return false;
  }
  // Without the new snapshot the next save would check against the state before this save and take
  // the page's own change for another writer's.
  shownRecord_ = saved.shown;
  // The shared areas hold the record as saved, and the boxes count as shown with it.
  RecordAreas& areas = Record();
  // std::copy needs room for each saved value. The areas only grow here, so entries beyond the
  // saved ones keep their content.
  if (areas.fieldValues.size() < saved.fieldValues.size()) areas.fieldValues.resize(saved.fieldValues.size());
  if (areas.moreFieldValues.size() < saved.moreFieldValues.size()) areas.moreFieldValues.resize(saved.moreFieldValues.size());
  std::copy(saved.fieldValues.begin(), saved.fieldValues.end(), areas.fieldValues.begin());
  std::copy(saved.moreFieldValues.begin(), saved.moreFieldValues.end(), areas.moreFieldValues.begin());
  std::map<int, std::string> asSaved;
  for (const PageBox& b : edited_) asSaved[b.box] = areas.fieldValues[static_cast<std::size_t>(b.field)];
  for (const PageBox& e : echoes_) asSaved[e.box] = areas.fieldValues[static_cast<std::size_t>(e.field)];
  // Echo boxes are locked and still hold their old baseline, so they count as untouched and follow
  // the field just saved.
  ShowSavedRecord(boxes_, shown_, asSaved, LeftBoxes(edited_, saved.leftFields));
  return true;
}

std::string PageBoxes::FieldNow(int field) {
  for (const PageBox& b : edited_) {
    if (b.field == field) return platform::Utf8ToCp1252(boxes_(b.box).Text());
  }
  return Record().fieldValues[static_cast<std::size_t>(field)];
}

std::string PageBoxes::SaveQuestion() {
  return EmployeeQuestion(Context().shownRecord, FieldNow(2), FieldNow(3));
}

std::string PageBoxes::DeleteQuestion() const {
  const auto& fv = Record().fieldValues;
  return EmployeeQuestion(Context().shownRecord, fv[2], fv[3]);
}

bool PageBoxes::Delete() {
  const EmployeeSaveResult result = DeleteEmployeeRecordAt(Context().shownRecord, shownRecord_);
  // On other results the boxes are left alone, with their typing.
  if (result == EmployeeSaveResult::kSaved || result == EmployeeSaveResult::kChanged) {
    Channels().currentRecord = Context().shownRecord;
    Show();  // blank, or as another writer left it
  }
  return result == EmployeeSaveResult::kSaved;
}

void WireBoxFocusAndKeys(platform::ControlArray<platform::TextBox>& boxes, platform::Form& page,
                         std::function<void(int index)> help, int saveKey, std::function<void()> save,
                         std::function<bool()> mayLeave) {
  // The boxes and the page are captured by reference and must outlive these handlers; the
  // callbacks are moved in and owned by them.
  boxes.GotFocus = [&boxes, help = std::move(help)](int index) {
    TrimAndSelectAll(boxes(index));
    // Called without a check, so `help` must not be empty, unlike `save` and `mayLeave`.
    help(index);
  };
  boxes.KeyDown = [&boxes, &page, saveKey, save = std::move(save), mayLeave = std::move(mayLeave)](int index, int& keyCode,
                                                                                                   int) {
    const std::vector<int> loaded = boxes.Indices();
    if (loaded.empty()) return;
    const int first = loaded.front();
    const int last = loaded.back();
    if (keyCode == platform::kKeyEscape) {
      // Zeroing the code marks the key as handled before the question or the unload runs.
      keyCode = 0;
      if (mayLeave && !mayLeave()) return;
      CloseAllChannels();
      page.Unload();
      return;
    }
    if (keyCode == saveKey) {
      if (!save) return;
      keyCode = 0;
      save();
      return;
    }
    switch (keyCode) {
      case platform::kKeyReturn: {
        keyCode = 0;
        int next = index;
        // Indices may have gaps. With boxes 1, 2 and 5, Enter on 2 tries 3 and 4 and stops at 5;
        // on 5 it wraps to 1. The loop ends because the last index belongs to a loaded box.
        do next = next >= last ? first : next + 1;
        while (!boxes.Exists(next));
        boxes(next).SetFocus();
        return;
      }
      case platform::kKeyUp: {
        keyCode = 0;
        int previous = index;
        // With the same boxes, Up on 5 goes through 4 and 3 and stops at 2; on 1 the loop does not
        // run and the focus stays.
        while (previous > first && !boxes.Exists(--previous)) {
        }
        if (boxes.Exists(previous)) boxes(previous).SetFocus();
        return;
      }
      default:
        return;
    }
  };
}

std::string PageCaption(std::string_view caption) {
  // Only the agent's name is converted; the caption has to come in as UTF-8 already.
  return std::string(caption) + " Ditta " + platform::Cp1252ToUtf8(Context().agentName);
}

}  // namespace employee
