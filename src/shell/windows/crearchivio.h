#pragma once
// The window that creates a certification set: proposes the next free code with the
// default sizes, lists the codes in use and creates the set's four archives.
#include <map>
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
  // The close box asks first when a set typed or proposed was not created.
  void OnQueryUnload(bool& cancel, platform::UnloadMode mode) override;

 private:
  // Creates the set the boxes name (the save button's work): false when a check refused
  // it (the refused box then has the focus) or the creation did not complete.
  bool Create();
  // The boxes as they stand: what the window opened with, or last created; a box that
  // holds other text since (blanks around aside) is typing not created.
  void KeepValues();
  // Whether the window may be left: at once when nothing changed, else after asking Yes
  // (create, and leave once created), No (leave) or Cancel (stay).
  bool MayLeave();

  std::map<int, std::string> kept_;  // each box's text then (code page 1252)
};

}  // namespace shell
