#pragma once
// The company-selection window: lists the certification sets and hands over to the window
// that the selector names.
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace shell {

// The selector of the window that Selezionaditta opens after a choice; nothing in the
// system sets it, so it is 0.
int& SelectionTarget();

class Selezionaditta : public platform::Form {
 public:
  Selezionaditta();

  // Puts `text` into the status bar.
  void Messaggio(const std::string& text);

  platform::ControlArray<platform::Label> Label1{this};
  platform::ComboBox lista{this};
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::CommandButton esci{this};
  platform::CommandButton conferma{this};
  platform::StatusBar StatusBar1{this};

 protected:
  void OnLoad() override;

 private:
  std::vector<int> codes_;  // the code of each listed line, in list order
};

}  // namespace shell
