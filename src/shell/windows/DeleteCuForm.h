#pragma once
// The window that deletes a certification set after a confirmation.
#include "platform/forms/forms.h"

namespace shell {

class DeleteCuForm : public platform::Form {
 public:
  DeleteCuForm();

  platform::Label Label1{this};
  platform::CommandButton Command3{this};  // picks a set
  platform::ControlArray<platform::TextBox> Tx{this};
  platform::TextBox Text1{this};
  platform::CommandButton Command1{this};  // deletes the set
  platform::CommandButton esci{this};

 protected:
  void OnLoad() override;

 private:
  void ShowNames();
};

}  // namespace shell
