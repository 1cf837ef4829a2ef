#pragma once
// The layout page of the agent's data on the Modello 770 front page, which `sosti770` and
// `standard` both are. It has no load step, reads and saves nothing.
#include "platform/forms/forms.h"

namespace shell {

class AgentPage770 : public platform::Form {
 public:
  AgentPage770();

  platform::ControlArray<platform::Label> Label1{this};
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::ComboBox Combo1{this};
  platform::ComboBox Combo2{this};
  platform::ComboBox Combo3{this};
  platform::ComboBox Combo4{this};
  platform::ComboBox Combo5{this};
  platform::ComboBox Combo6{this};
  platform::TextBox carica{this};
  platform::CommandButton Command1{this};
  platform::CommandButton Command2{this};
  platform::Frame Frame1{this};
  platform::CommandButton annulla{&Frame1};
  platform::CommandButton conferma{&Frame1};
  platform::CommandButton esci{&Frame1};
  platform::CommandButton avanti{&Frame1};
  platform::StatusBar StatusBar1{this};
};

}  // namespace shell
