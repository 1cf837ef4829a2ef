/*
 * Gives the supplementary employee pages their common life: opening, showing one record at a time,
 * stepping, leaving and placing controls. The opener checks the set and shows the form; OnLoad
 * then picks the record, limits the boxes, opens the employee file and calls ShowRecord.
 * ShowRecord fills copy_, shown_ and the boxes, then calls OnRecordShown so the page can refresh
 * its record controls. Stepping, Esc and the window's close box go through MayLeaveRecord first.
 * capacity_ and opened_ decide whether stepping is possible, and OnUnload closes the file that
 * OnLoad opened.
 */
#include "employee/windows/supplementary_page.h"

#include "employee/windows/annotazioni.h"
#include "employee/windows/datibonus.h"
#include "employee/windows/datiprev.h"
#include "employee/windows/datiprevco.h"
#include "employee/windows/familiari.h"
#include "employee/windows/page_boxes.h"
#include "employee/windows/page_style.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/basew1.h"
#include "recordfiles/fields.h"
#include "recordfiles/sharedareas.h"
#include "shell/registry.h"
#include "shell/startup.h"

using namespace recordfiles;

namespace employee {

using platform::StandardPicture;

namespace {

// OnUnload closes this channel, so it has to be the one OpenEmployeeFile uses.
constexpr int kEmployeeChannel = 1;

// A one-time slot for the record the next page starts on; 0 means none was handed over. The pages
// share it, so HandOverRecord has to be called just before the intended page loads.
long& HandedRecord() {
  static long record = 0;
  return record;
}

}  // namespace

void SupplementaryPage::HandOverRecord(long record) { HandedRecord() = record; }

// The page keeps a span, not a copy, so the box table must outlive it. The boxes themselves have
// to be loaded before OnLoad, which looks each one up by its number.
SupplementaryPage::SupplementaryPage(std::string_view caption, int width, int height,
                                     std::span<const SupplementaryBox> boxes, bool locked)
    : caption_(caption), boxes_(boxes), locked_(locked) {
  StylePage(*this, caption, width, height);
  Tx.KeyDown = [this](int, int& keyCode, int) {
    if (keyCode != platform::kKeyEscape) return;
    // Esc leaves as the exit does; the page's file is closed by the unload.
    keyCode = 0;
    Leave();
  };
}

void SupplementaryPage::OnQueryUnload(bool& cancel, platform::UnloadMode mode) {
  // Only the close box asks here: Leave has already asked before it calls Unload, and a check on
  // that path too would put the question twice.
  if (mode == platform::UnloadMode::CloseBox && !MayLeaveRecord()) cancel = true;
}

void SupplementaryPage::Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }

void SupplementaryPage::OnLoad() {
  shownRecord_ = HandedRecord() > 0 ? HandedRecord() : 1;
  // Emptied once read, or the next page opened without a handover would start on this record too.
  HandedRecord() = 0;
  for (const SupplementaryBox& b : boxes_) {
    platform::TextBox& box = Tx(b.box);
    box.SetMaxLength(b.extra ? ExtraEmployeeFieldWidth(b.field) : EmployeeFieldWidth(b.field));
  }
  // A page that only shows has read-only boxes, also those that belong to no field.
  if (locked_)
    for (int i : Tx.Indices()) Tx(i).SetLocked(true);
  shell::ReadDataDrive();  // channel 10 is closed again
  SetSupplementaryContext();
  // Checked here as well as in the opener, so the page also holds up when the form is shown
  // without OpenPage.
  if (SupplementarySetProblem()) {
    // No set or a set without its files: no file is opened or made, the boxes stay blank.
    for (int i : Tx.Indices()) Tx(i).SetEnabled(false);
    // Capacity 0 and an unopened file keep stepping off when ShowRecordControls looks at them.
    capacity_ = 0;
    OnRecordShown();
    return;
  }
  capacity_ = ReadEmployeeCapacity();  // the show after it sets the record controls
  opened_ = OpenEmployeeFile();
  // A record handed over may lie past this set's end: 40 with a capacity of 30 falls back to 1.
  if (shownRecord_ < 1 || shownRecord_ > capacity_) shownRecord_ = 1;
  ShowRecord(shownRecord_);
}

void SupplementaryPage::OnUnload(bool& cancel) {
  (void)cancel;
  // Only the page's own file: other windows' channels stay as they are.
  if (opened_) CloseChannel(kEmployeeChannel);
  opened_ = false;
}

