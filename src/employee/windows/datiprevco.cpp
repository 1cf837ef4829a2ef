/*
 * Builds a read-only page of contribution amounts and month boxes at fixed twip positions. The
 * constructor places the controls, disables the save and calculation buttons and wires the steps
 * and the exit; OnRecordShown then refreshes the list and step buttons after a record is shown.
 */
#include "employee/windows/datiprevco.h"

#include "employee/windows/page_style.h"

namespace employee {

using platform::Alignment;
using platform::StandardPicture;

datiprevco::datiprevco() : SupplementaryPage(kDatiprevcoCaption, 10260, 3990, CocococBoxes(), true) {
  StyleEmployeeLabel(Label1, 240);
  StyleEmployeeList(lista, 1800, 240, 4575);
  StyleRecordButtons(recp, recs, 6600, 7200, 240);
  StyleButtonFrame(Shape1, 8880, 60, 1260, 615);
  StyleSaveAndExitButtons(conferma, esci, 9000);

  PlaceLabelledBox(1, "Aliquota contributiva", 240, 1800, 1080, 1320);
  PlaceLabelledBox(2, "Compensi corrisposti", 3240, 4920, 1080, 1320);
  PlaceLabelledBox(3, "Contributi dovuti", 6360, 8040, 1080, 1320);
  StyleButton(Command1, 9480, 1080, 495, kBoxHeight, StandardPicture::Confirm, "Calcola contributi dovuti");
  PlaceLabelledBox(4, "Contributi trattenuti", 3240, 4920, 1800, 1320);
  PlaceLabelledBox(5, "Contributi versati", 6360, 8040, 1800, 1320);
  StyleButton(Command2, 9480, 1800, 495, kBoxHeight, StandardPicture::Confirm, "Calcola contributi versati");

  PlaceLabelledBox(6, "Modelli EMENS", 240, 1200, 2880, 360, Alignment::Center);
  // The month boxes are numbered from 7 here, straight after the single box 6, whereas datiprev
  // starts them at 8.
  PlaceMonthBoxes(7, 1800, 2880);

  // The page only shows; the rate box and the two calculations have no rule behind them.
  for (platform::CommandButton* b : {&conferma, &Command1, &Command2}) b->SetEnabled(false);
  // No record box is passed, since this page has none to take a typed number from.
  WireRecordSteps(recp, recs);
  esci.Click = [this] { Leave(); };
}

void datiprevco::OnRecordShown() {
  ShowRecordControls(lista, recp, recs);
}

}  // namespace employee
