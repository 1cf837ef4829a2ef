#pragma once
// What the five supplementary pages of the employee record share: the look (fixed single
// border, Tahoma 12, boxes in Consolas 11.25, labels in dark blue), the load (the set's
// capacity from its front-page file, its employee file opened without creating it), one
// record at a time in the page's own copy, record steps from 1 to the capacity, Esc, the
// exit and the close box, which close the page's own employee file only.
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "employee/supplementary_pages.h"
#include "platform/forms/forms.h"

namespace employee {

class SupplementaryPage : public platform::Form {
 public:
  // Puts a text (UTF-8) into the status bar.
  void Messaggio(const std::string& text);

  int employeeCapacity() const { return capacity_; }
  long shownRecord() const { return shownRecord_; }
  const EmployeeRecordCopy& recordCopy() const { return copy_; }
  // The record the next page to load shows first (a page turn hands over the record it
  // showed); without one a page shows record 1.
  static void HandOverRecord(long record);

  platform::ControlArray<platform::TextBox> Tx{this};
  platform::ControlArray<platform::Label> Labels{this};
  platform::StatusBar StatusBar1{this};

 protected:
  // `locked`: the page only shows, its boxes are read-only.
  SupplementaryPage(std::string_view caption, int width, int height, std::span<const SupplementaryBox> boxes,
                    bool locked);

  void OnLoad() override;
  void OnUnload(bool& cancel) override;
  // The close box leaves as the exit does (MayLeaveRecord first).
  void OnQueryUnload(bool& cancel, platform::UnloadMode mode) override;
  // After each show and save: the page's record box and list.
  virtual void OnRecordShown() {}
  // Before a record step, Esc, the exit or the close box: false keeps the page on its record.
  virtual bool MayLeaveRecord() { return true; }

  void ShowRecord(long number);
  // After a save refused past the set's capacity as it is now: the capacity read again,
  // and the record controls after it (OnRecordShown); the boxes keep their typing.
  void TakeCapacity();
  // The capacity for a save into record `record`: the page's, taken again first when it
  // would refuse that record, so that a capacity read refused at the show, or one raised
  // since, is not held against the record.
  int CapacityFor(long record);
  // One record back (-1) or forward (+1) from `recordBoxText` (see SteppedRecord).
  void StepRecord(std::string_view recordBoxText, int delta);
  // The record buttons step one record back and forward: from the number typed in
  // `recordBox` when the page has one (it takes digits only), else from the record shown.
  void WireRecordSteps(platform::CommandButton& previous, platform::CommandButton& next,
                       platform::TextBox* recordBox = nullptr);
  // After a show: the record box (when the page has one) holds the record's number and takes
  // typing only where the records step; the list names the employee (without blanks around
  // the name when `trimmedName`); the record buttons act where the file is open and the set
  // has room.
  void ShowRecordControls(platform::ComboBox& list, platform::CommandButton& previous, platform::CommandButton& next,
                          platform::TextBox* recordBox = nullptr, bool trimmedName = false);
  // Whether the show under way comes from a record button.
  bool stepping() const { return stepping_; }
  // The exit through the page's button.
  void Leave();

  // A label before its box: on one line level with the box when its caption fits between
  // `left` and the box, else over two lines beside it.
  void PlaceLabel(int index, const char* caption, int left, int boxLeft, int boxTop);
  // A heading centred over a box.
  void PlaceHeading(int index, const char* caption, int boxLeft, int boxWidth, int top);
  void PlaceBox(int index, int left, int top, int width, platform::Alignment alignment = platform::Alignment::Left);
  // A box and its label before it (see PlaceLabel), both indexed `index`.
  void PlaceLabelledBox(int index, const char* caption, int labelLeft, int boxLeft, int top, int width,
                        platform::Alignment alignment = platform::Alignment::Left);
  // A shaded band across the page with a bold heading.
  void PlaceBand(platform::Shape& band, platform::Label& heading, const char* caption, int top, int height,
                 int headingTop);
  // The twelve month boxes of a row, from box `firstBox` and `firstLeft` on (one every 600
  // twips) at `top`, each under its month's heading (labels 101 to 112).
  void PlaceMonthBoxes(int firstBox, int firstLeft, int top);

  // The texts the boxes were shown with (code page 1252).
  std::map<int, std::string> shown_;
  EmployeeRecordCopy copy_;
  bool opened_ = false;  // the employee file is open on channel 1 for this page

 private:
  std::string caption_;
  std::span<const SupplementaryBox> boxes_;
  bool locked_;
  bool stepping_ = false;
  int capacity_ = 0;
  long shownRecord_ = 1;
};

// The record buttons and the list of a page: previous and next (picture buttons with their
// tooltips), and the employee's name in a list without lines.
void StyleRecordButtons(platform::CommandButton& previous, platform::CommandButton& next, int previousLeft,
                        int nextLeft, int top);
void StyleEmployeeList(platform::ComboBox& list, int left, int top, int width);
// The save and exit picture buttons of a page's top right panel, from `left` on.
void StyleSaveAndExitButtons(platform::CommandButton& save, platform::CommandButton& exit, int left);
// The "Dipendente" label before a page's record box or list.
void StyleEmployeeLabel(platform::Label& label, int left);

// Registers "annotazioni", "datiprev", "datiprevco", "datibonus" and "familiari" with the
// shell's window registry. Each opens only on a chosen set whose files exist.
void RegisterSupplementaryWindows();

}  // namespace employee
