/*
 * Lays out three captioned rows with a button each, of which the first replaces this window with
 * sosti770 and the others only show a message.
 */
#include "shell/windows/gfront770.h"

#include "platform/msgbox/msgbox.h"
#include "shell/registry.h"
#include "shell/windows/sosti770.h"
#include "shell/windows/windowstyle.h"

namespace shell {

gfront770::gfront770() {
  using namespace style;
  SetFixedFrame(*this, "Gestione Frontespizio", 6240, 3360);
  SetFont(kTahoma12);

  const char* rows[] = {"Dati relativi al sostituto", "Dati del rappresentante", "Gestione Firma e Impegno"};
  platform::CommandButton* buttons[] = {&Command1, &Command2, &Command3};
  for (int i = 0; i < 3; ++i) {
    // Rows start at 300, 1020 and 1740, with each button 60 higher than its caption.
    const int top = 300 + 720 * i;
    PlaceLabel(Label1.Load(i + 1), rows[i], 360, top, 4200);
    PlacePictureButton(*buttons[i], platform::StandardPicture::Forward, "Pagina avanti", 4800, top - 60);
  }
  PlacePictureButton(indietro, platform::StandardPicture::Back, "Indietro", 4800, 2550);
  PlacePictureButton(esci, platform::StandardPicture::Exit, "Esci", 5460, 2550);

  Command1.Click = [this] {
    // This window closes before the next one opens, and the handler touches none of its members
    // afterwards.
    Unload();
    platform::FormInstance<sosti770>().Show(platform::ShowMode::Modal);
  };
  // The representative and signature pages are not part of this version.
  Command2.Click = [] { platform::MsgBox(std::string(kNotAvailableMessage), platform::kOkOnly | platform::kIconInformation); };
  // Takes the handler assigned just above, so it must stay after that assignment.
  Command3.Click = Command2.Click;
  indietro.Click = [this] { Unload(); };
  esci.Click = [this] { Unload(); };
}

}  // namespace shell
