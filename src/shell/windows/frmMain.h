#pragma once
// The main window: its load sets up the working context, its two menus open the other
// windows. Closing it ends the program.
#include "platform/forms/forms.h"

namespace shell {

class frmMain : public platform::Form {
 public:
  frmMain();

  platform::Label Titolo{this};  // stands in for the background picture
  platform::TextBox text1{this};
  platform::PictureBox sbStatusBar{this};
  platform::StatusBar StatusBar1{&sbStatusBar};

  platform::Menu CU{this, "Certificazione Unica"};
  platform::MenuItem archivi{&CU, "Creazione archivi"};
  platform::MenuItem tabarchivi{&CU, "Tabella archivi"};
  platform::MenuItem frontespizio{&CU, "Frontespizio"};
  platform::MenuItem dipendente{&CU, "Lavoro dipendente"};
  platform::MenuItem autonomo{&CU, "Lavoro autonomo"};
  platform::MenuItem eli{&CU, "Elimina Certificazione"};
  platform::MenuItem esci{&CU, "Esci"};
  platform::Menu mod770{this, "Modello 770"};
  platform::MenuItem menu770{&mod770, "Gestione Dichiarazione"};

 protected:
  void OnLoad() override;
};

// The "back" button of the windows the main menu opens: unloads `current` and brings the
// main window, which stayed open beneath, to the front.
void ReturnToMainMenu(platform::Form& current);

// The fixed line of the main window's status bar.
inline constexpr const char* kMainStatusLine =
    "movara - Certificazione Unica e Modello 770 - Tutti i diritti riservati";

}  // namespace shell
