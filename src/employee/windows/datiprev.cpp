/*
 * Builds a read-only page of social-security and INAIL boxes at fixed twip positions. The
 * constructor places the controls and wires the record steps, the exit and the turn to datiprevco.
 * After a record is shown, OnRecordShown brings the list, the step buttons and the record box into
 * line with it.
 */
#include "employee/windows/datiprev.h"

#include "employee/windows/datiprevco.h"
#include "employee/windows/page_style.h"

namespace employee {

using platform::Alignment;
using platform::StandardPicture;

datiprev::datiprev() : SupplementaryPage(kDatiprevCaption, 9660, 6180, SocialSecurityBoxes(), true) {
  StyleEmployeeLabel(Label1, 120);
  StyleBox(reco, 1560, 240, 450);
  // Two characters limit the typed record number to 99.
  reco.SetMaxLength(2);
  StyleEmployeeList(lista, 2040, 240, 4095);
  StyleRecordButtons(recop, recos, 6360, 6960, 240);
  StyleButtonFrame(Shape1, 8280, 60, 1320, 615);
  StyleSaveAndExitButtons(conferma, esci, 8400);

  PlaceLabelledBox(1, "Matricola azienda", 120, 1560, 1080, 1320);
  PlaceLabelledBox(2, "INPS", 3120, 3960, 1080, 360, Alignment::Center);
  PlaceLabelledBox(3, "Altro ente", 4560, 5760, 1080, 360, Alignment::Center);
  PlaceBox(0, 7920, 1080, 720);
  PlaceBox(29, 8760, 1080, 720);
  // Boxes 0 and 29 are loaded like the others, so they can be reached by index, but stay out of
  // sight.
  Tx(0).SetVisible(false);
  Tx(29).SetVisible(false);

  PlaceLabelledBox(4, "Imponibile previd.", 120, 1560, 1800, 1320);
  PlaceLabelledBox(5, "Imponibile IVS", 3000, 4560, 1800, 1560);
  PlaceLabelledBox(6, "Contributi dipendente", 6240, 7920, 1800, 1560);

  PlaceLabelledBox(7, "Modelli EMENS", 120, 1560, 2880, 360, Alignment::Center);
  PlaceHeading(100, "T", 1560, 360, 2520);
  // The month boxes are numbered from 8; the next number placed below is 20, which leaves 8 to 19
  // for them.
  PlaceMonthBoxes(8, 2520, 2880);

  Shape2.SetShape(platform::ShapeKind::Rectangle);
  Shape2.SetBorderColor(platform::Rgb(128, 128, 128));
  Shape2.Move(60, 3480, 9480, 495);
  Label2.SetCaption("Sezione INAIL");
  Label2.SetFont(platform::Font{"Tahoma", 11.25, true});
  Label2.SetForeColor(platform::Rgb(64, 64, 64));
  Label2.SetAutoSize(true);
  Label2.Move(240, 3600);

  PlaceLabelledBox(20, "Qualifica", 120, 1560, 4200, 360, Alignment::Center);
  PlaceBox(21, 2040, 4200, 4080);
  StyleButton(Command2, 6240, 4200, 495, kBoxHeight, StandardPicture::Forward, "Pagina avanti");
  PlaceLabelledBox(22, "PAT", 6960, 7920, 4200, 1560);
  // Boxes 23 and 24 touch, since 1560 + 360 = 1920, and share the one label of index 23. Boxes 25
  // and 26 are paired the same way.
  PlaceBox(23, 1560, 4920, 360, Alignment::Center);
  PlaceBox(24, 1920, 4920, 360, Alignment::Center);
  PlaceLabel(23, "Data inizio", 120, 1560, 4920);
  PlaceBox(25, 3840, 4920, 360, Alignment::Center);
  PlaceBox(26, 4200, 4920, 360, Alignment::Center);
  PlaceLabel(25, "Data fine", 2400, 3840, 4920);
  PlaceLabelledBox(27, "Codice comune", 4680, 6000, 4920, 720, Alignment::Center);
  PlaceLabelledBox(28, "Pers. viagg.", 6840, 7920, 4920, 480, Alignment::Center);

  // The page only shows: nothing to save.
  conferma.SetEnabled(false);
  // The steps go from the number typed in the record box.
  WireRecordSteps(recop, recos, &reco);
  Command2.Click = [this] {
    // The co.co.co contributions of the same employee; the running modal show takes the page.
    const long record = shownRecord();
    // The number is already in a local variable, so unloading cannot affect it. The hand-over has
    // to come before Show, which opens the page that needs it.
    Unload();
    HandOverRecord(record);
    platform::FormInstance<datiprevco>().Show(platform::ShowMode::Modal);
  };
  esci.Click = [this] { Leave(); };
}

// The forward button follows opened_, so no record is handed on while that is false.
void datiprev::OnRecordShown() {
  ShowRecordControls(lista, recop, recos, &reco);
  Command2.SetEnabled(opened_);
}

}  // namespace employee