// The range is not checked here, so the caller must do it. Typing in the boxes is overwritten,
// which is why StepRecord asks MayLeaveRecord first.
void SupplementaryPage::ShowRecord(long number) {
  shownRecord_ = number;
  ReadEmployeeCopy(number, copy_);
  shown_.clear();
  for (const SupplementaryBox& b : boxes_) {
    shown_[b.box] = SupplementaryBoxText(copy_, b);
    ShowInBox(Tx(b.box), shown_[b.box]);
  }
  // Called last, so that it finds copy_, shown_ and shownRecord_ all describing the new record.
  OnRecordShown();
}

// Does not go through ShowRecord, so the field boxes are not refilled when only the capacity has
// changed.
void SupplementaryPage::TakeCapacity() {
  capacity_ = ReadEmployeeCapacity();
  OnRecordShown();
}

// Reads the capacity again only when the record lies outside the known one. With capacity_ at 50,
// record 50 costs no reading while 51 does; the result can still be below the record, so the
// caller has to compare.
int SupplementaryPage::CapacityFor(long record) {
  if (record < 1 || record > capacity_) TakeCapacity();
  return capacity_;
}

void SupplementaryPage::StepRecord(std::string_view recordBoxText, int delta) {
  // The target is worked out before the question, so a step that leads nowhere does not ask about
  // typing.
  const std::optional<long> to = SteppedRecord(recordBoxText, shownRecord_, delta, capacity_);
  if (!to || !opened_) return;
  if (!MayLeaveRecord()) return;
  ShowRecord(*to);
}

void SupplementaryPage::WireRecordSteps(platform::CommandButton& previous, platform::CommandButton& next,
                                        platform::TextBox* recordBox) {
  if (recordBox != nullptr) {
    recordBox->KeyPress = [](int& keyAscii) {
      // 8 is backspace, let through so that digits can be corrected.
      if (keyAscii != 8 && (keyAscii < '0' || keyAscii > '9')) keyAscii = 0;
    };
  }
  const auto step = [this, recordBox](int delta) {
    // True through the whole step, including the leave question and the new show, so code called
    // from there can tell a step from other causes.
    stepping_ = true;
    StepRecord(recordBox != nullptr ? platform::Utf8ToCp1252(recordBox->Text()) : std::string(), delta);
    stepping_ = false;
  };
  previous.Click = [step] { step(-1); };
  next.Click = [step] { step(+1); };
}

void SupplementaryPage::ShowRecordControls(platform::ComboBox& list, platform::CommandButton& previous,
                                           platform::CommandButton& next, platform::TextBox* recordBox,
                                           bool trimmedName) {
  // With no file open the steps are off whatever the capacity, and the number box below stays
  // blank and locked.
  const bool steps = opened_ && RecordSteppingOn(capacity_);
  if (recordBox != nullptr) {
    recordBox->SetMaxLength(RecordBoxLength(capacity_));
    recordBox->SetText(opened_ ? std::to_string(shownRecord_) : "");
    recordBox->SetLocked(!steps);
  }
  const std::string name = EmployeeListText(copy_);
  list.SetText(platform::Cp1252ToUtf8(trimmedName ? std::string(TrimBoth(name)) : name));
  previous.SetEnabled(steps);
  next.SetEnabled(steps);
}

void SupplementaryPage::Leave() {
  if (!MayLeaveRecord()) return;
  Unload();
}

void SupplementaryPage::PlaceLabel(int index, const char* caption, int left, int boxLeft, int boxTop) {
  constexpr int kGap = 90;
  platform::Label& label = Labels.Load(index);
  StyleLabel(label, left, boxTop + 45, caption);
  // StyleLabel got no box position, so the label has sized itself on one line and its width is
  // what the caption needs. With left 120 and boxLeft 1500 the room is 1500 - 90 - 120 = 1290; a
  // wider caption is wrapped.
  const int room = boxLeft - kGap - left;
  if (label.Width() <= room) return;
  // Two lines beside the box, centred on it.
  const int line = label.Height();
  // The height of one line had to be read before this, while the label still sized itself to its
  // text.
  label.SetAutoSize(false);
  label.SetWordWrap(true);
  // For a line of 285 the height is 600 and the offset (390 - 600) / 2 = -105, so the label starts
  // 105 above the box and ends 105 below it.
  const int height = 2 * line + 30;
  label.Move(left, boxTop + (kBoxHeight - height) / 2, room, height);
}

void SupplementaryPage::PlaceHeading(int index, const char* caption, int boxLeft, int boxWidth, int top) {
  platform::Label& label = Labels.Load(index);
  label.SetCaption(platform::Cp1252ToUtf8(caption));
  label.SetForeColor(kLabelTextColor);
  label.SetTransparent(true);
  label.SetAutoSize(true);
  // The width is read only after caption and auto-size are set. A label 300 wide over a box at
  // 1000 of width 360 starts at 1000 + 180 - 150 = 1030.
  label.Move(boxLeft + boxWidth / 2 - label.Width() / 2, top);
}

