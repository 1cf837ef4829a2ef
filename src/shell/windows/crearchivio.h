#pragma once
// The window that creates a certification set: proposes the next free code with the
// default sizes, lists the codes in use and creates the set's four archives.
#include <string>

#include "platform/forms/forms.h"

namespace shell {

class crearchivio : public platform::Form {
 public:
  crearchivio();

  // Puts `text` into the status bar.
  void Messaggio(const std::string& text);
  // Shows the help text of box `index` (another index keeps the last text).
  void messaggi(int index);

  platform::ControlArray<platform::Label> Label1{this};
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::ComboBox Combo1{this, platform::ComboStyle::DropDownList};
  platform::CommandButton Command2{this};  // "Crea Nuova Certificazione"
  platform::CommandButton Command1{this};  // the list of the sets in use
  platform::CommandButton indietro{this};
  platform::CommandButton Command3{this};  // creates the set
  platform::CommandButton Command4{this};  // closes the window
  platform::StatusBar StatusBar1{this};

 protected:
  void OnLoad() override;
};

}  // namespace shell
