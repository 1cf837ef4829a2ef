/*
 * Provides the record header shared by fiscal-data pages and, on top of it, the first of those
 * pages. FiscalDataWindow replaces the base window's list with a box for typing a record number,
 * beside the employee's name and the record counters. A typed number is checked, then the page
 * asks about unsaved typing, and only then is the record shown. OnRecordShown refreshes the header
 * and also puts the old number back after a refused jump.
 */
#include "employee/windows/datifiscali1.h"

#include <QApplication>

#include "employee/windows/datifiscali2.h"
#include "employee/windows/page_style.h"
#include "platform/codepage/codepage.h"
#include "platform/msgbox/msgbox.h"
#include "recordfiles/fields.h"
#include "recordfiles/numbers.h"

namespace employee {

namespace {

constexpr int kAmount = 1668;  // twelve characters whole
constexpr int kDays = 552;     // three characters

// Boxes are numbered along the rows, four to a row: number = 4 * row + column + 1, so row 3,
// column 2 is box 15.
constexpr GridCell kCells[] = {
    {1, "Redditi tempo ind.", 0, 0, 1, kAmount},
    {2, "Redditi tempo det.", 0, 1, 1, kAmount},
    {3, "Redditi pensione", 0, 2, 1, kAmount},
    {4, "Altri redditi", 0, 3, 1, kAmount},
    {5, "Assegni coniuge", 1, 0, 1, kAmount},
    {6, "Giorni detrazioni", 1, 1, 1, kDays},
    {7, "Giorni pensione", 1, 2, 1, kDays},
    {8, "Giorni marittimi", 1, 3, 1, kDays},
    {9, "Ritenute IRPEF", 2, 0, 1, kAmount},
    {10, "Add. reg. IRPEF", 2, 1, 1, kAmount},
    {11, "Add. reg. 2017", 2, 2, 1, kAmount},
    {12, "Add. reg. 2018 rapporti cessati", 2, 3, 1, kAmount},
    {13, "Saldo 2017", 3, 0, 1, kAmount},
    {14, "Acconto 2018", 3, 1, 1, kAmount},
    {15, "Saldo 2018", 3, 2, 1, kAmount},
    {16, "Rapporti cessati nel 2018", 3, 3, 1, kAmount},
    {17, "Acconto 2019", 4, 0, 1, kAmount},
    {18, "Rit. IRPEF sospese", 4, 1, 1, kAmount},
    {19, "Add. reg. sospesa", 4, 2, 1, kAmount},
    {20, "Add. reg. sospesa trattenute 2018", 4, 3, 1, kAmount},
    {21, "Acconto 2018", 5, 0, 1, kAmount},
    {22, "Saldo 2018", 5, 1, 1, kAmount},
    {23, "Saldo tratt. 2018", 5, 2, 1, kAmount},
    {24, "Acc. tratt. 2018", 5, 3, 1, kAmount},
};

// The surtax boxes whose labels the suspended surtax's boxes repeat, told apart as their
// help texts tell them.
constexpr SharedLabel kSharedLabels[] = {{14, "Addizionale Comunale"},
                                         {15, "Addizionale Comunale"},
                                         {21, "Addizionale Comunale Sospesa"},
                                         {22, "Addizionale Comunale Sospesa"}};

}  // namespace

FiscalDataWindow::FiscalDataWindow(std::string_view caption, int width, int height, std::string_view back,
                                   std::string_view next, std::span<const FiscalBox> boxes)
    : FiscalRecordWindow(caption, true, width, height, back, next, boxes, true, FiscalPage1Help) {
  lista.SetVisible(false);
  StyleBox(reco, 1560, 255, 720);
  reco.SetMaxLength(5);
  StyleBox(Text3, 2400, 255, 3600);
  // The name is for display only: it cannot be typed over, and Tab passes it by.
  Text3.SetLocked(true);
  Text3.SetTabStop(false);
  recp.Move(6120, 255, 495, 390);
  recs.Move(6660, 255, 495, 390);
  StyleLabel(Label2, 7380, 300, "Record");
  StyleRecordBox(Text1, 8340, 255, 720);
  StyleRecordBox(Text2, 9120, 255, 720);

  reco.KeyPress = [](int& keyAscii) {
    if (BoxTakesCharacter(BoxInput::kWhole, {}, 0, 0, keyAscii)) return;
    // A zero code drops the character before it enters the box, and the beep tells the user it was
    // refused.
    keyAscii = 0;
    QApplication::beep();
  };
  reco.GotFocus = [this] { reco.SelectAll(); };
  reco.KeyDown = [this](int& keyCode, int) {
    if (keyCode != platform::kKeyReturn) return;
    keyCode = 0;
    GoToTypedRecord();
  };
  // A number typed but not taken with Enter is not kept: the box shows the record on show.
  reco.LostFocus = [this] { OnRecordShown(); };
}

// Runs also when reco loses the focus and when a jump is refused, so it must only refresh the
// header and leave the edited boxes alone.
void FiscalDataWindow::OnRecordShown() {
  const std::string number = std::to_string(shownRecord());
  reco.SetText(number);
  Text1.SetText(number);
  Text2.SetText(std::to_string(employeeCapacity()));
  const auto& fv = recordCopy().fieldValues;
  // Both name fields are trimmed before they are joined, so padding does not show: "AB  " and "CD
  // " become "AB CD". The conversion to UTF-8 comes last, on the joined text.
  Text3.SetText(platform::Cp1252ToUtf8(std::string(recordfiles::TrimBoth(fv[2])) + " " +
                                       std::string(recordfiles::TrimBoth(fv[3]))));
}

void FiscalDataWindow::GoToTypedRecord() {
  // The text is copied first because OnRecordShown overwrites reco, also when the focus leaves the
  // box.
  const std::string typed = platform::Utf8ToCp1252(reco.Text());
  std::optional<long> n = ParseRecordNumber(typed, employeeCapacity());
  // A number past the page's capacity is checked against the capacity as it is now.
  if (!n) n = ParseRecordNumber(typed, CapacityFor(recordfiles::ReadWholeNumber(typed)));
  if (!n) {
    platform::MsgBox(RecordNumberMessage(employeeCapacity()), platform::kOkOnly | platform::kIconExclamation);
    OnRecordShown();
    return;
  }
  // This comes after the number is accepted, so a mistyped number does not bring up the question
  // about unsaved changes.
  if (!MayLeave()) {
    OnRecordShown();  // the box shows the record on show again
    return;
  }
  ShowRecord(*n);
}

datifiscali1::datifiscali1()
    : FiscalDataWindow(kFiscalPage1Caption, 15690, 5865, "Esci", "Pagina 2", kFiscalPage1Boxes) {
  PlaceGrid(kCells, 4, 6);
  // Boxes 14 and 21 both read "Acconto 2018" and boxes 15 and 22 both read "Saldo 2018", so the
  // label alone does not identify them.
  TellApart(kSharedLabels);
  indietro.Click = [this] {
    // On this first page the back button is the exit, so it closes the window instead of turning
    // to another page.
    if (MayLeave()) Unload();
  };
  avanti.Click = [this] { TurnPage<datifiscali2>(*this); };
}

}  // namespace employee