void SupplementaryPage::PlaceBox(int index, int left, int top, int width, platform::Alignment alignment) {
  platform::TextBox& box = Tx.Load(index);
  StyleBox(box, left, top, width);
  box.SetAlignment(alignment);
}

void SupplementaryPage::PlaceLabelledBox(int index, const char* caption, int labelLeft, int boxLeft, int top,
                                         int width, platform::Alignment alignment) {
  PlaceBox(index, boxLeft, top, width, alignment);
  PlaceLabel(index, caption, labelLeft, boxLeft, top);
}

void SupplementaryPage::PlaceBand(platform::Shape& band, platform::Label& heading, const char* caption, int top,
                                  int height, int headingTop) {
  band.SetShape(platform::ShapeKind::Rectangle);
  band.SetFillColor(platform::Rgb(212, 212, 212));
  band.SetBorderColor(platform::Rgb(160, 160, 160));
  // Leaves 60 free on each side; the client width has to be set before, as StylePage does in the
  // constructor.
  band.Move(60, top, ClientWidth() - 120, height);
  heading.SetCaption(platform::Cp1252ToUtf8(caption));
  heading.SetFont(platform::Font{"Tahoma", 12, true});
  heading.SetForeColor(platform::Rgb(64, 64, 64));
  heading.SetTransparent(true);
  heading.SetAutoSize(true);
  heading.Move(240, headingTop);
}

void SupplementaryPage::PlaceMonthBoxes(int firstBox, int firstLeft, int top) {
  static constexpr const char* kMonths[12] = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                                              "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};
  for (int m = 1; m <= 12; ++m) {
    // Boxes 360 wide at steps of 600 leave 240 between them. March (m = 3) is box firstBox + 2 at
    // firstLeft + 1200.
    const int left = firstLeft + 600 * (m - 1);
    PlaceBox(firstBox + m - 1, left, top, 360, platform::Alignment::Center);
    // The headings take label indices 101 to 112, so a page with month boxes must not use those
    // for other labels.
    PlaceHeading(100 + m, kMonths[m - 1], left, 360, top - 360);
  }
}

void StyleRecordButtons(platform::CommandButton& previous, platform::CommandButton& next, int previousLeft,
                        int nextLeft, int top) {
  StyleButton(previous, previousLeft, top, 495, kBoxHeight, StandardPicture::Previous, "Record precedente");
  StyleButton(next, nextLeft, top, 495, kBoxHeight, StandardPicture::Next, "Record successivo");
}

void StyleSaveAndExitButtons(platform::CommandButton& save, platform::CommandButton& exit, int left) {
  StyleButton(save, left, 120, 495, 495, StandardPicture::Save, "Memorizza il record modificato");
  // The step of 600 is the save button's width of 495 plus a gap of 105.
  StyleButton(exit, left + 600, 120, 495, 495, StandardPicture::Exit, "Esci");
}

void StyleEmployeeLabel(platform::Label& label, int left) {
  label.SetCaption("Dipendente");
  label.SetForeColor(kLabelTextColor);
  label.SetAutoSize(true);
  label.Move(left, 285);
}

void StyleEmployeeList(platform::ComboBox& list, int left, int top, int width) {
  list.Move(left, top, width, kBoxHeight);
  list.SetFont(platform::Font{"Consolas", 11.25});
  // It names the employee shown; the records are stepped with the buttons beside it.
  list.SetEnabled(false);
}

namespace {

// The set is checked before the form instance is asked for, so with a problem no page is loaded.
// Drive and context are renewed first, in the same order as in OnLoad.
template <class Page>
void OpenPage() {
  shell::ReadDataDrive();
  SetSupplementaryContext();
  if (const std::optional<std::string> problem = SupplementarySetProblem()) {
    platform::MsgBox(*problem, platform::kOkOnly | platform::kIconExclamation);
    return;
  }
  platform::FormInstance<Page>().Show(platform::ShowMode::Modal);
}

}  // namespace

// Each name leads to its own instance of OpenPage, so a page registered here gets the set check
// without code of its own.
void RegisterSupplementaryWindows() {
  shell::RegisterWindowOpener("annotazioni", OpenPage<annotazioni>);
  shell::RegisterWindowOpener("datiprev", OpenPage<datiprev>);
  shell::RegisterWindowOpener("datiprevco", OpenPage<datiprevco>);
  shell::RegisterWindowOpener("datibonus", OpenPage<datibonus>);
  shell::RegisterWindowOpener("familiari", OpenPage<familiari>);
}

}  // namespace employee
