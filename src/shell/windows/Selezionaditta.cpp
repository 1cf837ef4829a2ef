/*
 * Lists the companies from BuildCompanyList and keeps their codes in a vector parallel to the list
 * rows. Choosing a row uses its index to find the code and shows it in the code box. Confirming
 * branches on the shared selector, not on that code, and then unloads the window.
 */
#include "shell/windows/Selezionaditta.h"

#include "platform/codepage/codepage.h"
#include "shell/companylist.h"
#include "shell/windows/gfront770.h"
#include "shell/windows/mendip.h"
#include "shell/registry.h"
#include "shell/windows/windowstyle.h"

namespace shell {

// The static lives as long as the program and is handed out by reference, so a value assigned
// through it holds for later openings of the window.
int& SelectionTarget() {
  static int target = 0;
  return target;
}

Selezionaditta::Selezionaditta() {
  using namespace style;
  SetFixedFrame(*this, "Selezione ditta", 8640, 2880);
  SetFont(kTahoma12);

  PlaceLabel(Label1.Load(1), "Elenco ditte", 240, 240, 1680);
  lista.Move(1980, 240, 6420, kBoxHeight);
  lista.SetFont(kBox);
  PlaceLabel(Label1.Load(2), "Codice ditta", 240, 840, 1680);
  Tx.Load(0).Move(1980, 840, 1200, kBoxHeight);
  Tx(0).SetFont(kBox);
  Tx(0).SetAlignment(platform::Alignment::Center);
  Tx(0).SetMaxLength(60);
  PlacePictureButton(esci, platform::StandardPicture::Exit, "Esce e torna al menu", 7020, 1560);
  PlacePictureButton(conferma, platform::StandardPicture::Confirm, "Conferma selezione", 7740, 1560);

  lista.Click = [this] {
    const int i = lista.ListIndex();
    // No selection gives a negative index; without this test codes_ would be read out of bounds.
    if (i < 0 || i >= static_cast<int>(codes_.size())) return;
    // The row is read before the combo's own text is replaced by its shortened form.
    const std::string line = platform::Utf8ToCp1252(lista.List(i));
    Tx(0).SetText(std::to_string(codes_[static_cast<std::size_t>(i)]));
    lista.SetText(platform::Cp1252ToUtf8(CompanyComboText(line)));
  };
  // The chosen code is not passed on: the window opens the next one by the selector.
  conferma.Click = [this] {
    // Selectors without a case, 0 among them, open nothing, and the window just closes.
    switch (SelectionTarget()) {
      case 1:
        OpenRegisteredWindow(kFrontPageWindow);
        break;
      case 4:
        platform::FormInstance<gfront770>().Show(platform::ShowMode::Modal);
        break;
      case 5:
      case 12:
        platform::FormInstance<mendip>().Show(platform::ShowMode::Modal);
        break;
      default:
        break;
    }
    Unload();
  };
  esci.Click = [this] { Unload(); };
}

void Selezionaditta::OnLoad() {
  // List and codes are emptied together: a leftover in either would pair row i with another
  // company's code.
  lista.Clear();
  codes_.clear();
  for (const CompanyLine& entry : BuildCompanyList()) {
    lista.AddItem(platform::Cp1252ToUtf8(entry.line));
    codes_.push_back(entry.code);
  }
  Messaggio(" Selezionare la ditta dall'elenco. Premere CONFERMA per continuare.");
}

void Selezionaditta::Messaggio(const std::string& text) { StatusBar1.SetSimpleText(text); }

}  // namespace shell
