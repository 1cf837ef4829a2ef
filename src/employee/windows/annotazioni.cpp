/*
 * Builds a display page for one record: three identity boxes, a row of twelve numbered code boxes
 * and seven rows pairing a code with a text. The constructor does all the layout, with box numbers
 * running from 1 to 29, and hands record steps and leaving to SupplementaryPage.
 */
#include "employee/windows/annotazioni.h"

#include <string>

#include "employee/windows/page_style.h"

namespace employee {

using platform::Alignment;
using platform::StandardPicture;

annotazioni::annotazioni() : SupplementaryPage(kAnnotazioniCaption, 12450, 7830, AnnotationBoxes(), true) {
  SetStartPosition(platform::StartPosition::SystemDefault);
  PlaceBand(Shape1, Label1, "Annotazioni automatiche", 840, 495, 960);
  PlaceBand(Shape2, Label2, "Annotazioni libere", 2400, 495, 2520);

  PlaceLabelledBox(1, "Cognome", 240, 1440, 240, 2040);
  PlaceLabelledBox(2, "Nome", 3720, 4560, 240, 2040);
  PlaceLabelledBox(3, "Codice Fiscale", 6960, 8520, 240, 2040);

  constexpr int kAutomaticLeft[12] = {600, 1560, 2520, 3480, 4440, 5400, 6360, 7320, 8280, 9360, 10440, 11640};
  for (int i = 0; i < 12; ++i) {
    const int box = 4 + i;
    PlaceBox(box, kAutomaticLeft[i], 1560, 360, Alignment::Center);
    platform::Label& label = Labels.Load(box);
    label.SetCaption(std::to_string(i + 1));
    label.SetForeColor(kLabelTextColor);
    label.SetTransparent(true);
    label.SetAutoSize(true);
    // The label sizes itself to its caption, so its width is read only after the caption is set.
    // It then ends 60 units before its box: a width of 100 beside the box at 600 starts at 440.
    label.Move(kAutomaticLeft[i] - label.Width() - 60, 1605);
  }
  // Each row takes two box numbers, the even one for the code and the odd one for the text: row 0
  // has 16 and 17 at 3120, row 6 has 28 and 29 at 6000.
  for (int r = 0; r < 7; ++r) {
    const int top = 3120 + 480 * r;
    PlaceBox(16 + 2 * r, 600, top, 360, Alignment::Center);
    PlaceBox(17 + 2 * r, 1200, top, 10920);
    StyleLabel(Labels.Load(16 + 2 * r), 360, top + 45, std::to_string(r + 1));
  }

  StyleButton(recp, 11280, 120, 495, 495, StandardPicture::Previous, "Record precedente");
  StyleButton(recos, 11880, 120, 495, 495, StandardPicture::Next, "Record successivo");
  StyleButton(conferma, 11280, 6720, 480, 495, StandardPicture::Save, "Memorizza il record modificato");
  StyleButton(esci, 11880, 6720, 495, 495, StandardPicture::Exit, "Esci");
  // The page only shows: nothing to save.
  conferma.SetEnabled(false);
  WireRecordSteps(recp, recos);
  esci.Click = [this] { Leave(); };
}

}  // namespace employee
