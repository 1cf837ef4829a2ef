/*
 * Builds a read-only grid of family members, eight rows by eight columns. The positions come from
 * kColumns and the row pitch, while DependantGrid says which box belongs in which cell. The
 * constructor draws the frames and names first, then places the boxes, and finally wires the
 * record steps and the exit. OnRecordShown refreshes the list and step buttons.
 */
#include "employee/windows/familiari.h"

#include <string>

#include "employee/windows/page_style.h"

namespace employee {

using platform::Alignment;
using platform::StandardPicture;

namespace {

struct Column {
  int left;
  int width;
  const char* heading;  // nullptr: none
};

// Indexed by the column number of a DependantCell. Entry 0 has no heading, which is why the
// heading loop starts at 1.
constexpr Column kColumns[8] = {
    {2040, 375, nullptr},         {2760, 2175, "Codice Fiscale"}, {5760, 495, "Mesi a carico"},
    {7200, 495, "Minore"},        {8760, 900, "% Detrazione"},    {10440, 495, "Affidamento"},
    {12000, 495, "Disabile"},     {13680, 495, "Altro familiare"},
};

constexpr int kGridTop = 1800;
constexpr int kRowPitch = 600;

}  // namespace

familiari::familiari() : SupplementaryPage(kFamiliariCaption, 14805, 7635, DependantBoxes(), true) {
  StyleEmployeeLabel(Label1, 240);
  StyleEmployeeList(lista, 1800, 240, 4575);
  StyleRecordButtons(recp, recs, 6720, 7320, 240);
  StyleButtonFrame(Shape1, 12840, 60, 1860, 615);
  StyleButton(annulla, 12960, 120, 495, 495, StandardPicture::Cancel, "Annulla le modifiche");
  StyleSaveAndExitButtons(conferma, esci, 13560);

  Shape2.SetShape(platform::ShapeKind::Rectangle);
  Shape2.SetFillColor(platform::Rgb(212, 212, 212));
  Shape2.SetBorderColor(platform::Rgb(160, 160, 160));
  Shape2.Move(60, 1080, 14625, 525);
  for (int c = 1; c < 8; ++c) PlaceHeading(200 + c, kColumns[c].heading, kColumns[c].left, kColumns[c].width, 1200);

  constexpr const char* kRowNames[8] = {"Coniuge",      "Primo figlio", "Altro figlio", "Altro figlio",
                                        "Altro figlio", "Altro figlio", "Altro figlio", "Altro figlio"};
  for (int r = 1; r <= 8; ++r) {
    // Row 1 starts at 1800 and row 8 at 1800 + 600 * 7 = 6000. The frames are 615 high on a pitch
    // of 600, so neighbouring borders overlap.
    const int top = kGridTop + kRowPitch * (r - 1);
    platform::Shape& frame = Rows.Load(r);
    frame.SetShape(platform::ShapeKind::Rectangle);
    frame.SetBorderColor(platform::Rgb(160, 160, 160));
    frame.Move(120, top - 112, 14565, 615);
    // Label indexes 201 to 207, 301 to 308 and 401 to 408 hold headings, row numbers and row
    // names, apart from the label of box 53.
    platform::Label& number = Labels.Load(300 + r);
    number.SetCaption(std::to_string(r));
    number.SetForeColor(kLabelTextColor);
    number.SetAutoSize(true);
    number.Move(240, top + 45);
    platform::Label& name = Labels.Load(400 + r);
    name.SetCaption(kRowNames[r - 1]);
    name.SetForeColor(kLabelTextColor);
    name.SetAutoSize(true);
    name.Move(600, top + 45);
  }
  for (const DependantCell& cell : DependantGrid()) {
    // Row 0 marks a cell outside the grid; the formula below would put it at 1200, on the heading
    // band.
    if (cell.row == 0) continue;
    const Column& col = kColumns[cell.column];
    // The marks and fiscal codes of the first two rows and the "Altro familiare" marks read
    // from the left; the other boxes are centred.
    const bool left = cell.box <= 10 || cell.box >= 54;
    PlaceBox(cell.box, col.left, kGridTop + kRowPitch * (cell.row - 1), col.width,
             left ? Alignment::Left : Alignment::Center);
  }
  PlaceLabelledBox(53, "Detrazione spettante per famiglie numerose (%)", 240, 5760, 6600, 495 + 480,
                   Alignment::Center);

  // The page only shows: nothing to save or to cancel.
  annulla.SetEnabled(false);
  conferma.SetEnabled(false);
  WireRecordSteps(recp, recs);
  esci.Click = [this] { Leave(); };
}

void familiari::OnRecordShown() {
  ShowRecordControls(lista, recp, recs);
}

}  // namespace employee
