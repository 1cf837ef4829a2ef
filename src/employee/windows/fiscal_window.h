#pragma once
// The look and the common controls of the fiscal-data, tax-assistance and TFR pages: a
// fixed single-border dialog centred on the screen, a band along the top with the label
// "Dipendente", the employee list, the record buttons and, on a rounded panel at the right,
// the picture buttons; the field boxes in a grid below, each with its label on its left;
// the status bar along the bottom.
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "employee/fiscal_pages.h"
#include "platform/forms/forms.h"

namespace employee {

// A box of a page's grid: its row (0 the first), the column it starts in and how many
// columns it spans (halves split a column between two boxes), its label and its width in
// twips.
struct GridCell {
  int box;
  const char* caption;  // code page 1252
  int row;
  double column;
  double span;
  int boxWidth;
};

class FiscalWindow : public platform::Form {
 public:
  // Puts a text (UTF-8) into the status bar.
  void Messaggio(const std::string& text);
  // Whether the record shown may be left (another record, a page button, the exit, Esc, the
  // close box); a page that edits no record lets it go at once.
  virtual bool MayLeave() { return true; }

  // The controls, public for the tests that drive the pages.
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::ControlArray<platform::Label> Labels{this};
  platform::Shape Shape1{this};  // the band along the top
  platform::Shape Shape2{this};  // the panel behind the picture buttons
  platform::Label Label1{this};  // "Dipendente"
  platform::ComboBox lista{this, platform::ComboStyle::DropDownList};
  platform::CommandButton recp{this};
  platform::CommandButton recs{this};
  platform::CommandButton indietro{this};
  platform::CommandButton conferma{this};
  platform::CommandButton esci{this};
  platform::CommandButton avanti{this};
  platform::StatusBar StatusBar1{this};

 protected:
  // Styles the form (caption, size in twips) and places the band, "Dipendente", `lista`,
  // the record buttons and the picture buttons with their tooltips. `back` and `next` are
  // the page buttons' tooltips; an empty one means the page has no such button.
  FiscalWindow(std::string_view caption, int width, int height, std::string_view back, std::string_view next);
  // The close box asks first, as MayLeave does.
  void OnQueryUnload(bool& cancel, platform::UnloadMode mode) override;

  // Places the grid's labels and boxes below the band: `columns` columns over the form's
  // width (the first `leadWidth` twips wide when given, the others sharing the rest), the
  // rows evenly in the height left above the status bar; a row whose labels need more lines
  // is made taller, and the page with it.
  void PlaceGrid(std::span<const GridCell> cells, int columns, int rows, int leadWidth = 0);

  // A page without data: the list, the record buttons and the save button have nothing
  // behind them and are disabled.
  void DisableDataButtons();

  int width_;
  int height_;
};

// A page button: once `page` may be left, unloads it, then shows the default instance of
// `Target` modally (the running modal loop takes it once the page has gone).
template <class Target>
void TurnPage(FiscalWindow& page) {
  if (!page.MayLeave()) return;
  page.Unload();
  platform::FormInstance<Target>().Show(platform::ShowMode::Modal);
}

}  // namespace employee

namespace employee {

// A box whose label another box of its page shows too, and what tells it apart (code page
// 1252), which its name in the page's questions adds in brackets.
struct SharedLabel {
  int box;
  const char* apart;
};

// A page that shows one employee record of the chosen set at a time (fiscal-data pages 1
// and 2, tax-assistance pages 1 and 2): the load reads the set's capacity and opens the
// employee file, each show reads one record into the page's own copy, the record buttons
// step from 1 to the capacity (off when the set has no room). A saving page writes its
// edited boxes back into the shown record; the others show their boxes locked.
class FiscalRecordWindow : public FiscalWindow {
 public:
  int employeeCapacity() const { return capacity_; }
  long shownRecord() const { return shownRecord_; }
  // The page's own copy of the record on show.
  const EmployeeRecordCopy& recordCopy() const { return copy_; }
  // The name the save's question gives box `box` (code page 1252): the caption of the
  // label beside it, followed for a box whose label another box of the page shows too by
  // what tells it apart, in brackets; or empty (the field's caption then).
  std::string BoxName(int box) const;

  // Shows the help text of box `index` in the status bar; an index without one shows an
  // empty line.
  void messaggi(int index);
  // A saving page with typing not saved asks first (MayLeaveEmployeeRecord): Yes saves and
  // leaves once saved, No leaves without saving, Cancel stays on the record.
  bool MayLeave() override;

 protected:
  // `help` gives a box's help text (null: none, the status line is empty).
  FiscalRecordWindow(std::string_view caption, bool captionWithAgent, int width, int height, std::string_view back,
                     std::string_view next, std::span<const FiscalBox> boxes, bool saves,
                     const char* (*help)(int box) = nullptr);

  void OnLoad() override;
  // After each show and save: the page's record-number boxes.
  virtual void OnRecordShown() {}

  void ShowRecord(long number);
  // Reads the set's capacity (at the load, and after a save refused past the capacity as
  // it is now) for the record steps; the next OnRecordShown gives it to the number boxes.
  void TakeCapacity();
  // The capacity for an action on record `record` that the user asks (a save, a typed record
  // number): the page's, taken again first when it would refuse that record, so that a
  // capacity read refused at the show, or one raised since, is not held against the record.
  int CapacityFor(long record);
  // Saves the edited boxes into the shown record (nothing for a page that does not save).
  bool SaveBoxes();

  // The boxes whose label another box of the page shows too, each with what tells it apart,
  // which BoxName adds.
  void TellApart(std::span<const SharedLabel> boxes) { sharedLabels_ = boxes; }

 private:
  std::span<const SharedLabel> sharedLabels_;
  std::string caption_;
  bool captionWithAgent_;
  std::span<const FiscalBox> boxes_;
  bool saves_;
  const char* (*help_)(int box);
  EmployeeRecordCopy copy_;
  std::map<int, std::string> shown_;  // each box's text as the show put it (code page 1252)
  int capacity_ = 0;
  long shownRecord_ = 1;
};

}  // namespace employee

namespace employee {

// A page that only lays out its boxes: it opens no file, its boxes open empty and keep what
// is typed only while it is on screen, and only its page buttons and `esci` act.
class LayoutWindow : public FiscalWindow {
 protected:
  LayoutWindow(std::string_view caption, int width, int height, std::string_view back, std::string_view next,
               std::span<const GridCell> cells, int columns, int rows, int leadWidth = 0)
      : FiscalWindow(caption, width, height, back, next) {
    PlaceGrid(cells, columns, rows, leadWidth);
    DisableDataButtons();
    esci.Click = [this] { Unload(); };
  }
};

}  // namespace employee
