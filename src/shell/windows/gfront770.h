#pragma once
// The small menu of the Modello 770 front page.
#include "platform/forms/forms.h"

namespace shell {

class gfront770 : public platform::Form {
 public:
  gfront770();

  platform::ControlArray<platform::Label> Label1{this};
  platform::CommandButton Command1{this};
  platform::CommandButton Command2{this};
  platform::CommandButton Command3{this};
  platform::CommandButton indietro{this};
  platform::CommandButton esci{this};
};

}  // namespace shell
